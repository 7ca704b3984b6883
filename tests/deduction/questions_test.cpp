#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "deduction/board_deduction.h"
#include "deduction/count.h"
#include "deduction/par.h"
#include "deduction/policy.h"
#include "deduction/questions.h"
#include "deduction/symmetry.h"
#include "deduction/tables.h"
#include "oracle.h"

namespace sleuth::deduction {
namespace {

using testing::GameCounts;
using testing::OccupiedBy;
using testing::RandomArrangement;

TEST(Symmetry, EveryTransformKeepsTheCounts) {
  std::mt19937 random(3);
  for (int board = 0; board < 200; ++board) {
    const Arrangement pieces = RandomArrangement(random);
    const std::array<int, kSquareCount> counts = GameCounts(pieces);
    for (int symmetry = 0; symmetry < kSymmetries; ++symmetry) {
      Arrangement moved{};
      for (unsigned piece = 0; piece < kPieceKinds; ++piece)
        moved[piece] = Transform(symmetry, pieces[piece]);
      const std::array<int, kSquareCount> movedCounts = GameCounts(moved);
      for (int square = 0; square < kSquareCount; ++square) {
        ASSERT_EQ(movedCounts[static_cast<unsigned>(Transform(symmetry, square))],
                  counts[static_cast<unsigned>(square)]);
      }
      for (int square = 0; square < kSquareCount; ++square)
        ASSERT_EQ(Transform(Inverse(symmetry), Transform(symmetry, square)), square);
    }
  }
}

TEST(Symmetry, TheCanonicalSquaresAreTheCornerTriangle) {
  Bitboard canonical = 0;
  for (int square = 0; square < kSquareCount; ++square) {
    const Canonical found = CanonicalOf(square);
    EXPECT_EQ(Transform(found.symmetry, square), found.square);
    canonical |= BitOf(found.square);
  }
  // A8 B8 C8 D8, B7 C7 D7, C6 D6, D5.
  EXPECT_EQ(canonical, BitOf(0) | BitOf(1) | BitOf(2) | BitOf(3) | BitOf(9) | BitOf(10) |
                           BitOf(11) | BitOf(18) | BitOf(19) | BitOf(27));
}

Survey SmallSurvey() {
  Survey survey;
  survey.tally.arrangements = 10;
  survey.bySquare[5] = {0, 4, 6, 0, 0, 0};
  survey.bySquare[6] = {0, 10, 0, 0, 0, 0};
  survey.tally.onSquare[kQueenIndex][7] = 5;
  survey.tally.onSquare[kKingIndex][9] = 0;
  return survey;
}

TEST(Rating, SplitsSumOfSquaresAndMarks) {
  const Survey survey = SmallSurvey();
  const Rating asked = RateSquare(survey, 5);
  EXPECT_EQ(asked.sumOfSquares, 16U + 36U);
  EXPECT_DOUBLE_EQ(asked.ExpectedLeft(), 5.2);
  EXPECT_FALSE(asked.Certain());
  EXPECT_TRUE(RateSquare(survey, 6).Certain());
  const Rating placed = RatePlacement(survey.tally, kQueenIndex, 7);
  EXPECT_EQ(placed.parts, (std::vector<Arrangements>{5, 5}));
  EXPECT_FALSE(placed.RuledOut());
  const Rating ruledOut = RatePlacement(survey.tally, kKingIndex, 9);
  EXPECT_TRUE(ruledOut.RuledOut());
  EXPECT_TRUE(ruledOut.Certain());
}

TEST(Rating, TiesGoToSquaresThenTheLowerSquareThenThePieceOrder) {
  const Survey survey = SmallSurvey();
  const Rating square = RateSquare(survey, 5);
  Rating sameSquareLater = square;
  sameSquareLater.question.square = 8;
  const Rating placement{{QuestionKind::kPlacement, 5, kRookIndex}, 10, {4, 6}, 52};
  Rating laterPiece = placement;
  laterPiece.question.piece = kKnightIndex;
  EXPECT_TRUE(Better(square, sameSquareLater));
  EXPECT_TRUE(Better(square, placement));
  EXPECT_TRUE(Better(placement, laterPiece));
  EXPECT_FALSE(Better(laterPiece, placement));
  const Rating fewerLeft{{QuestionKind::kPlacement, 63, kKingIndex}, 10, {5, 5}, 50};
  EXPECT_TRUE(Better(fewerLeft, square));
}

// On the empty board the tables name the four middle squares, and they are
// the best by the live split of each square's answers (each square rated as
// the lowest square of its symmetry class); no placement comes near.
TEST(Tables, TheEmptyBoardsBestAreTheMiddleSquares) {
  const Knowledge empty = HiddenStart();
  const Arrangements all = CountArrangements(empty);
  std::array<Arrangements, kSquareCount> sums{};
  for (int square = 0; square < kSquareCount; ++square) {
    const int canonical = CanonicalOf(square).square;
    if (canonical == square) {
      sums[static_cast<unsigned>(square)] =
          RateSquare(all, SplitBySquare(empty, square), square).sumOfSquares;
    } else {
      sums[static_cast<unsigned>(square)] = sums[static_cast<unsigned>(canonical)];
    }
  }
  const Arrangements least = *std::min_element(sums.begin(), sums.end());
  EXPECT_LT(least, RatePlacement(TallyArrangements(empty), kRookIndex, 0).sumOfSquares);
  std::vector<int> tied;
  for (int square = 0; square < kSquareCount; ++square)
    if (sums[static_cast<unsigned>(square)] == least) tied.push_back(square);
  const std::vector<Question> questions = BestQuestionsTabled(empty);
  std::vector<int> tabled(questions.size());
  std::transform(questions.begin(), questions.end(), tabled.begin(),
                 [](const Question& question) { return question.square; });
  EXPECT_EQ(tied, tabled);
  BoardDeduction board;
  EXPECT_EQ(board.Best().question, (Question{QuestionKind::kSquare, 27, kRookIndex}));
}

// The entries whose live rating is quick (a square attacked four or five
// times leaves few arrangements), on their own squares and turned onto
// others, where the table's questions are turned with them.
TEST(Tables, OneAnswerEntriesAgreeWithTheLiveRating) {
  constexpr std::array<std::pair<int, int>, 6> kStates{
      {{1, 5}, {0, 4}, {2, 5}, {63, 4}, {14, 5}, {61, 5}}};
  for (const auto& [square, count] : kStates) {
    Knowledge knowledge = HiddenStart();
    LearnCount(knowledge, square, count);
    const std::vector<Question> tabled = BestQuestionsTabled(knowledge);
    EXPECT_FALSE(tabled.empty()) << square << " " << count;
    EXPECT_EQ(tabled, BestQuestionsLive(knowledge)) << square << " " << count;
  }
}

TEST(Tables, HaveAnEntryForEveryCountThatCanBeShown) {
  for (const int square : {0, 1, 2, 3, 9, 10, 11, 18, 19, 27}) {
    for (int count = 0; count <= kMaxCount; ++count) {
      Knowledge knowledge = HiddenStart();
      LearnCount(knowledge, square, count);
      if (square == 0 && count == kMaxCount) {
        // Every line into a corner starts on a square next to it, where the
        // king would stand in the way.
        EXPECT_EQ(CountArrangements(knowledge), 0U);
        continue;
      }
      EXPECT_FALSE(BestQuestionsTabled(knowledge).empty()) << square << " " << count;
    }
  }
}

// The policy played without its table: every question from the live walks.
int LivePar(const Arrangement& pieces) {
  const std::array<int, kSquareCount> counts = AttackCounts(pieces);
  BoardDeduction board;
  int questions = 0;
  while (FoundCount(board.knowledge()) < kPieceKinds) {
    const Question question = PolicyQuestion(board);
    ++questions;
    if (question.kind == QuestionKind::kSquare) {
      board.LearnCount(question.square, counts[static_cast<unsigned>(question.square)]);
    } else {
      board.LearnPlacement(question.piece, question.square,
                           pieces[static_cast<unsigned>(question.piece)] == question.square);
    }
  }
  return questions;
}

// Down the policy's table along the counts that leave the fewest
// arrangements (quick to rate live) and along a board's true counts, each
// entry is the square the policy asks there live, or none where it places
// a piece; a count that no arrangement can show has no entry. The par
// played with the table is the par played live.
TEST(Tables, ThePolicysEntriesAreItsLiveQuestions) {
  const Arrangement board = {48, 39, 0, 50, 5};
  const std::array<int, kSquareCount> trueCounts = AttackCounts(board);
  for (const bool fewest : {true, false}) {
    BoardDeduction live;
    int entry = 0;
    for (int depth = 0; depth < kPolicyDepth; ++depth) {
      const Question question = PolicyQuestion(live);
      if (question.kind == QuestionKind::kPlacement) {
        // The table stops there: the rest of the play is live.
        EXPECT_EQ(PolicyTableAsk(entry), kNoSquare) << entry;
        entry = -1;
        break;
      }
      ASSERT_EQ(PolicyTableAsk(entry), question.square) << entry;
      const int truth = trueCounts[static_cast<unsigned>(question.square)];
      int next = -1;
      for (int count = fewest ? kMaxCount : truth; count >= 0 && next < 0; --count) {
        BoardDeduction after = live;
        after.LearnCount(question.square, count);
        const int child = PolicyTableNext(entry, count);
        if (after.Count() == 0) {
          if (child >= 0) {
            EXPECT_EQ(PolicyTableAsk(child), kNoSquare) << child;
          }
          continue;
        }
        live = after;
        next = child;
      }
      entry = next;
    }
    EXPECT_EQ(entry, -1);  // past the table's last questions
  }
  EXPECT_EQ(HiddenPar(board), LivePar(board));
}

TEST(MarkedPar, IsTheSameOnEveryTurnOfTheBoard) {
  std::mt19937 random(5);
  for (int board = 0; board < 3; ++board) {
    const Arrangement pieces = RandomArrangement(random);
    const Bitboard occupied = OccupiedBy(pieces);
    const ExpectedQuestions par = MarkedPar(occupied);
    EXPECT_EQ(par.arrangements, 120U);
    // Four placements at least, and at most the play that asks nothing and
    // places each piece on each marked square in turn.
    EXPECT_GT(par.questions, 4U * 120U);
    EXPECT_LT(par.questions, 10U * 120U);
    for (const int symmetry : {3, 6}) {
      EXPECT_EQ(MarkedPar(TransformSet(symmetry, occupied)).questions, par.questions)
          << "symmetry " << symmetry;
    }
  }
}

}  // namespace
}  // namespace sleuth::deduction
