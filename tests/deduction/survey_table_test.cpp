#include "deduction/survey_table.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "deduction/board_deduction.h"
#include "deduction/questions.h"
#include "support/small_board.h"

namespace sleuth::deduction {
namespace {

using support::At;

Knowledge Missed(int piece, int square) {
  Knowledge knowledge = HiddenStart();
  LearnPlacement(knowledge, piece, square, false);
  return knowledge;
}

Knowledge OneCount(int square, int count) {
  Knowledge knowledge = HiddenStart();
  LearnCount(knowledge, square, count);
  return knowledge;
}

void ExpectSameSurvey(const Survey& tabled, const Survey& live) {
  EXPECT_EQ(tabled.tally.arrangements, live.tally.arrangements);
  EXPECT_EQ(tabled.tally.onSquare, live.tally.onSquare);
  EXPECT_EQ(tabled.bySquare, live.bySquare);
}

// The table's surveys are the walks' own, on the squares of the corner
// triangle and on squares turned from them (each symmetry class met from
// another corner or side).
TEST(SurveyTable, TabledSurveysAreTheWalksOwn) {
  struct State {
    const char* name;
    Knowledge knowledge;
  };
  const std::vector<State> states = {
      {"nothing asked", HiddenStart()},  {"a8 = 0", OneCount(At("a8"), 0)},
      {"h1 = 2", OneCount(At("h1"), 2)}, {"e4 = 1", OneCount(At("e4"), 1)},
      {"b6 = 3", OneCount(At("b6"), 3)}, {"g5 = 4", OneCount(At("g5"), 4)},
      {"c2 = 5", OneCount(At("c2"), 5)}, {"no queen on e4", Missed(kQueenIndex, At("e4"))},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.name);
    const std::optional<Survey> tabled = TabledSurvey(state.knowledge);
    ASSERT_TRUE(tabled.has_value());
    ExpectSameSurvey(*tabled, SurveyArrangements(state.knowledge));
  }
}

// Every square and count the empty board's survey says some arrangement
// shows has a survey of as many arrangements, and only those: the turned
// rows agree with the empty board's split on all 64 squares.
TEST(SurveyTable, EveryCountThatCanBeShownIsTabledWithTheStartsSplit) {
  const std::optional<Survey> start = TabledSurvey(HiddenStart());
  ASSERT_TRUE(start.has_value());
  Arrangements total = 0;
  for (int square = 0; square < kSquareCount; ++square) {
    for (int count = 0; count <= kMaxCount; ++count) {
      const Arrangements shown =
          start->bySquare[static_cast<unsigned>(square)][static_cast<unsigned>(count)];
      const std::optional<Survey> after = TabledSurvey(OneCount(square, count));
      SCOPED_TRACE(std::to_string(square) + " = " + std::to_string(count));
      ASSERT_EQ(after.has_value(), shown != 0);
      if (!after) continue;
      EXPECT_EQ(after->tally.arrangements, shown);
      // Whatever else was asked, each square's split adds up to the rest.
      for (const AnswerSplit& split : after->bySquare)
        EXPECT_EQ(std::accumulate(split.begin(), split.end(), Arrangements{0}), shown);
      total += shown;
    }
  }
  EXPECT_EQ(total, std::uint64_t{kSquareCount} * start->tally.arrangements);
}

// Past the first answer, after a piece found, or with the marks shown, the
// table has nothing.
TEST(SurveyTable, HoldsNothingBeyondTheFirstAnswer) {
  Knowledge two = OneCount(At("e4"), 1);
  LearnCount(two, At("d5"), 2);
  Knowledge countAndMissed = OneCount(At("e4"), 1);
  LearnPlacement(countAndMissed, kQueenIndex, At("d5"), false);
  Knowledge twoMissed = Missed(kRookIndex, At("a1"));
  LearnPlacement(twoMissed, kRookIndex, At("a2"), false);
  Knowledge found = HiddenStart();
  LearnPlacement(found, kKingIndex, At("b7"), true);
  for (const Knowledge& knowledge : {two, countAndMissed, twoMissed, found, MarkedStart(0x1F)})
    EXPECT_FALSE(TabledSurvey(knowledge).has_value());
}

// A board's figures for its first two questions, a square's count or a
// placement found or missed, read from the table: the count after each
// answer and each question's rating are the walks' own.
TEST(SurveyTable, TheFirstTwoAnswersAreCountedAndRatedAsByTheWalks) {
  struct Answer {
    Question question;
    int count = 0;        // a square's
    bool stands = false;  // a placement's
  };
  const std::vector<std::vector<Answer>> games = {
      {{{QuestionKind::kSquare, At("e4"), 0}, 2}, {{QuestionKind::kSquare, At("d5"), 0}, 1}},
      {{{QuestionKind::kSquare, At("h8"), 0}, 0},
       {{QuestionKind::kPlacement, At("c3"), kKnightIndex}, 0, false}},
      {{{QuestionKind::kSquare, At("b2"), 0}, 1},
       {{QuestionKind::kPlacement, At("c3"), kBishopIndex}, 0, true}},
      {{{QuestionKind::kPlacement, At("e4"), kQueenIndex}, 0, false},
       {{QuestionKind::kSquare, At("e5"), 0}, 3}},
  };
  for (const std::vector<Answer>& game : games) {
    BoardDeduction board;
    Knowledge knowledge = HiddenStart();
    for (const Answer& answer : game) {
      SCOPED_TRACE(std::to_string(answer.question.square));
      const Rating rating = board.Rate(answer.question);
      const Survey live = SurveyArrangements(knowledge);
      const Rating expected =
          answer.question.kind == QuestionKind::kSquare
              ? RateSquare(live, answer.question.square)
              : RatePlacement(live.tally, answer.question.piece, answer.question.square);
      EXPECT_EQ(rating.arrangements, expected.arrangements);
      EXPECT_EQ(rating.parts, expected.parts);
      if (answer.question.kind == QuestionKind::kSquare) {
        board.LearnCount(answer.question.square, answer.count);
        LearnCount(knowledge, answer.question.square, answer.count);
      } else {
        board.LearnPlacement(answer.question.piece, answer.question.square, answer.stands);
        LearnPlacement(knowledge, answer.question.piece, answer.question.square, answer.stands);
      }
      EXPECT_EQ(board.Count(), CountArrangements(knowledge));
      EXPECT_EQ(board.CurrentTally().onSquare, TallyArrangements(knowledge).onSquare);
    }
  }
}

// Past the table, an answer given with the survey of the board before it
// made (the best question found) is counted from that survey, and one
// given without it by a walk: either way the count, the next rating and
// the squares left are the walks' own.
TEST(SurveyTable, LaterAnswersAreCountedAsByTheWalksWithTheSurveyMadeOrNot) {
  const Arrangement truth = {At("b3"), At("f6"), At("g2"), At("d7"), At("h5")};
  const std::array<int, kSquareCount> counts = AttackCounts(truth);
  struct Step {
    Question question;
    bool surveyed;  // the best question found before the answer
  };
  const std::vector<Step> steps = {
      {{QuestionKind::kSquare, At("d4"), 0}, false},
      {{QuestionKind::kSquare, At("e5"), 0}, true},
      {{QuestionKind::kSquare, At("c6"), 0}, true},
      {{QuestionKind::kPlacement, At("a1"), kRookIndex}, true},
      {{QuestionKind::kSquare, At("f3"), 0}, false},
      {{QuestionKind::kPlacement, At("f6"), kKnightIndex}, true},
      {{QuestionKind::kSquare, At("g7"), 0}, true},
      {{QuestionKind::kSquare, At("b5"), 0}, false},
  };
  BoardDeduction board;
  Knowledge knowledge = HiddenStart();
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.question.square));
    if (step.surveyed) board.Best();
    const Question& question = step.question;
    if (question.kind == QuestionKind::kSquare) {
      board.LearnCount(question.square, counts[static_cast<unsigned>(question.square)]);
      LearnCount(knowledge, question.square, counts[static_cast<unsigned>(question.square)]);
    } else {
      const bool stands = truth[static_cast<unsigned>(question.piece)] == question.square;
      board.LearnPlacement(question.piece, question.square, stands);
      LearnPlacement(knowledge, question.piece, question.square, stands);
    }
    EXPECT_EQ(board.Count(), CountArrangements(knowledge));
    EXPECT_EQ(board.CurrentTally().onSquare, TallyArrangements(knowledge).onSquare);
    EXPECT_EQ(board.Best().sumOfSquares,
              BestOf(RateEveryQuestion(SurveyArrangements(knowledge))).sumOfSquares);
  }
}

}  // namespace
}  // namespace sleuth::deduction
