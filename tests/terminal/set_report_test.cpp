/*
 * Checks how a recorded set becomes a report and how one set is picked from several. MarkedSet
 * builds a set with one solved board and eight questions; the first test follows them through
 * ReportOfSet, and the second varies only the game number and the total. A set without a total
 * counts as unfinished.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/set_report.h"

namespace sleuth {
namespace {

// Game 1's first board as the record keeps it, with the marks shown.
SetRecord MarkedSet(double gameNumber, std::optional<int> total) {
  SetRecord set;
  set.gameNumber = gameNumber;
  set.piecesShown = true;
  BoardRecord board;
  board.board = 1;
  board.pieces = "a2 h4 a8 c2 f8";
  // The first entry asks about a square alone, so its piece letter is 0 and its answer is the
  // count 2. The cancelled one has no square and is reported as "Q -".
  board.questions = {
      {1, Answer::kCount, 0, "e4", 2},    {2, Answer::kFound, 'R', "a2", 0},
      {3, Answer::kMissed, 'N', "b2", 0}, {4, Answer::kCancelled, 'Q', "", 0},
      {5, Answer::kAgain, 'R', "a2", 0},  {6, Answer::kFound, 'B', "a8", 0},
      {7, Answer::kFound, 'N', "h4", 0},  {8, Answer::kFound, 'Q', "c2", 0},
  };
  board.solved = true;
  board.questionCount = 8;
  set.boards.push_back(board);
  set.total = total;
  return set;
}

TEST(ReportOfSet, TellsTheRecordedQuestionsToTheReport) {
  const report::SetReport report = ReportOfSet(MarkedSet(1, 8), {true, false});
  ASSERT_EQ(report.boards.size(), 1U);
  const report::BoardReport& board = report.boards[0];
  EXPECT_TRUE(board.solved);
  ASSERT_EQ(board.questionReports.size(), 8U);
  const std::vector<std::string> asked = {"E4",   "R A2", "N B2", "Q -",
                                          "R A2", "B A8", "N H4", "Q C2"};
  const std::vector<std::string> answers = {"2",     "found", "missed", "cancelled",
                                            "again", "found", "found",  "found"};
  for (std::size_t index = 0; index < asked.size(); ++index) {
    EXPECT_EQ(board.questionReports[index].asked, asked[index]);
    EXPECT_EQ(board.questionReports[index].answer, answers[index]);
  }
  // Five different pieces on five shown squares can stand in 5! = 120 ways.
  EXPECT_EQ(board.questionReports[0].before, 120U);
  // b2 is not among the board's squares, so no knight could be there.
  EXPECT_TRUE(board.questionReports[2].ruledOut);
  // The second question had already found the rook on a2.
  EXPECT_TRUE(board.questionReports[4].certain);
  // With four pieces found, the fifth has one square left.
  EXPECT_EQ(board.questionReports.back().after, 1U);
  EXPECT_EQ(report.total, 8);
}

TEST(LastFinishedSet, TakesTheLatestFinishedOfTheGameAsked) {
  const std::vector<SetRecord> sets = {MarkedSet(7, 30), MarkedSet(1, 25), MarkedSet(7, 28),
                                       MarkedSet(1, std::nullopt)};
  ASSERT_TRUE(LastFinishedSet(sets, "").has_value());
  // Place in the list decides, not the total: 28 comes after 30. The unfinished set at the end is
  // passed over.
  EXPECT_EQ(LastFinishedSet(sets, "")->total, 28);
  EXPECT_EQ(LastFinishedSet(sets, "1")->total, 25);
  EXPECT_EQ(LastFinishedSet(sets, "7")->total, 28);
  EXPECT_FALSE(LastFinishedSet(sets, "3").has_value());
  EXPECT_FALSE(LastFinishedSet({MarkedSet(1, std::nullopt)}, "").has_value());
}

}  // namespace
}  // namespace sleuth
