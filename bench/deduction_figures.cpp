// The deduction engine's figures on random boards, as plain text: the same
// program runs natively and as WebAssembly under Node (deduction_wasm.sh),
// one thread either way unless natively told more. `deduction_figures BOARDS
// SURVEYED [THREADS [MARKED]]` plays BOARDS boards for the counts and ratings
// and SURVEYED of them for the best question, the work ahead's shares and
// the hidden par from scratch, and times the marks-shown optimum on MARKED
// boards of their own (30 unless given), whole and share by share; it
// reports and never fails.
//
// The same boards natively and as WebAssembly: a draw is the generator's own
// number modulo the range, as the standard distributions differ between the
// two builds' libraries.
//
// Each board is played as a player might: mostly squares asked, now and then
// a piece placed on a square where it is not, and twice a piece placed where
// it is, so that the figures cover the states after misses and placements.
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
#include "deduction/policy.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#include <malloc.h>
#else
#include <sys/resource.h>
#endif

namespace {

using namespace sleuth::deduction;
using Clock = std::chrono::steady_clock;

int Draw(std::mt19937& random, int range) {
  return static_cast<int>(random() % static_cast<unsigned>(range));
}

Arrangement RandomArrangement(std::mt19937& random) {
  Arrangement pieces{};
  Bitboard taken = 0;
  for (int& square : pieces) {
    do {
      square = Draw(random, kSquareCount);
    } while (Has(taken, square));
    taken |= BitOf(square);
  }
  return pieces;
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename Work>
double Timed(Work work) {
  const Clock::time_point start = Clock::now();
  work();
  return MillisecondsSince(start);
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

constexpr double kMebibyte = 1024.0 * 1024.0;

// The most memory the program has held: as WebAssembly the heap, which
// starts small (deduction_wasm.sh) and only grows, with the most of it the
// allocator ever took; natively the resident set at its peak.
void ReportPeakMemory() {
#if defined(__EMSCRIPTEN__)
  std::printf("%-44s %.1f MiB (the allocator's most %.1f MiB)\n", "peak memory (heap grown to)",
              static_cast<double>(emscripten_get_heap_size()) / kMebibyte,
              static_cast<double>(mallinfo().usmblks) / kMebibyte);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%-44s %.1f MiB\n", "peak memory (resident)",
              static_cast<double>(usage.ru_maxrss) * 1024.0 / kMebibyte);
#endif
}

constexpr int kStages = 16;
using ByStage = std::array<double, kStages + 1>;

void NoteWorst(ByStage& byStage, int stage, double milliseconds) {
  auto& worst = byStage[static_cast<unsigned>(stage)];
  worst = std::max(worst, milliseconds);
}

// The question a player asks at `stage`: a square not asked yet, or a
// piece not found placed where it is not, or (at stages 8 and 12) where it
// is.
Question NextQuestion(std::mt19937& random, const Knowledge& knowledge, const Arrangement& pieces,
                      int stage) {
  int piece = Draw(random, kPieceKinds);
  while (knowledge.found[static_cast<unsigned>(piece)] != kNoSquare)
    piece = (piece + 1) % kPieceKinds;
  if (stage == 8 || stage == 12)
    return {QuestionKind::kPlacement, pieces[static_cast<unsigned>(piece)], piece};
  int square = Draw(random, kSquareCount);
  if (stage > 1 && Draw(random, 4) == 0) {
    while (square == pieces[static_cast<unsigned>(piece)] ||
           Has(knowledge.missed[static_cast<unsigned>(piece)], square))
      square = Draw(random, kSquareCount);
    return {QuestionKind::kPlacement, square, piece};
  }
  while (Has(knowledge.asked, square)) square = Draw(random, kSquareCount);
  return {QuestionKind::kSquare, square, kRookIndex};
}

}  // namespace

int main(int argc, char** argv) {
  const int boards = argc > 1 ? std::atoi(argv[1]) : 20;
  const int surveyed = argc > 2 ? std::atoi(argv[2]) : 2;
  LimitWalkThreads(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1U);
  const int markedBoards = argc > 4 ? std::atoi(argv[4]) : 30;
  std::mt19937 random(2026);
  Figure count{"exact count after an answer", {}};
  Figure rating{"rating the next square, no survey made", {}};
  Figure best{"best question from the second answer on", {}};
  Figure bestLate{"best question from the sixth answer on", {}};
  Figure share{"longest share of the work ahead", {}};
  Figure par{"hidden par from scratch per board", {}};
  Figure marked{"marks-shown optimum per board", {}};
  Figure markedShare{"longest share of the marks-shown optimum", {}};
  ByStage countByStage{};
  ByStage ratingByStage{};
  ByStage bestByStage{};
  for (int index = 0; index < boards; ++index) {
    const Arrangement pieces = RandomArrangement(random);
    const std::array<int, kSquareCount> counts = AttackCounts(pieces);
    BoardDeduction board;
    // The same answers on a board for which no survey is ever made: its
    // counts and ratings are walked, as where the player answers before the
    // work ahead has made the survey of the board before (from a survey
    // made, an answer's count and a question's rating are read).
    BoardDeduction plain;
    Question question = NextQuestion(random, board.knowledge(), pieces, 1);
    for (int stage = 1; stage <= kStages && FoundCount(board.knowledge()) < kPieceKinds; ++stage) {
      for (BoardDeduction* learning : {&board, &plain}) {
        if (question.kind == QuestionKind::kSquare) {
          learning->LearnCount(question.square, counts[static_cast<unsigned>(question.square)]);
        } else {
          learning->LearnPlacement(
              question.piece, question.square,
              pieces[static_cast<unsigned>(question.piece)] == question.square);
        }
      }
      board.Count();
      count.milliseconds.push_back(Timed([&] { plain.Count(); }));
      NoteWorst(countByStage, stage, count.milliseconds.back());
      question = NextQuestion(random, board.knowledge(), pieces, stage + 1);
      if (question.kind == QuestionKind::kSquare) {
        BoardDeduction unsurveyed = plain;
        rating.milliseconds.push_back(Timed([&] { unsurveyed.Rate(question); }));
        NoteWorst(ratingByStage, stage, rating.milliseconds.back());
      }
      if (index >= surveyed || stage < 2) continue;
      // The best question as the work ahead makes it, a share at a time.
      double longest = 0;
      const double taken = Timed([&] {
        while (!board.BestReady()) longest = std::max(longest, Timed([&] { board.AdvanceBest(); }));
        board.Best();
      });
      share.milliseconds.push_back(longest);
      best.milliseconds.push_back(taken);
      NoteWorst(bestByStage, stage, taken);
      if (stage >= 6) bestLate.milliseconds.push_back(taken);
    }
    if (index < surveyed) par.milliseconds.push_back(Timed([&] { HiddenPar(pieces); }));
  }
  std::mt19937 markedRandom(2027);
  for (int index = 0; index < markedBoards; ++index) {
    const Arrangement pieces = RandomArrangement(markedRandom);
    Bitboard occupied = 0;
    for (const int square : pieces) occupied |= BitOf(square);
    marked.milliseconds.push_back(Timed([&] { MarkedPar(occupied); }));
    // As the work ahead makes it, a share at a time.
    MarkedParInShares shares(occupied);
    double longest = 0;
    while (!shares.Done()) longest = std::max(longest, Timed([&] { shares.Advance(); }));
    markedShare.milliseconds.push_back(longest);
  }
  for (Figure* figure : {&count, &rating, &best, &bestLate, &share, &par, &marked, &markedShare})
    Report(*figure);
  for (const auto& [name, byStage] : {std::pair{"count", &countByStage},
                                      {"rating", &ratingByStage},
                                      {"best question", &bestByStage}}) {
    std::printf("worst %s by answers:", name);
    for (int stage = 1; stage <= kStages; ++stage)
      std::printf(" %.1f", (*byStage)[static_cast<unsigned>(stage)]);
    std::printf(" ms\n");
  }
  ReportPeakMemory();
  return 0;
}
