#include "coach/panel.h"

#include <gtest/gtest.h>

#include <cstdio>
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

// Game 1's first board: rook A2, knight H4, bishop A8, queen C2, king F8.
const PieceSquares kPieces = {{{6, 0}, {4, 7}, {0, 0}, {6, 2}, {0, 5}}};

// Works ahead a share at a time until `done` holds of the panel's lines or
// nothing is left to do; whether it held.
template <typename Done>
bool WorkAheadUntil(CoachPanelLines& panel, Done done) {
  for (int share = 0; share < 1000 && panel.WorkPending(); ++share) {
    if (done(panel.Lines())) return true;
    panel.WorkAhead();
  }
  return done(panel.Lines());
}

// Tells both the panel and a report of its own.
struct Told {
  CoachPanelLines panel;
  report::ReportBuilder report;
  template <typename Event>
  void Tell(void (GameObserver::*handler)(const Event&), const Event& event) {
    (panel.*handler)(event);
    (report.*handler)(event);
  }
};

TEST(CoachPanelLines, CountsAfterEveryAnswerThenShowsTheBoardsReport) {
  Told told;
  EXPECT_EQ(told.panel.Lines(), WaitingLines());
  SetBegan set;
  set.piecesShown = true;
  told.Tell(&GameObserver::OnSetBegan, set);
  told.Tell(&GameObserver::OnBoardBegan, BoardBegan{1, kPieces});
  std::vector<std::string> lines = told.panel.Lines();
  EXPECT_EQ(lines.at(0), "Coach: board 1");
  EXPECT_EQ(lines.at(1), "Arrangements that fit: 120");  // the five marks in any order
  told.Tell(&GameObserver::OnSquareAsked, SquareAsked{1, {4, 4}, 2, 1});
  lines = told.panel.Lines();
  EXPECT_EQ(lines.at(1), "Arrangements that fit: 36");
  EXPECT_EQ(lines.at(3), "  # asked answer       after");
  EXPECT_EQ(lines.at(4), "  1 E4    2               36");
  // The best next question comes apart from the count.
  EXPECT_EQ(lines.at(2), "");
  EXPECT_TRUE(told.panel.WorkPending());
  EXPECT_TRUE(WorkAheadUntil(told.panel, [](const std::vector<std::string>& now) {
    return now.at(2) != "";
  }));
  const std::string best = told.panel.Lines().at(2);
  // Then the board's par, ahead of its end.
  EXPECT_TRUE(told.panel.WorkPending());
  told.panel.WorkAhead();
  EXPECT_FALSE(told.panel.WorkPending());
  EXPECT_EQ(told.panel.Lines().at(2), best);
  told.Tell(&GameObserver::OnPlacementTried,
            PlacementTried{1, kRook, Square{6, 0}, PlacementOutcome::kFound, 2});
  EXPECT_TRUE(told.panel.WorkPending());
  EXPECT_EQ(told.panel.Lines().at(2), "");
  told.Tell(&GameObserver::OnPlacementTried,
            PlacementTried{1, kQueen, std::nullopt, PlacementOutcome::kCancelled, 3});
  lines = told.panel.Lines();
  EXPECT_EQ(lines.at(5), "  2 R A2  found            8");
  EXPECT_EQ(lines.at(6), "  3 Q -   none             8");
  ExpectFits(lines);

  told.Tell(&GameObserver::OnBoardEnded, BoardEnded{1, false, 3});
  lines = told.panel.Lines();
  ExpectFits(lines);
  const report::BoardReport& board = told.report.report().boards.at(0);
  std::array<char, 16> par{};
  std::snprintf(par.data(), par.size(), "%.1f", board.par);
  EXPECT_EQ(lines.at(0), "Coach: board 1, given up after 3");
  EXPECT_EQ(lines.at(1), "Score 23, par " + std::string(par.data()));
  ASSERT_EQ(lines.size(), 4U + 3U + 2U);
  for (std::size_t index = 0; index < 3; ++index) {
    const report::QuestionReport& question = board.questionReports[index];
    const std::string& line = lines[4 + index];
    EXPECT_EQ(line.substr(0, 10), (index == 0   ? "  1 E4    "
                                   : index == 1 ? "  2 R A2  "
                                                : "  3 Q -   "));
    EXPECT_NE(line.find(" " + question.best + " "), std::string::npos) << line;
  }
  // The best question found after the first answer is the one the report
  // names at the second.
  std::array<char, 16> bestLeft{};
  std::snprintf(bestLeft.data(), bestLeft.size(), "%.1f",
                board.questionReports[1].bestExpectedLeft);
  EXPECT_EQ(best, "Best now: " + board.questionReports[1].best + ", " + bestLeft.data() + " left");
  EXPECT_FALSE(told.panel.WorkPending());  // not after the board's end
  // The cancelled placement taught nothing, and says so.
  EXPECT_EQ(lines[6].at(17), '?');
  EXPECT_EQ(lines.back(), "? nothing learnt  x ruled out");

  told.Tell(&GameObserver::OnBoardBegan, BoardBegan{2, kPieces});
  lines = told.panel.Lines();
  EXPECT_EQ(lines.at(0), "Coach: board 2");
  EXPECT_EQ(lines.size(), 4U);  // nothing of the board before

  // A set's end keeps its par for the share line.
  EXPECT_TRUE(told.panel.SetPars().empty());
  told.Tell(&GameObserver::OnSetEnded, SetEnded{23});
  ASSERT_EQ(told.panel.SetPars().size(), 1U);
  EXPECT_EQ(told.panel.SetPars()[0], told.report.report().par);
  EXPECT_EQ(told.panel.SetPars()[0], board.par);
}

TEST(CoachPanelLines, ALongBoardShowsItsLatestQuestionsWithinTheRows) {
  CoachPanelLines panel;
  SetBegan set;
  set.piecesShown = true;
  panel.OnSetBegan(set);
  panel.OnBoardBegan(BoardBegan{1, kPieces});
  for (int number = 1; number <= 30; ++number) {
    panel.OnPlacementTried(
        PlacementTried{1, kKnight, Square{4, 4}, PlacementOutcome::kMissed, number});
  }
  const std::vector<std::string> lines = panel.Lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPanelRows));
  ExpectFits(lines);
  EXPECT_EQ(lines.at(4), "... 10 before");
  EXPECT_EQ(lines.at(5).substr(0, 3), " 11");
  EXPECT_EQ(lines.back().substr(0, 3), " 30");
}

TEST(CoachPanelLines, WhileCountingTheLastCountGivesWay) {
  std::vector<std::string> lines = CountingLines({"Coach: board 1", "x", "", "y"});
  EXPECT_EQ(lines.at(1), "Arrangements that fit: counting...");
  EXPECT_EQ(lines.at(3), "y");
  EXPECT_EQ(CountingLines({}).size(), 2U);
}

}  // namespace
}  // namespace sleuth::coach
