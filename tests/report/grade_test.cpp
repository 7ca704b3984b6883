/*
 * Checks the grades, luck and accuracy given to questions, mostly against figures worked out by
 * brute force. For each small board one `Knowledge` first learns the given counts, then feeds both
 * a list of the arrangements that still fit and a deduction engine. Each question is scored from
 * the list by its sum of squares, where smaller is better, and its loss is the log2 of that sum
 * over the least one. The engine's rating of the same question must lead to the same grade and
 * bits. The remaining tests use fixed numbers or a king that is already certain.
 */
#include "report/grade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "deduction/board_deduction.h"
#include "support/small_board.h"

namespace sleuth::report {
namespace {

using deduction::Arrangement;
using deduction::Question;
using deduction::QuestionKind;
using support::SquaresAt;

TEST(Grade, BandsFollowTheLossAsShown) {
  // Losses in tenths of a bit, with both sides of each step between bands: 3 is still Good and 4
  // an Inaccuracy, 10 a Mistake and 11 a Blunder.
  const std::vector<std::pair<int, Grade>> table = {
      {0, Grade::kBest},       {1, Grade::kExcellent},  {2, Grade::kGood},    {3, Grade::kGood},
      {4, Grade::kInaccuracy}, {6, Grade::kInaccuracy}, {7, Grade::kMistake}, {10, Grade::kMistake},
      {11, Grade::kBlunder},   {40, Grade::kBlunder}};
  for (const auto& [tenths, grade] : table)
    EXPECT_EQ(NameOfGrade(GradeOfLoss(tenths)), NameOfGrade(grade)) << tenths;
}

// The expected arrangements left by a question times those that fit, worked
// out over the listed arrangements: the sum of the squares of its parts.
double SumOfSquares(const std::vector<Arrangement>& fitting, const Question& question) {
  // Keyed by the answer an arrangement would give: the count on the square, or 1 and 0 for a
  // placement that hits or misses. Parts of 16 and 16 give 512, and 512 / 32 = 16 arrangements are
  // expected to be left.
  std::map<int, double> parts;
  for (const Arrangement& pieces : fitting) {
    const int part =
        question.kind == QuestionKind::kSquare
            ? deduction::AttackCounts(pieces)[static_cast<unsigned>(question.square)]
            : static_cast<int>(pieces[static_cast<unsigned>(question.piece)] == question.square);
    parts[part] += 1;
  }
  double sum = 0;
  // cppcheck-suppress useStlAlgorithm
  for (const auto& [part, size] : parts) sum += size * size;
  return sum;
}

std::vector<Question> EveryQuestion() {
  std::vector<Question> questions;
  for (int square = 0; square < deduction::kSquareCount; ++square) {
    questions.push_back({QuestionKind::kSquare, square, 0});
    for (int piece = 0; piece < deduction::kPieceKinds; ++piece)
      questions.push_back({QuestionKind::kPlacement, square, piece});
  }
  return questions;
}

struct SmallBoard {
  const char* name;
  support::Domains domains;
  std::vector<std::pair<const char*, int>> counts;  // answers already given
};

// The order matters: APlacementOfACertainPieceIsNeeded takes the third board for its king, piece
// 4, which can stand on e1 alone.
const std::vector<SmallBoard>& SmallBoards() {
  static const std::vector<SmallBoard> boards = {
      {"two squares each",
       {SquaresAt({"a1", "h1"}), SquaresAt({"b1", "c3"}), SquaresAt({"c1", "f4"}),
        SquaresAt({"d1", "d4"}), SquaresAt({"e1", "e2"})},
       {}},
      {"three squares each, one count",
       {SquaresAt({"a8", "a4", "h8"}), SquaresAt({"g1", "e5", "b6"}), SquaresAt({"c8", "f5", "h2"}),
        SquaresAt({"d8", "d2", "a2"}), SquaresAt({"e8", "f7", "g6"})},
       {{"d5", 1}}},
      {"a king with one square",
       {SquaresAt({"a1", "b2", "c3"}), SquaresAt({"b1", "d2"}), SquaresAt({"h8", "g7"}),
        SquaresAt({"h1", "e4", "a8"}), SquaresAt({"e1"})},
       {}},
  };
  return boards;
}

// Every question of each small board graded by the engine, against the
// grade worked out from the listed arrangements; between them the boards
// meet every band.
TEST(Grade, EveryQuestionOfSmallBoardsAgreesWithTheListedArrangements) {
  std::set<std::string> met;
  for (const SmallBoard& board : SmallBoards()) {
    deduction::Knowledge knowledge = support::RestrictedStart(board.domains);
    for (const auto& [name, count] : board.counts)
      deduction::LearnCount(knowledge, support::At(name), count);
    const std::vector<Arrangement> fitting = support::Fitting(board.domains, knowledge);
    // With a single arrangement every question would be certain, and with none the ratios below
    // would divide zero by zero.
    ASSERT_GT(fitting.size(), 1U) << board.name;
    const auto arrangements = static_cast<double>(fitting.size());
    // The largest sum possible, reached when all arrangements share one answer, so any question
    // that teaches something lowers it.
    double least = arrangements * arrangements;
    for (const Question& question : EveryQuestion())
      least = std::min(least, SumOfSquares(fitting, question));
    deduction::BoardDeduction engine(knowledge);
    const deduction::Rating best = engine.Best();
    ASSERT_EQ(static_cast<double>(best.sumOfSquares), least) << board.name;
    for (const Question& question : EveryQuestion()) {
      const double sum = SumOfSquares(fitting, question);
      const bool certain = sum == arrangements * arrangements;
      const bool ruledOut =
          question.kind == QuestionKind::kPlacement &&
          std::none_of(fitting.begin(), fitting.end(), [&](const auto& pieces) {
            return pieces[static_cast<unsigned>(question.piece)] == question.square;
          });
      // Rounded to tenths before it is graded, so the grade follows the loss as shown: a sum 1.5
      // times the least loses 0.585 bits, which becomes 6 tenths, an Inaccuracy.
      const int tenths = static_cast<int>(std::lround(10 * std::log2(sum / least)));
      const Grade expected = certain || ruledOut ? Grade::kBlunder : GradeOfLoss(tenths);
      const Graded graded = GradeQuestion(engine.Rate(question), best, false);
      ASSERT_EQ(NameOfGrade(graded.grade), NameOfGrade(expected))
          << board.name << ", square " << question.square << ", piece " << question.piece;
      EXPECT_DOUBLE_EQ(graded.lossBits, tenths / 10.0);
      EXPECT_NEAR(graded.learntBits, std::log2(arrangements * arrangements / sum), 1e-9);
      met.insert(std::string(NameOfGrade(graded.grade)));
    }
  }
  // Fails if a change to the boards leaves a band untried. Needed is not listed, as the loop above
  // passes false for each question.
  for (const char* band : {"Best", "Excellent", "Good", "Inaccuracy", "Mistake", "Blunder"})
    EXPECT_TRUE(met.contains(band)) << band;
}

// Placing a piece that can stand on one square only is Needed, however much
// a question would have taught; placing it on a square it cannot stand on,
// or asking what is known, a Blunder.
TEST(Grade, APlacementOfACertainPieceIsNeeded) {
  const SmallBoard& board = SmallBoards().at(2);
  deduction::BoardDeduction engine(support::RestrictedStart(board.domains));
  const deduction::Rating best = engine.Best();
  const deduction::Rating king = engine.Rate({QuestionKind::kPlacement, support::At("e1"), 4});
  // The same rating is graded twice in this test: the last argument alone turns Needed into
  // Blunder.
  EXPECT_EQ(GradeQuestion(king, best, true).grade, Grade::kNeeded);
  const deduction::Rating wrong = engine.Rate({QuestionKind::kPlacement, support::At("e2"), 4});
  EXPECT_EQ(GradeQuestion(wrong, best, false).grade, Grade::kBlunder);
  // Placed again once found: its answer is known.
  EXPECT_EQ(GradeQuestion(king, best, false).grade, Grade::kBlunder);
  EXPECT_EQ(GradeNothingAsked(best).grade, Grade::kBlunder);
  EXPECT_GT(GradeNothingAsked(best).bestLearntBits, 0);
}

TEST(Grade, LuckAndAccuracy) {
  EXPECT_GT(LuckBits(8, 2), 0);
  // The log2 of arrangements expected over arrangements left: 8 / 2 gives 2 bits of good luck, 8 /
  // 32 gives -2.
  EXPECT_DOUBLE_EQ(LuckBits(8, 2), 2);
  EXPECT_LT(LuckBits(8, 32), 0);
  EXPECT_EQ(WordsOfLuck(2), "the answers were kind");
  EXPECT_EQ(WordsOfLuck(-2), "the answers were unkind");
  EXPECT_EQ(WordsOfLuck(0.2), "the answers were about as expected");
  EXPECT_DOUBLE_EQ(AccuracyOf(3, 4).value(), 75);
  EXPECT_DOUBLE_EQ(AccuracyOf(4, 4).value(), 100);
  // With nothing to learn there is no accuracy at all, rather than 0 or 100.
  EXPECT_FALSE(AccuracyOf(0, 0).has_value());
}

}  // namespace
}  // namespace sleuth::report
