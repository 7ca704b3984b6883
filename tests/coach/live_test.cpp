/*
 * Drives a LiveCoach by hand through sets, boards and questions and compares its panel text at the
 * points where it should change. A set is begun first, then a board; questions are appended to it
 * and the board is ended, and beginning the next board drops the steps of the last. With the
 * squares of the five pieces known, the count starts at 5! = 120 and can shrink as answers come
 * in.
 */
#include "coach/live.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sleuth::coach {
namespace {

void ExpectFits(const std::vector<std::string>& lines) {
  EXPECT_LE(lines.size(), static_cast<std::size_t>(kPanelRows));
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), static_cast<std::size_t>(kPanelColumns)) << line;
  }
}

SetRecord Shown() {
  SetRecord set;
  set.piecesShown = true;
  return set;
}

TEST(LiveCoach, CountsAfterEveryAnswerAndNamesTheBoardsEnd) {
  LiveCoach coach;
  EXPECT_EQ(coach.PanelLines(), WaitingLines());
  coach.BeginSet(Shown());
  coach.BeginBoard(1, "a2 h4 a8 c2 f8");
  EXPECT_EQ(coach.PanelLines().at(0), "Coach: board 1");
  EXPECT_EQ(coach.PanelLines().at(1), "Arrangements that fit: 120");
  coach.AppendQuestion(1, {1, Answer::kCount, 0, "e4", 2});
  std::vector<std::string> lines = coach.PanelLines();
  EXPECT_EQ(lines.at(1), "Arrangements that fit: 36");
  EXPECT_EQ(lines.back(), "  1 e4    2               36");
  // The 36 arrangements still left already give 2 at e4, so the same question removes none of them
  // and its step is marked certain.
  coach.AppendQuestion(1, {2, Answer::kCount, 0, "e4", 2});
  EXPECT_EQ(coach.PanelLines().back(), "  2 e4    2               36 certain");
  coach.EndBoard(1, true, 2);
  EXPECT_EQ(coach.PanelLines().at(0), "Coach: board 1, solved in 2");
  ExpectFits(coach.PanelLines());

  coach.BeginBoard(2, "b3 d7 d8 c8 g1");
  EXPECT_EQ(coach.PanelLines().at(0), "Coach: board 2");
  EXPECT_EQ(coach.PanelLines().size(), 4U);  // no steps of the board before
  // No question was appended to this board, so the 20 in the heading comes from the argument, not
  // from counting steps.
  coach.EndBoard(2, false, 20);
  EXPECT_EQ(coach.PanelLines().at(0), "Coach: board 2, given up after 20");
}

TEST(LiveCoach, ALongBoardShowsItsLatestQuestionsWithinTheRows) {
  LiveCoach coach;
  coach.BeginSet(Shown());
  coach.BeginBoard(1, "a2 h4 a8 c2 f8");
  const int asked = 30;
  for (int number = 1; number <= asked; ++number) {
    coach.AppendQuestion(1, {number, Answer::kMissed, 'N', "e4", 0});
  }
  const std::vector<std::string> lines = coach.PanelLines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPanelRows));
  ExpectFits(lines);
  // Four heading lines, this line and 20 steps fill the 25 rows, so 30 - 20 = 10 questions are
  // folded away.
  EXPECT_EQ(lines.at(4), "... 10 before");
  EXPECT_EQ(lines.at(5).substr(0, 3), " 11");
  EXPECT_EQ(lines.back().substr(0, 3), " 30");
}

TEST(LiveCoach, WhileCountingTheLastCountGivesWay) {
  std::vector<std::string> lines = CountingLines({"Coach: board 1", "x", "", "y"});
  EXPECT_EQ(lines.at(1), "Arrangements that fit: Counting...");
  EXPECT_EQ(lines.at(3), "y");
  EXPECT_EQ(CountingLines({}).size(), 2U);
}

}  // namespace
}  // namespace sleuth::coach
