// The game without a terminal: the attack count of a board, and a whole set
// played from a script of keys.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "attacks/attacks.h"
#include "console/console.h"
#include "game/game.h"
#include "random/random.h"
#include "support/noon.h"
#include "support/scripted_keys.h"

namespace sleuth {
namespace {

// Boards as the game places them: five pieces on distinct squares drawn
// with the game's generator, row first.
std::vector<PieceSquares> RandomBoards(int count) {
  RandomState random;
  SeedRandom(random, 1);
  std::vector<PieceSquares> boards(static_cast<std::size_t>(count));
  for (PieceSquares& pieces : boards) {
    Grid<bool> taken{};
    for (Square& square : pieces) {
      do {
        square.row = static_cast<int>(8 * NextRandom(random));
        square.column = static_cast<int>(8 * NextRandom(random));
      } while (At(taken, square));
      At(taken, square) = true;
    }
  }
  return boards;
}

void CountAttacksPerBoard(benchmark::State& state) {
  const std::vector<PieceSquares> boards = RandomBoards(256);
  std::size_t next = 0;
  for (auto _ : state) {
    const PieceSquares& pieces = boards[next];
    next = (next + 1) % boards.size();
    Grid<int> attackCount = CountAttacks(pieces);
    benchmark::DoNotOptimize(attackCount);
  }
  state.counters["boards"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(CountAttacksPerBoard);

using support::Noon;

// Game 1 with the pieces shown: a square asked, the first two boards solved
// by placing four pieces each, the other three given up, N at the summary.
const std::string kWholeSet =
    "1\r\r"
    "e4\rr\ra2\rn\rh4\rb\ra8\rq\rc2\r\r"
    "r\rb3\rn\rd7\rb\rd8\rq\rc8\r\r"
    "z\rz\rz\rn";

void WholeHeadlessSet(benchmark::State& state) {
  for (auto _ : state) {
    Console console;
    ScriptedKeys keys(kWholeSet);
    console.keys = &keys;
    int status = -1;
    try {
      status = RunGame(console, Noon);
    } catch (const KeysRanOut&) {
      state.SkipWithError("the set did not end with the script's keys");
      break;
    }
    if (status != 0 || !keys.Empty()) {
      state.SkipWithError("the set ended before the script did");
      break;
    }
    benchmark::DoNotOptimize(console.cells);
  }
}
BENCHMARK(WholeHeadlessSet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sleuth
