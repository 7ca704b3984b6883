// The game without a terminal: the attack count of a board, and a whole set
// played from a script of keys.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "attacks/attacks.h"
#include "console/console.h"
#include "console/scripted_keys.h"
#include "game/game.h"
#include "game/game_state.h"
#include "random/random.h"

namespace sleuth {
namespace {

struct Board {
  PieceTable pieces{};
  TextGrid occupant;
};

// Boards as the game places them: five pieces on distinct squares drawn
// with the game's generator, row first.
std::vector<Board> RandomBoards(int count) {
  RandomState random;
  SeedRandom(random, 1);
  const std::array<const char*, kPieceCount + 1> letters = {"", "R", "N", "B", "Q", "K"};
  std::vector<Board> boards(static_cast<std::size_t>(count));
  for (Board& board : boards) {
    for (auto& row : board.occupant) row.fill(kEmptySquare);
    for (int piece = kRook; piece <= kKing; ++piece) {
      Square square;
      do {
        square.row = static_cast<float>(static_cast<int>(8 * NextRandom(random)));
        square.column = static_cast<float>(static_cast<int>(8 * NextRandom(random)));
      } while (At(board.occupant, square) != kEmptySquare);
      board.pieces[static_cast<std::size_t>(piece)] = square;
      At(board.occupant, square) = letters[static_cast<std::size_t>(piece)];
    }
  }
  return boards;
}

void CountAttacksPerBoard(benchmark::State& state) {
  const std::vector<Board> boards = RandomBoards(256);
  std::size_t next = 0;
  for (auto _ : state) {
    const Board& board = boards[next];
    next = (next + 1) % boards.size();
    NumberGrid attackCount{};
    CountAttacks(attackCount, board.pieces, board.occupant);
    benchmark::DoNotOptimize(attackCount);
  }
  state.counters["boards"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(CountAttacksPerBoard);

TimeOfDay Noon() {
  return TimeOfDay{12, 0, 0, 0};
}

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
