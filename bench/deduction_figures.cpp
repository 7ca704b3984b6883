// The deduction engine's figures on random boards, as plain text: the same
// program runs natively and as WebAssembly under Node (deduction_wasm.sh),
// one thread either way unless natively told more. `deduction_figures BOARDS
// SURVEYED [THREADS [MARKED]]` plays BOARDS boards for the counts and ratings
// and SURVEYED of them for the best question, and times the marks-shown
// optimum on MARKED boards of their own (30 unless given); it reports and
// never fails.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "deduction/board_deduction.h"
#include "deduction/count.h"
#include "deduction/knowledge.h"
#include "deduction/par.h"
#include "support/random_arrangement.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#else
#include <sys/resource.h>
#endif

namespace {

using namespace sleuth::deduction;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The name is printed padded to 44 columns, so a longer one would push its row out of line.
struct Figure {
  std::string name;
  std::vector<double> milliseconds;
};

// Sorts the samples in place, so their order of measurement is lost afterwards. With an even
// number of runs the median is the upper of the middle two: 20 runs give index 10, the eleventh
// smallest. A figure without samples prints no row.
void Report(Figure& figure) {
  if (figure.milliseconds.empty()) return;
  std::sort(figure.milliseconds.begin(), figure.milliseconds.end());
  const double median = figure.milliseconds[figure.milliseconds.size() / 2];
  std::printf("%-44s %6zu runs  median %10.2f ms  worst %10.2f ms\n", figure.name.c_str(),
              figure.milliseconds.size(), median, figure.milliseconds.back());
}

double PeakMegabytes() {
#if defined(__EMSCRIPTEN__)
  // A WebAssembly memory can grow but never shrinks, so its present size is also its peak.
  return static_cast<double>(emscripten_get_heap_size()) / (1024.0 * 1024.0);
#else
  // Linux gives ru_maxrss in KiB, hence a single division by 1024.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const int boards = argc > 1 ? std::atoi(argv[1]) : 20;
  const int surveyed = argc > 2 ? std::atoi(argv[2]) : 2;
  LimitWalkThreads(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1U);
  const int markedBoards = argc > 4 ? std::atoi(argv[4]) : 30;
  constexpr int kStages = 16;
  // The fixed seed repeats the boards from run to run, but the standard leaves the distribution's
  // mapping to the library, so another standard library may draw other squares.
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> squares(0, kSquareCount - 1);
  Figure count{"exact count after an answer", {}};
  Figure rating{"rating the player's next question", {}};
  Figure best{"best question from the second answer on", {}};
  Figure bestLate{"best question from the sixth answer on", {}};
  Figure marked{"marks-shown optimum per board", {}};
  // Indexed by stage from 1, hence the extra slot; slot 0 is never filled or printed.
  std::array<double, kStages + 1> countByStage{};
  std::array<double, kStages + 1> ratingByStage{};
  for (int index = 0; index < boards; ++index) {
    const Arrangement pieces = sleuth::support::RandomArrangement(random);
    const std::array<int, kSquareCount> counts = AttackCounts(pieces);
    BoardDeduction board;
    for (int stage = 1; stage <= kStages; ++stage) {
      int square = squares(random);
      while (Has(board.knowledge().asked, square)) square = squares(random);
      Clock::time_point start = Clock::now();
      // Rated before its answer is learned, so stage 1 times a rating with no answers known and
      // stage 16 one with fifteen.
      board.Rate({QuestionKind::kSquare, square, kRookIndex});
      rating.milliseconds.push_back(MillisecondsSince(start));
      ratingByStage[static_cast<unsigned>(stage)] =
          std::max(ratingByStage[static_cast<unsigned>(stage)], rating.milliseconds.back());
      board.LearnCount(square, counts[static_cast<unsigned>(square)]);
      start = Clock::now();
      board.Count();
      count.milliseconds.push_back(MillisecondsSince(start));
      countByStage[static_cast<unsigned>(stage)] =
          std::max(countByStage[static_cast<unsigned>(stage)], count.milliseconds.back());
      // Only the first boards are surveyed, from their second answer on. With the defaults that
      // makes 2 x 15 = 30 runs here and 2 x 11 = 22 in the late figure, against 20 x 16 = 320
      // counts.
      if (index < surveyed && stage >= 2) {
        start = Clock::now();
        board.Best();
        const double taken = MillisecondsSince(start);
        best.milliseconds.push_back(taken);
        if (stage >= 6) bestLate.milliseconds.push_back(taken);
      }
    }
  }
  // A generator of its own keeps these boards the same whatever BOARDS is.
  std::mt19937 markedRandom(2027);
  for (int index = 0; index < markedBoards; ++index) {
    const Arrangement pieces = sleuth::support::RandomArrangement(markedRandom);
    Bitboard occupied = 0;
    // The bitboard keeps which squares are occupied but not which piece stands on each.
    for (const int square : pieces) occupied |= BitOf(square);
    const Clock::time_point start = Clock::now();
    MarkedPar(occupied);
    marked.milliseconds.push_back(MillisecondsSince(start));
  }
  // By pointer, since Report sorts the samples themselves. The worst times by stage were gathered
  // during play and do not depend on that order.
  for (Figure* figure : {&count, &rating, &best, &bestLate, &marked}) Report(*figure);
  // Naming std::pair in the first element fixes the list's type, which lets the second be plain
  // braces.
  for (const auto& [name, byStage] :
       {std::pair{"count", &countByStage}, {"rating", &ratingByStage}}) {
    std::printf("worst %s by answers:", name);
    for (int stage = 1; stage <= kStages; ++stage)
      std::printf(" %.1f", (*byStage)[static_cast<unsigned>(stage)]);
    std::printf(" ms\n");
  }
  std::printf("%-44s %.1f MiB\n", "peak memory", PeakMegabytes());
  return 0;
}
