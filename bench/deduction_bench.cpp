// The deduction engine: the exact count after an answer (starting from the
// walks kept at the answer before), rating one square question, rating every
// question, and the marks-shown optimum, on fixed random boards by stage.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "deduction/count.h"
#include "deduction/knowledge.h"
#include "deduction/par.h"
#include "support/random_arrangement.h"

namespace sleuth::deduction {
namespace {

struct Stage {
  Knowledge before;  // the walks below were kept for this
  Walks walks;
  Knowledge knowledge;  // one answer more
  int next = 0;         // a square not yet asked
};

// Boards with `answers` random squares asked, and the walks kept one answer
// before.
std::vector<Stage> Stages(int answers, int boards) {
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> squares(0, kSquareCount - 1);
  std::vector<Stage> stages;
  for (int index = 0; index < boards; ++index) {
    const std::array<int, kSquareCount> counts = AttackCounts(support::RandomArrangement(random));
    Stage stage;
    Walks walks;
    for (int answer = 0; answer < answers; ++answer) {
      int square = squares(random);
      while (Has(stage.knowledge.asked, square)) square = squares(random);
      stage.before = stage.knowledge;
      CountArrangements(stage.before, &walks, &stage.walks);
      walks = stage.walks;
      LearnCount(stage.knowledge, square, counts[static_cast<unsigned>(square)]);
    }
    do {
      stage.next = squares(random);
    } while (Has(stage.knowledge.asked, stage.next));
    stages.push_back(std::move(stage));
  }
  return stages;
}

// The same stages with the last answer counted, so that their walks are the
// ones a rating of the next question starts from.
std::vector<Stage> StagesCounted(int answers, int boards) {
  std::vector<Stage> stages = Stages(answers, boards);
  for (Stage& stage : stages) {
    Walks kept;
    CountArrangements(stage.knowledge, &stage.walks, &kept);
    stage.walks = std::move(kept);
  }
  return stages;
}

void CountAfterAnswer(benchmark::State& state) {
  const std::vector<Stage> stages = Stages(static_cast<int>(state.range(0)), 4);
  std::size_t next = 0;
  for (auto _ : state) {
    const Stage& stage = stages[next];
    next = (next + 1) % stages.size();
    Walks kept;
    benchmark::DoNotOptimize(CountArrangements(stage.knowledge, &stage.walks, &kept));
  }
}
BENCHMARK(CountAfterAnswer)->Arg(1)->Arg(4)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

void RateOneSquare(benchmark::State& state) {
  const std::vector<Stage> stages = StagesCounted(static_cast<int>(state.range(0)), 4);
  std::size_t next = 0;
  for (auto _ : state) {
    const Stage& stage = stages[next];
    next = (next + 1) % stages.size();
    benchmark::DoNotOptimize(SplitBySquare(stage.knowledge, stage.next, &stage.walks));
  }
}
BENCHMARK(RateOneSquare)->Arg(1)->Arg(4)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

void RateEveryQuestion(benchmark::State& state) {
  const std::vector<Stage> stages = StagesCounted(static_cast<int>(state.range(0)), 2);
  std::size_t next = 0;
  for (auto _ : state) {
    const Stage& stage = stages[next];
    next = (next + 1) % stages.size();
    benchmark::DoNotOptimize(SurveyArrangements(stage.knowledge, &stage.walks));
  }
}
BENCHMARK(RateEveryQuestion)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

void MarkedOptimum(benchmark::State& state) {
  std::mt19937 random(7);
  std::vector<Bitboard> boards;
  for (int index = 0; index < 3; ++index) {
    Bitboard occupied = 0;
    for (const int square : support::RandomArrangement(random)) occupied |= BitOf(square);
    boards.push_back(occupied);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MarkedPar(boards[next]));
    next = (next + 1) % boards.size();
  }
}
BENCHMARK(MarkedOptimum)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace sleuth::deduction
