/*
 * Feeds questions about one fixed arrangement to BoardAnalysis and checks how many arrangements
 * still fit after each. Asked and Placed derive truthful answers from kPieces, and Enumerated
 * recounts the marked case by brute force as an independent check. Further tests cover the lesson
 * given to each question, the count with hidden pieces, and the conversion of names and numbers to
 * text.
 */
#include "coach/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace sleuth::coach {
namespace {

using deduction::Arrangement;

// Rook a2, knight h4, bishop a8, queen c2, king f8.
const Arrangement kPieces = {48, 39, 0, 50, 5};
// The same squares as kPieces in the same order; the two must change together, or the answers
// would contradict the board.
const std::string kPieceNames = "a2 h4 a8 c2 f8";

// Squares run along the ranks from a8 = 0: 36 is 4 * 8 + 4, hence file 'e' and rank '8' - 4, "e4".
std::string NameOf(int square) {
  return std::string{static_cast<char>('a' + square % 8), static_cast<char>('8' - square / 8)};
}

// The count comes from the true arrangement, so that arrangement can't be ruled out by the answer.
QuestionRecord Asked(int number, int square) {
  const int count = deduction::AttackCounts(kPieces)[static_cast<std::size_t>(square)];
  return {number, Answer::kCount, 0, NameOf(square), count};
}

// Gives only found or missed, whichever is true of kPieces. Tests that need a repeated, cancelled
// or unreadable question write the record out themselves.
QuestionRecord Placed(int number, int piece, int square) {
  const bool stands = kPieces[static_cast<std::size_t>(piece)] == square;
  return {number, stands ? Answer::kFound : Answer::kMissed, "RNBQK"[piece], NameOf(square), 0};
}

// With the marks shown the arrangements are the orders of the five marked
// squares: the ones that agree with every answer so far, counted one by one.
deduction::Arrangements Enumerated(const std::vector<QuestionRecord>& questions) {
  Arrangement order = kPieces;
  // next_permutation stops after the highest order, so only a sorted start visits all 5! = 120.
  std::sort(order.begin(), order.end());
  deduction::Arrangements fitting = 0;
  do {
    const std::array<int, deduction::kSquareCount> counts = deduction::AttackCounts(order);
    const bool fits = std::all_of(questions.begin(), questions.end(), [&](const auto& question) {
      // Dereferenced unchecked, as is the piece index below: questions given here must have a
      // readable square and, for a placement, a readable piece.
      const int square = *SquareIndex(question.square);
      if (question.answer == Answer::kCount) {
        return counts[static_cast<std::size_t>(square)] == question.count;
      }
      const bool there = order[static_cast<std::size_t>(*PieceIndex(question.piece))] == square;
      // A missed piece must stand elsewhere; any other placement answer requires it on the square.
      return there == (question.answer != Answer::kMissed);
    });
    if (fits) ++fitting;
  } while (std::next_permutation(order.begin(), order.end()));
  return fitting;
}

TEST(BoardAnalysis, WithTheMarksShownEachCountIsTheEnumeratedOne) {
  const std::vector<QuestionRecord> questions = {
      Asked(1, 36),       Placed(2, 0, 39), Asked(3, 13),      Placed(4, 3, 48),
      Placed(5, 0, 48),   Asked(6, 62),     Placed(7, 1, 39),  Placed(8, 2, 0),
  };
  BoardAnalysis board(1, true, kPieceNames);
  // Five pieces on five marked squares, 5 * 4 * 3 * 2 * 1, before anything is asked.
  EXPECT_EQ(board.Fitting(), 120U);
  std::vector<QuestionRecord> asked;
  for (const QuestionRecord& question : questions) {
    SCOPED_TRACE(question.number);
    // Read before Learn, which changes what Fitting returns.
    const deduction::Arrangements before = board.Fitting();
    asked.push_back(question);
    const Step& step = board.Learn(question);
    EXPECT_EQ(step.before, before);
    EXPECT_EQ(step.after, Enumerated(asked));
    EXPECT_LE(step.after, step.before);
    EXPECT_GE(step.after, 1U);  // the true arrangement always fits
    EXPECT_EQ(board.Fitting(), step.after);
  }
  EXPECT_EQ(board.Steps().size(), questions.size());
  // The outcome stays empty until End, even though the questions are already recorded.
  EXPECT_FALSE(board.Solved().has_value());
  board.End(true, 8);
  EXPECT_EQ(board.Solved(), true);
  EXPECT_EQ(board.Questions(), 8);
}

struct LessonCase {
  const char* name;
  std::vector<QuestionRecord> before;  // asked first
  QuestionRecord question;
  Lesson lesson;
};

// A lesson depends on what was known before, so each case first replays its earlier questions on a
// new board. Finding the last piece counts as learnt although four finds had already left one
// arrangement: kLearnt doesn't promise a smaller count.
TEST(BoardAnalysis, MarksTheQuestionsThatTaughtNothing) {
  const std::vector<LessonCase> cases = {
      {"a square asked first", {}, Asked(1, 36), Lesson::kLearnt},
      {"a square asked again", {Asked(1, 36)}, Asked(2, 36), Lesson::kCertain},
      {"a placement off the marks", {}, Placed(1, 0, 36), Lesson::kRuledOut},
      {"a placement where another piece was found", {Placed(1, 0, 48)}, Placed(2, 3, 48),
       Lesson::kRuledOut},
      {"a miss on a marked square", {}, Placed(1, 0, 39), Lesson::kLearnt},
      {"a piece found where it was certain",
       {Placed(1, 0, 48), Placed(2, 1, 39), Placed(3, 2, 0), Placed(4, 3, 50)},
       Placed(5, 4, 5),
       Lesson::kLearnt},
      {"a piece placed again", {Placed(1, 0, 48)}, {2, Answer::kAgain, 'R', "a2", 0},
       Lesson::kAgain},
      {"a placement without a square", {}, {1, Answer::kCancelled, 'R', "", 0},
       Lesson::kCancelled},
      {"a square that does not exist", {}, {1, Answer::kCount, 0, "j9", 1}, Lesson::kUnreadable},
      {"a piece that does not exist", {}, {1, Answer::kMissed, 'P', "a2", 0},
       Lesson::kUnreadable},
  };
  for (const LessonCase& test : cases) {
    SCOPED_TRACE(test.name);
    BoardAnalysis board(1, true, kPieceNames);
    for (const QuestionRecord& question : test.before) board.Learn(question);
    const deduction::Arrangements before = board.Fitting();
    const Step& step = board.Learn(test.question);
    EXPECT_EQ(step.lesson, test.lesson);
    // Any other lesson must leave the count alone. A learnt one may lower it, as a rook missed on
    // h4 does from 120 to 96, or keep it.
    if (test.lesson != Lesson::kLearnt) {
      EXPECT_EQ(step.after, before);
    }
  }
}

// Without marks the pieces may stand on any five different squares, and it matters which piece
// stands where: 914,941,440 ways. Finding the bishop divides this by 64, to 14,295,960.
TEST(BoardAnalysis, WithThePiecesHiddenEveryArrangementFitsAtFirst) {
  BoardAnalysis board(2, false, kPieceNames);
  EXPECT_EQ(board.Fitting(), 64ULL * 63 * 62 * 61 * 60);
  // A piece found leaves the other four on the other 63 squares.
  EXPECT_EQ(board.Learn(Placed(1, 2, 0)).after, 63ULL * 62 * 61 * 60);
  // The bishop stands on a8: nothing else can.
  const Step& ruledOut = board.Learn(Placed(2, 4, 0));
  // The king's miss on the bishop's square is already implied, so the count stays.
  EXPECT_EQ(ruledOut.lesson, Lesson::kRuledOut);
  EXPECT_EQ(ruledOut.after, 63ULL * 62 * 61 * 60);
}

TEST(Names, SquaresPiecesCountsQuestionsAndAnswers) {
  EXPECT_EQ(SquareIndex("a8"), 0);
  EXPECT_EQ(SquareIndex("h8"), 7);
  EXPECT_EQ(SquareIndex("a1"), 56);
  EXPECT_EQ(SquareIndex("h1"), 63);
  EXPECT_EQ(SquareIndex("e4"), 36);
  // Wrong lengths, a file past h, ranks 9 and 0, a capital file letter and swapped characters:
  // none may be read as a square.
  for (const char* bad : {"", "e", "e44", "i4", "e9", "e0", "E4", "4e"}) {
    EXPECT_EQ(SquareIndex(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(PieceIndex('R'), 0);
  EXPECT_EQ(PieceIndex('K'), 4);
  EXPECT_EQ(PieceIndex('P'), std::nullopt);
  EXPECT_EQ(PieceIndex(0), std::nullopt);

  EXPECT_EQ(Grouped(0), "0");
  EXPECT_EQ(Grouped(999), "999");
  EXPECT_EQ(Grouped(1000), "1,000");
  EXPECT_EQ(Grouped(914941440), "914,941,440");

  // Each record is paired with its question text and answer text. A count question shows just the
  // square, a placement puts the piece letter first, and a missing square becomes "-".
  const std::vector<std::pair<QuestionRecord, std::pair<std::string, std::string>>> texts = {
      {{1, Answer::kCount, 0, "e4", 3}, {"e4", "3"}},
      {{1, Answer::kFound, 'Q', "d5", 0}, {"Q d5", "found"}},
      {{1, Answer::kMissed, 'N', "a1", 0}, {"N a1", "missed"}},
      {{1, Answer::kAgain, 'K', "h8", 0}, {"K h8", "again"}},
      {{1, Answer::kCancelled, 'B', "", 0}, {"B -", "none"}},
  };
  for (const auto& [question, text] : texts) {
    EXPECT_EQ(AskedText(question), text.first);
    EXPECT_EQ(AnswerText(question), text.second);
  }
}

}  // namespace
}  // namespace sleuth::coach
