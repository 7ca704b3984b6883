// The coach's side panel on a long board: one more answer and the panel's
// lines after it, with the board already that many questions long (as a
// pasted reply makes it). The lines cost the same however long the board.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "coach/panel.h"

namespace sleuth::coach {
namespace {

// Game 1's first board.
const PieceSquares kPieces = {{{6, 0}, {4, 7}, {0, 0}, {6, 2}, {0, 5}}};

void CoachAnswerOnALongBoard(benchmark::State& state) {
  CoachPanelLines panel;
  SetBegan set;
  set.piecesShown = true;
  panel.OnSetBegan(set);
  panel.OnBoardBegan(BoardBegan{1, kPieces});
  int number = 0;
  const auto answer = [&panel, &number] {
    ++number;
    panel.OnPlacementTried(
        PlacementTried{1, kKnight, Square{4, 4}, PlacementOutcome::kMissed, number});
  };
  while (number < state.range(0)) answer();
  for (auto _ : state) {
    answer();
    std::vector<std::string> lines = panel.Lines();
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(CoachAnswerOnALongBoard)->Arg(400)->Arg(4000)->Arg(40000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sleuth::coach
