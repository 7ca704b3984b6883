// The grades' and the reasons' figures on random boards, as plain text: the
// same program runs natively and as WebAssembly under Node
// (explain_wasm.sh), on one thread. `explain_figures BOARDS [MARKED]` plays
// BOARDS hidden boards and MARKED boards with the marks shown (10 unless
// given) as the engine's policy does (the best question, a piece placed as
// soon as its square is certain) and reports, never failing: how long each
// answer takes to be counted and its question graded (the best question at
// it worked out before, as the coach's work ahead does), how long the reason
// for each piece made certain takes, and how many answers it cites.
// `explain_figures --truth ...` also finds, for each such reason, the fewest
// answers that force it, searching without a limit of counts (minutes), and
// how many reasons need how many.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "deduction/board_deduction.h"
#include "deduction/explain.h"
#include "deduction/knowledge.h"
#include "report/grade.h"

namespace {

using namespace sleuth::deduction;
using Clock = std::chrono::steady_clock;

// A draw is the generator's own number modulo the range, alike in both
// builds' libraries.
Arrangement RandomArrangement(std::mt19937& random) {
  Arrangement pieces{};
  Bitboard taken = 0;
  for (int& square : pieces) {
    do {
      square = static_cast<int>(random() % kSquareCount);
    } while (Has(taken, square));
    taken |= BitOf(square);
  }
  return pieces;
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
  std::vector<double> grade;        // ms: the count after an answer and the grade
  std::vector<double> first;        // the same for the first two answers, given at once
  std::vector<double> placedFirst;  // and for a first placement and the answer after
  std::vector<double> reason;       // ms: the reason for a certainty, as the coach finds it
  std::vector<std::size_t> cited;
  std::vector<double> reasonDeleted;  // ms: the same by deletion alone, as the report does
  // By the search without a limit: the fewest answers that force each
  // certainty.
  std::vector<std::size_t> fewest;
  std::vector<std::size_t> deleted;  // the answers those cite
  std::vector<int> searchCounts;
};

// With --truth: the search runs without a limit of counts, to this size.
bool truthWanted = false;
constexpr std::size_t kTruthMost = 64;

// The pieces the answers made certain, not placed yet, and their squares.
std::vector<Conclusion> Certain(BoardDeduction& board) {
  std::vector<Conclusion> certain;
  const Tally& tally = board.CurrentTally();
  for (int piece = 0; piece < kPieceKinds; ++piece) {
    if (board.knowledge().found[static_cast<unsigned>(piece)] != kNoSquare) continue;
    const auto& spread = tally.onSquare[static_cast<unsigned>(piece)];
    const auto* sure = std::find(spread.begin(), spread.end(), tally.arrangements);
    if (sure != spread.end())
      certain.push_back({piece, static_cast<int>(sure - spread.begin()), true});
  }
  return certain;
}

// The question asked and answered by the truth, the count after it and its
// grade against the best question, as the coach shows them.
void Answer(BoardDeduction& board, const Arrangement& truth, const Question& asked,
            std::vector<Clue>& clues, int& found) {
  const std::array<int, kSquareCount> counts = AttackCounts(truth);
  const Rating best = board.Best();
  const Rating rating = board.Rate(asked);
  if (asked.kind == QuestionKind::kSquare) {
    board.LearnCount(asked.square, counts[static_cast<unsigned>(asked.square)]);
    clues.push_back(
        {Clue::Kind::kCount, asked.square, counts[static_cast<unsigned>(asked.square)], 0});
  } else {
    const bool stands = truth[static_cast<unsigned>(asked.piece)] == asked.square;
    board.LearnPlacement(asked.piece, asked.square, stands);
    clues.push_back(
        {stands ? Clue::Kind::kFound : Clue::Kind::kMissed, asked.square, 0, asked.piece});
    found += stands ? 1 : 0;
  }
  board.Count();
  static_cast<void>(sleuth::report::GradeQuestion(rating, best, false));
}

void PlayBoard(const Arrangement& truth, bool marked, Figures& figures) {
  Bitboard occupied = 0;
  for (const int square : truth) occupied |= BitOf(square);
  const Knowledge start = marked ? MarkedStart(occupied) : HiddenStart();
  BoardDeduction board(start);
  std::vector<Clue> clues;
  std::array<bool, kPieceKinds> explained{};
  int found = 0;
  while (found < kPieceKinds) {
    const std::vector<Conclusion> certain = Certain(board);
    for (const Conclusion& conclusion : certain) {
      if (explained[static_cast<unsigned>(conclusion.piece)] || clues.empty()) continue;
      explained[static_cast<unsigned>(conclusion.piece)] = true;
      Clock::time_point began = Clock::now();
      const Reason reason = Explain(start, clues, conclusion, kReasonSearchCounts);
      figures.reason.push_back(MillisecondsSince(began));
      figures.cited.push_back(reason.cited.size());
      began = Clock::now();
      const Reason deleted = Explain(start, clues, conclusion, 0);
      figures.reasonDeleted.push_back(MillisecondsSince(began));
      figures.deleted.push_back(deleted.cited.size());
      if (truthWanted) {
        const SmallestSearch search = SmallestIn(start, clues, conclusion, kTruthMost, 1 << 30);
        figures.fewest.push_back(search.cited.size());
        figures.searchCounts.push_back(search.counts);
      }
    }
    if (!certain.empty()) {
      const Conclusion& place = certain.front();
      board.LearnPlacement(place.piece, place.square, true);
      clues.push_back({Clue::Kind::kFound, place.square, 0, place.piece});
      explained[static_cast<unsigned>(place.piece)] = true;
      ++found;
      continue;
    }
    // The first two answers the player may give at once; later ones after
    // the work ahead has found the best question.
    const bool atOnce = clues.size() < 2;
    Clock::time_point began = Clock::now();
    const Rating best = board.Best();
    if (!atOnce) began = Clock::now();
    Answer(board, truth, best.question, clues, found);
    (atOnce ? figures.first : figures.grade).push_back(MillisecondsSince(began));
  }
}

// A board begun with a placement that misses, then the best question, each
// answered at once.
void PlayPlacementFirst(const Arrangement& truth, Figures& figures) {
  BoardDeduction board;
  std::vector<Clue> clues;
  int found = 0;
  const int square = truth[kQueenIndex] == 35 ? 36 : 35;
  Clock::time_point began = Clock::now();
  board.Best();
  Answer(board, truth, {QuestionKind::kPlacement, square, kQueenIndex}, clues, found);
  figures.placedFirst.push_back(MillisecondsSince(began));
  began = Clock::now();
  Answer(board, truth, board.Best().question, clues, found);
  figures.placedFirst.push_back(MillisecondsSince(began));
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Report(const char* mode, const Figures& figures) {
  const auto worst = [](const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
  };
  const auto few = std::count_if(figures.cited.begin(), figures.cited.end(),
                                 [](std::size_t cited) { return cited <= 6; });
  const auto line = [&](const char* what, const std::vector<double>& values) {
    if (values.empty()) return;
    std::printf("%s: count and grade after %s: median %.1f ms, worst %.1f ms (%zu answers)\n", mode,
                what, Median(values), worst(values), values.size());
  };
  line("the first two answers, given at once", figures.first);
  line("a first placement missed and the answer after, at once", figures.placedFirst);
  line("a later answer, the best question found ahead", figures.grade);
  std::printf(
      "%s: reason for a certainty, with the search (the coach): median %.1f ms, worst %.1f ms "
      "(%zu reasons)\n",
      mode, Median(figures.reason), worst(figures.reason), figures.reason.size());
  std::printf(
      "%s: reason for a certainty, by deletion alone (the report): median %.1f ms, worst %.1f ms\n",
      mode, Median(figures.reasonDeleted), worst(figures.reasonDeleted));
  std::printf(
      "%s: reasons citing at most 6 answers, with the search: %.0f%% (median %zu cited)\n", mode,
      figures.cited.empty()
          ? 0.0
          : 100.0 * static_cast<double>(few) / static_cast<double>(figures.cited.size()),
      figures.cited.empty() ? 0 : [&] {
        std::vector<std::size_t> sorted = figures.cited;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
      }());
  const auto fewer = std::inner_product(
      figures.cited.begin(), figures.cited.end(), figures.deleted.begin(), 0, std::plus<>(),
      [](std::size_t cited, std::size_t deleted) { return cited < deleted ? 1 : 0; });
  std::printf("%s: the search cited fewer answers than deletion alone on %d of %zu\n", mode, fewer,
              figures.cited.size());
}

// How many of the certainties' reasons need how many answers at fewest,
// against deletion alone, and the counts the search took.
void ReportTruth(const char* mode, const Figures& figures) {
  if (figures.fewest.empty()) return;
  const auto share = [&](const std::vector<std::size_t>& sizes) {
    const auto few =
        std::count_if(sizes.begin(), sizes.end(), [](std::size_t size) { return size <= 6; });
    return 100.0 * static_cast<double>(few) / static_cast<double>(sizes.size());
  };
  const auto smaller = std::inner_product(
      figures.fewest.begin(), figures.fewest.end(), figures.deleted.begin(), 0, std::plus<>(),
      [](std::size_t fewest, std::size_t deleted) { return fewest < deleted ? 1 : 0; });
  std::printf(
      "%s: the fewest answers that force a certainty: at most 6 on %.0f%% (deletion %.0f%%); "
      "fewer than deletion's on %d of %zu\n",
      mode, share(figures.fewest), share(figures.deleted), smaller, figures.fewest.size());
  std::printf("%s: reasons by their fewest answers:", mode);
  const std::size_t most = *std::max_element(figures.fewest.begin(), figures.fewest.end());
  for (std::size_t size = 0; size <= most; ++size) {
    const auto many = std::count(figures.fewest.begin(), figures.fewest.end(), size);
    if (many > 0) std::printf(" %zu:%td", size, many);
  }
  std::vector<int> counts = figures.searchCounts;
  std::sort(counts.begin(), counts.end());
  std::printf("\n%s: counts the search took: median %d, most %d\n", mode, counts[counts.size() / 2],
              counts.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--truth") == 0) {
    truthWanted = true;
    --argc;
    ++argv;
  }
  const int boards = argc > 1 ? std::atoi(argv[1]) : 10;
  const int marked = argc > 2 ? std::atoi(argv[2]) : 10;
  LimitWalkThreads(1);
  std::mt19937 random(25);
  Figures hidden;
  for (int board = 0; board < boards; ++board) {
    const Arrangement truth = RandomArrangement(random);
    PlayBoard(truth, false, hidden);
    PlayPlacementFirst(truth, hidden);
  }
  Figures shown;
  for (int board = 0; board < marked; ++board) PlayBoard(RandomArrangement(random), true, shown);
  Report("hidden", hidden);
  Report("shown", shown);
  ReportTruth("hidden", hidden);
  ReportTruth("shown", shown);
  return 0;
}
