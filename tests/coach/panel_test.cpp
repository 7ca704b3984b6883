#include "coach/panel.h"

#include "attacks/attacks.h"

#include "report/readable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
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

// Whether a row names a grade.
bool Graded(const std::string& row) {
  for (int grade = 0; grade <= static_cast<int>(report::Grade::kNeeded); ++grade) {
    const std::string name(report::NameOfGrade(static_cast<report::Grade>(grade)));
    if (row.find(std::string(" ").append(name).append(" ")) != std::string::npos) return true;
  }
  return false;
}

// Tells both the panel and a report of its own.
struct Told {
  CoachPanelLines panel;
  report::ReportBuilder report;
  // The handler is a pointer to a member of GameObserver, so the call is dispatched virtually and
  // one argument serves both observers, which must derive from that class.
  template <typename Event>
  void Tell(void (GameObserver::*handler)(const Event&), const Event& event) {
    (panel.*handler)(event);
    (report.*handler)(event);
  }
};

// A board of game 1 with the pieces shown, the knight tried on E4 `times`
// times in vain.
void BeginMissingTheKnight(CoachPanelLines& panel, int times) {
  SetBegan set;
  set.piecesShown = true;
  panel.OnSetBegan(set);
  panel.OnBoardBegan(BoardBegan{1, kPieces});
  for (int number = 1; number <= times; ++number) {
    panel.OnPlacementTried(
        PlacementTried{1, kKnight, Square{4, 4}, PlacementOutcome::kMissed, number});
  }
}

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
  // Where each piece may still stand comes next, apart from the count:
  // here the marked squares E4 allows.
  EXPECT_EQ(lines.at(3), "Rook    ...");
  told.panel.WorkAhead();
  told.report.AdvanceSquares();
  lines = told.panel.Lines();
  const deduction::Bitboard rook = told.report.Current().questionReports.at(0).squaresLeft[0];
  EXPECT_GE(deduction::CountOf(rook), 2);
  EXPECT_EQ(lines.at(3), "Rook    " + report::SquaresLeftWords(rook, false));
  // Then the question's grade, once the best question before it is known.
  EXPECT_FALSE(Graded(lines.at(9)));
  EXPECT_TRUE(WorkAheadUntil(
      told.panel, [](const std::vector<std::string>& now) { return Graded(now.at(9)); }));
  while (told.report.RatingsPending()) told.report.AdvanceRatings();
  lines = told.panel.Lines();
  EXPECT_EQ(lines.at(8).rfind("#  asked   grade", 0), 0U) << lines.at(8);
  const std::string grade(report::NameOfGrade(told.report.Current().questionReports.at(0).grade));
  EXPECT_EQ(lines.at(9).substr(0, 11 + grade.size()), "1  E4 = 2  " + grade);
  EXPECT_EQ(lines.at(9).substr(lines.at(9).size() - 2), "36");
  // The best next question comes apart from the count.
  EXPECT_EQ(lines.at(2), "");
  EXPECT_TRUE(told.panel.WorkPending());
  EXPECT_TRUE(WorkAheadUntil(
      told.panel, [](const std::vector<std::string>& now) { return !now.at(2).empty(); }));
  const std::string best = told.panel.Lines().at(2);
  // Then the board's par, ahead of its end, a share of its search at a time.
  EXPECT_TRUE(told.panel.WorkPending());
  for (int share = 0; share < 1000 && told.panel.WorkPending(); ++share) told.panel.WorkAhead();
  EXPECT_FALSE(told.panel.WorkPending());
  EXPECT_EQ(told.panel.Lines().at(2), best);
  told.Tell(&GameObserver::OnPlacementTried,
            PlacementTried{1, kRook, Square{6, 0}, PlacementOutcome::kFound, 2});
  EXPECT_TRUE(told.panel.WorkPending());
  EXPECT_EQ(told.panel.Lines().at(2), "");
  told.Tell(&GameObserver::OnPlacementTried,
            PlacementTried{1, kQueen, std::nullopt, PlacementOutcome::kCancelled, 3});
  EXPECT_TRUE(WorkAheadUntil(told.panel, [](const std::vector<std::string>& now) {
    return now.at(11).find("Blunder") != std::string::npos;
  }));
  lines = told.panel.Lines();
  EXPECT_EQ(lines.at(3), "Rook    found on a2");
  EXPECT_EQ(lines.at(10).substr(0, 14), "2  R A2 found ");
  EXPECT_EQ(lines.at(11).substr(0, 25), "3  Q - none    Blunder   ");
  ExpectFits(lines);

  told.Tell(&GameObserver::OnBoardEnded, BoardEnded{1, false, 3});
  lines = told.panel.Lines();
  ExpectFits(lines);
  // A copy: the set's end below adds a board to the report.
  const report::BoardReport board = told.report.report().boards.at(0);
  std::array<char, 16> par{};
  std::snprintf(par.data(), par.size(), "%.1f", board.par);
  EXPECT_EQ(lines.at(0), "Coach: board 1, given up after 3");
  EXPECT_EQ(lines.at(1), "Score 23, par " + std::string(par.data()) + "           8 B....K..");
  // The pieces where they stood, beside the board's figures.
  EXPECT_EQ(lines.at(5).substr(28), "4 .......N");
  EXPECT_EQ(lines.at(7).substr(28), "2 R.Q.....");
  EXPECT_EQ(lines.at(9).substr(28), "  abcdefgh");
  EXPECT_EQ(lines.at(3).rfind("Accuracy ", 0), 0U) << lines.at(3);
  EXPECT_EQ(lines.at(4).rfind("Luck " + report::Bits(board.luckBits, true) + " bits: the", 0), 0U)
      << lines.at(4);
  ASSERT_EQ(lines.size(), 11U + 3U);
  EXPECT_EQ(lines.at(10), "#  asked       grade    lost  best");
  for (std::size_t index = 0; index < 3; ++index) {
    const report::QuestionReport& question = board.questionReports[index];
    const std::string& line = lines[11 + index];
    EXPECT_EQ(line.substr(0, 15), (index == 0   ? "1  E4 = 2      "
                                   : index == 1 ? "2  R A2 found  "
                                                : "3  Q - none    "));
    EXPECT_NE(line.find(std::string(report::NameOfGrade(question.grade)) + " "), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - question.best.size()), question.best) << line;
  }
  // The best question found after the first answer is the one the report
  // names at the second.
  EXPECT_EQ(best, "Best now: " + board.questionReports[1].best + ", " +
                      report::Expected(board.questionReports[1].bestExpectedLeft) + " left");
  EXPECT_FALSE(told.panel.WorkPending());  // not after the board's end
  // The cancelled placement taught nothing: a blunder.
  EXPECT_NE(lines[13].find("Blunder"), std::string::npos);
  // Unlimited, the pieces are in words too.
  const std::vector<std::string> all = told.panel.AllLines();
  EXPECT_EQ(all.at(10), "Pieces: rook a2, knight h4, bishop a8,");
  EXPECT_EQ(all.at(11), "queen c2, king f8.");

  // Given up, the board's report stays until the next board's first
  // question; then nothing of it is left.
  told.Tell(&GameObserver::OnBoardBegan, BoardBegan{2, kPieces});
  EXPECT_EQ(told.panel.Lines().at(0), "Coach: board 1, given up after 3");
  told.Tell(&GameObserver::OnSquareAsked, SquareAsked{2, Square{4, 4}, 2, 1});
  lines = told.panel.Lines();
  EXPECT_EQ(lines.at(0), "Coach: board 2");
  EXPECT_EQ(lines.size(), 10U);  // nothing of the board before

  // A set's end keeps its par for the share line.
  EXPECT_TRUE(told.panel.SetPars().empty());
  told.Tell(&GameObserver::OnSetEnded, SetEnded{23});
  ASSERT_EQ(told.panel.SetPars().size(), 1U);
  EXPECT_EQ(told.panel.SetPars()[0], told.report.report().par);
  EXPECT_EQ(told.panel.SetPars()[0], board.par);
}

// However long the board, the panel shows the latest questions that fit
// and how many came before, and the whole panel all of them.
// When a piece becomes certain, or a placement is tried where the answers
// had ruled it out, the panel shows why once the work ahead has found it,
// in the plain report's words wrapped to the panel, a note standing in
// meanwhile; the count comes first, at the answer.
TEST(CoachPanelLines, ShowsTheReasonForACertaintyOnceWorkedOut) {
  struct Case {
    const char* name;
    bool piecesShown;
    std::vector<PlacementTried> placements;
    const char* starts;                  // the reason shown
    std::optional<SquareAsked> asked{};  // after the placements
  };
  const std::vector<Case> cases = {
      {"a miss leaves the queen and the king one square each",
       true,
       {{1, kRook, Square{6, 0}, PlacementOutcome::kFound, 1},
        {1, kKnight, Square{4, 7}, PlacementOutcome::kFound, 2},
        {1, kBishop, Square{0, 0}, PlacementOutcome::kFound, 3},
        {1, kQueen, Square{0, 5}, PlacementOutcome::kMissed, 4}},
       "After question 4 the queen could only be on c2"},
      {"the knight tried where the rook was found",
       false,
       {{1, kRook, Square{6, 0}, PlacementOutcome::kFound, 1},
        {1, kKnight, Square{6, 0}, PlacementOutcome::kMissed, 2}},
       "The knight could not be on a2"},
      {"a count only the queen on c2 makes",
       true,
       {{1, kRook, Square{6, 0}, PlacementOutcome::kFound, 1},
        {1, kKnight, Square{4, 7}, PlacementOutcome::kFound, 2},
        {1, kBishop, Square{0, 0}, PlacementOutcome::kFound, 3}},
       "After question 4 the queen could only be on c2",
       SquareAsked{1, {4, 2}, 1, 4}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Told told;
    SetBegan set;
    set.piecesShown = test.piecesShown;
    told.Tell(&GameObserver::OnSetBegan, set);
    told.Tell(&GameObserver::OnBoardBegan, BoardBegan{1, kPieces});
    for (const PlacementTried& placement : test.placements)
      told.Tell(&GameObserver::OnPlacementTried, placement);
    if (test.asked) told.Tell(&GameObserver::OnSquareAsked, *test.asked);
    const auto noted = [](const std::vector<std::string>& lines) {
      return std::find(lines.begin(), lines.end(), "Working out why...") != lines.end();
    };
    // After the squares each piece may stand on.
    EXPECT_FALSE(noted(told.panel.Lines()));
    ASSERT_TRUE(WorkAheadUntil(told.panel, noted));
    ASSERT_TRUE(WorkAheadUntil(
        told.panel, [&](const std::vector<std::string>& lines) { return !noted(lines); }));
    told.report.AdvanceSquares();
    const std::vector<report::ReasonReport>& reasons =
        told.report.Current().questionReports.back().reasons;
    ASSERT_FALSE(reasons.empty());
    EXPECT_EQ(reasons.front().words.rfind(test.starts, 0), 0U) << reasons.front().words;
    // Each whole, nothing cut off, every answer it cites ("c4 = 1") on one
    // line: in the panel of 25 rows the first, and how many more there
    // are; in the page's, which scrolls, all.
    const auto expectShown = [](const std::vector<std::string>& lines, const std::string& words) {
      const auto first = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return words.rfind(line, 0) == 0;
      });
      ASSERT_NE(first, lines.end()) << words;
      std::string joined;
      for (auto line = first; line != lines.end() && joined.size() < words.size(); ++line) {
        EXPECT_LE(line->size(), static_cast<std::size_t>(kPanelColumns)) << *line;
        EXPECT_NE(line->back(), '=') << *line;
        EXPECT_NE(line->front(), '=') << *line;
        joined += (joined.empty() ? "" : " ") + *line;
      }
      EXPECT_EQ(joined, words);
    };
    const std::vector<std::string> lines = told.panel.Lines();
    ExpectFits(lines);
    expectShown(lines, reasons.front().words);
    const std::string more = "(" + std::to_string(reasons.size() - 1) + " more in the report)";
    EXPECT_EQ(std::find(lines.begin(), lines.end(), more) != lines.end(), reasons.size() > 1);
    const std::vector<std::string> all = told.panel.AllLines();
    for (const report::ReasonReport& reason : reasons) expectShown(all, reason.words);
  }
}

TEST(CoachPanelLines, ALongBoardShowsItsLatestQuestionsWithinTheRows) {
  for (const int questions : {30, 1000}) {
    SCOPED_TRACE(questions);
    CoachPanelLines panel;
    BeginMissingTheKnight(panel, questions);
    // A question's number as the column of the latest ones shows it.
    const auto numbered = [questions](int number) {
      const std::string text = std::to_string(number);
      return std::string(std::to_string(questions).size() - text.size(), ' ') + text + " ";
    };
    // Below the heading of the questions (after the pieces, and the note
    // that the reasons are being worked out), as many as fit.
    const auto heading = [](const std::vector<std::string>& lines) {
      return static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(),
                                                   [](const std::string& line) {
                                                     return line.find("asked") != std::string::npos;
                                                   }) -
                                      lines.begin());
    };
    const std::vector<std::string> lines = panel.Lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPanelRows));
    ExpectFits(lines);
    const std::size_t at = heading(lines);
    ASSERT_EQ(at, 9U);
    EXPECT_EQ(lines.at(8), "Working out why...");
    const int shown = kPanelRows - static_cast<int>(at) - 2;
    EXPECT_EQ(lines.at(at + 1), "... " + std::to_string(questions - shown) + " before");
    EXPECT_EQ(lines.at(at + 2).substr(0, numbered(1).size()), numbered(questions - shown + 1));
    EXPECT_EQ(lines.back().substr(0, numbered(1).size()), numbered(questions));
    const std::vector<std::string> all = panel.AllLines();
    EXPECT_EQ(all.size(), heading(all) + 1 + static_cast<std::size_t>(questions));
  }
}

// At a long board's end the questions worth a second look come first,
// whatever their place, and a note says how many more there were.
TEST(CoachPanelLines, ALongBoardsReportShowsTheFlaggedQuestionsFirst) {
  CoachPanelLines panel;
  SetBegan set;
  set.piecesShown = true;
  panel.OnSetBegan(set);
  panel.OnBoardBegan(BoardBegan{1, kPieces});
  // The rook placed on its square over and over: a guess that found it,
  // then again each time, which teaches nothing; all of them flagged, and
  // the count before them, graded Good, left out.
  panel.OnSquareAsked(SquareAsked{1, {4, 4}, 2, 1});
  for (int number = 2; number <= 27; ++number) {
    panel.OnPlacementTried(
        PlacementTried{1, kRook, Square{6, 0},
                       number == 2 ? PlacementOutcome::kFound : PlacementOutcome::kAgain, number});
  }
  panel.OnBoardEnded(BoardEnded{1, false, 27});
  const std::vector<std::string> lines = panel.Lines();
  ExpectFits(lines);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPanelRows));
  std::vector<std::string> flagged;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(flagged),
               [](const std::string& line) { return line.find("Blunder") != std::string::npos; });
  EXPECT_EQ(flagged.size(), lines.size() - 12U);  // every question row shown is flagged
  EXPECT_EQ(flagged.front().substr(0, 3), " 2 ");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind(" 1 ", 0) == 0; }),
            0);
  EXPECT_EQ(lines.back().rfind("... ", 0), 0U) << lines.back();
}

// Why a placement was ruled out names no question: it stands while that
// question is the latest and goes with the next answer; why a piece became
// certain, which names its question, stays, and is shown again then.
// Game 1's first board begun with the marks shown.
void BeginMarkedBoard(Told& told) {
  SetBegan set;
  set.piecesShown = true;
  told.Tell(&GameObserver::OnSetBegan, set);
  told.Tell(&GameObserver::OnBoardBegan, BoardBegan{1, kPieces});
}

// All the work ahead there is, done.
void WorkAll(CoachPanelLines& panel) {
  while (panel.WorkPending()) panel.WorkAhead();
}

TEST(CoachPanelLines, AReasonForARuledOutPlacementGoesWithTheNextAnswer) {
  Told told;
  BeginMarkedBoard(told);
  const auto says = [&told](const std::string& words) {
    const std::vector<std::string> lines = told.panel.AllLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&words](const std::string& line) { return line.rfind(words, 0) == 0; });
  };
  const auto workAhead = [&told] { WorkAll(told.panel); };
  int number = 0;
  const auto place = [&](Piece piece, Square square, PlacementOutcome outcome) {
    told.Tell(&GameObserver::OnPlacementTried, PlacementTried{1, piece, square, outcome, ++number});
    workAhead();
  };
  place(kRook, Square{6, 0}, PlacementOutcome::kFound);
  place(kKnight, Square{6, 0}, PlacementOutcome::kMissed);
  EXPECT_TRUE(says("The knight could not be on a2"))
      << ::testing::PrintToString(told.panel.AllLines());
  told.Tell(&GameObserver::OnSquareAsked, SquareAsked{1, {4, 4}, 2, ++number});
  workAhead();
  EXPECT_FALSE(says("The knight could not be on a2"))
      << ::testing::PrintToString(told.panel.AllLines());
  place(kKnight, Square{4, 7}, PlacementOutcome::kFound);
  place(kBishop, Square{0, 0}, PlacementOutcome::kFound);
  const std::string certain = "After question " + std::to_string(number) + " the queen could only";
  EXPECT_TRUE(says(certain)) << certain << ::testing::PrintToString(told.panel.AllLines());
  place(kQueen, Square{0, 5}, PlacementOutcome::kMissed);
  EXPECT_TRUE(says("The queen could not be on f8"))
      << ::testing::PrintToString(told.panel.AllLines());
  EXPECT_FALSE(says(certain)) << ::testing::PrintToString(told.panel.AllLines());
  told.Tell(&GameObserver::OnSquareAsked, SquareAsked{1, {3, 3}, 0, ++number});
  workAhead();
  EXPECT_FALSE(says("The queen could not be on f8"))
      << ::testing::PrintToString(told.panel.AllLines());
  EXPECT_TRUE(says(certain)) << certain << ::testing::PrintToString(told.panel.AllLines());
}

// Whether a table row shows its question whole: its number first, its
// grade, and `last` as its last cell.
bool RowIsWhole(const std::string& row, const report::QuestionReport& question,
                const std::string& last) {
  const std::string number = std::to_string(question.number) + " ";
  const std::string grade = " " + std::string(report::NameOfGrade(question.grade)) + " ";
  return row.find_first_not_of(' ') == row.find(number) && row.find(grade) != std::string::npos &&
         row.size() > last.size() && row.substr(row.size() - last.size() - 1) == " " + last;
}

// A long board with every kind of wide cell: two-figure numbers, a missed
// placement, an Inaccuracy, placements as the best question and counts in
// the hundreds. Every row of the tables in play and at the board's end
// keeps every cell whole within the panel's width.
TEST(CoachPanelLines, EveryCellOfALongBoardsTablesIsWhole) {
  Told told;
  BeginMarkedBoard(told);
  const Grid<int> counts = CountAttacks(kPieces);
  int number = 0;
  const auto workAhead = [&told] { WorkAll(told.panel); };
  const auto expectLatestWhole = [&told] {
    const std::vector<std::string> lines = told.panel.Lines();
    const report::QuestionReport& latest = told.panel.Report().Current().questionReports.back();
    EXPECT_TRUE(RowIsWhole(lines.back(), latest, report::Grouped(latest.after))) << lines.back();
  };
  told.Tell(&GameObserver::OnPlacementTried,
            PlacementTried{1, kRook, Square{7, 1}, PlacementOutcome::kMissed, ++number});
  workAhead();
  expectLatestWhole();
  for (const Square square :
       {Square{5, 1}, Square{4, 2}, Square{3, 3}, Square{2, 4}, Square{1, 5}, Square{2, 6},
        Square{3, 7}, Square{5, 6}, Square{6, 5}, Square{7, 4}, Square{6, 3}}) {
    told.Tell(&GameObserver::OnSquareAsked, SquareAsked{1, square, At(counts, square), ++number});
    workAhead();
    expectLatestWhole();
  }
  for (const Piece piece : {kRook, kKnight, kBishop, kQueen}) {
    told.Tell(&GameObserver::OnPlacementTried, PlacementTried{1, piece, kPieces[IndexOf(piece)],
                                                              PlacementOutcome::kFound, ++number});
    if (piece == kQueen) break;
    workAhead();
    expectLatestWhole();
  }
  told.Tell(&GameObserver::OnBoardEnded, BoardEnded{1, true, number});
  const report::BoardReport& board = told.panel.Report().report().boards.at(0);
  ASSERT_EQ(board.questionReports.size(), static_cast<std::size_t>(number));
  std::set<std::string> grades;
  for (const report::QuestionReport& question : board.questionReports)
    grades.insert(std::string(report::NameOfGrade(question.grade)));
  // The widest grade is among them, so the case meets the widest table.
  ASSERT_TRUE(grades.contains("Inaccuracy")) << ::testing::PrintToString(grades);
  ExpectFits(told.panel.Lines());
  for (const std::vector<std::string>& lines : {told.panel.Lines(), told.panel.AllLines()}) {
    std::ptrdiff_t whole = 0;
    for (const report::QuestionReport& question : board.questionReports) {
      whole += std::count_if(lines.begin(), lines.end(), [&question](const std::string& line) {
        return RowIsWhole(line, question, question.best);
      });
    }
    // The question rows: those after the table's head, but a note of the
    // rows left out.
    const auto head = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find_first_not_of(' ') == line.find("# ");
    });
    ASSERT_NE(head, lines.end());
    const auto shown = std::count_if(
        head + 1, lines.end(), [](const std::string& line) { return line.rfind("... ", 0) != 0; });
    EXPECT_GT(whole, 0);
    EXPECT_EQ(whole, shown) << ::testing::PrintToString(lines);
  }
  // The limited panel had to leave some out.
  EXPECT_GT(told.panel.AllLines().size(), told.panel.Lines().size());
}

// A board given up before any question ends with its figures and where the
// pieces stood, and no table of questions, whether the rows are limited or
// the panel scrolls.
TEST(CoachPanelLines, ABoardGivenUpAtOnceHasNoTableOfQuestions) {
  CoachPanelLines panel;
  SetBegan set;
  set.piecesShown = false;
  panel.OnSetBegan(set);
  panel.OnBoardBegan(BoardBegan{1, kPieces});
  panel.OnBoardEnded(BoardEnded{1, false, 0});
  for (const std::vector<std::string>& lines : {panel.Lines(), panel.AllLines()}) {
    ExpectFits(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Coach: board 1, given up after 0");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("No question to grade") != std::string::npos;
    }));
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("asked") != std::string::npos;
    })) << lines.back();
  }
}

// A board given up is followed by the next at once, its pieces unseen on
// the console: its report stays in the panel, under a line saying the next
// board has begun, until that board's first question. A board solved was
// shown at its end (the console waits for Enter), and gives way at once.
TEST(CoachPanelLines, ABoardGivenUpKeepsItsReportUntilTheNextBoardsFirstQuestion) {
  for (const bool solved : {false, true}) {
    SCOPED_TRACE(solved);
    CoachPanelLines panel;
    constexpr int kAsked = 30;
    BeginMissingTheKnight(panel, kAsked);
    panel.OnBoardEnded(BoardEnded{1, solved, kAsked});
    panel.OnBoardBegan(BoardBegan{2, kPieces});
    EXPECT_EQ(panel.ShowsGivenUp(), !solved);
    for (const std::vector<std::string>& lines : {panel.Lines(), panel.AllLines()}) {
      ASSERT_GE(lines.size(), 2U);
      if (solved) {
        EXPECT_EQ(lines.front(), "Coach: board 2");
        continue;
      }
      EXPECT_EQ(lines.at(0), "Coach: board 1, given up after 30");
      EXPECT_EQ(lines.at(1), "Board 2 has begun: ask a question.");
      // Where the pieces stood: the rook on A2, the knight on H4.
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.ends_with("2 R.Q.....");
      }));
    }
    ExpectFits(panel.Lines());
    const std::uint64_t before = panel.Changes();
    panel.OnSquareAsked(SquareAsked{2, Square{4, 4}, 2, 1});
    EXPECT_NE(panel.Changes(), before);
    EXPECT_FALSE(panel.ShowsGivenUp());
    EXPECT_EQ(panel.Lines().front(), "Coach: board 2");
  }
}

// A recorded set's report fits the panel's width: each board's report as
// the panel shows it at the board's end, under "Board N", a board the set
// was left during with no score, then the set's figures.
TEST(CoachPanelLines, ASetsReportFitsThePanelsWidth) {
  report::ReportBuilder builder;
  SetBegan set;
  set.piecesShown = true;
  builder.OnSetBegan(set);
  builder.OnBoardBegan(BoardBegan{1, kPieces});
  int question = 0;
  for (const Piece piece : sleuth::kPieces) {
    builder.OnPlacementTried(
        PlacementTried{1, piece, kPieces[IndexOf(piece)], PlacementOutcome::kFound, ++question});
  }
  builder.OnBoardEnded(BoardEnded{1, true, question});
  builder.OnBoardBegan(BoardBegan{2, kPieces});
  builder.OnSquareAsked(SquareAsked{2, Square{4, 4}, 2, 1});
  builder.OnSetEnded(SetEnded{question});
  const std::vector<std::string> lines = SetReportLines(builder.report());
  for (const std::string& line : lines)
    EXPECT_LE(line.size(), static_cast<std::size_t>(kPanelColumns)) << line;
  const auto at = [&lines](const std::string& start) {
    return std::find_if(lines.begin(), lines.end(),
                        [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
  };
  ASSERT_NE(at("Board 1, solved in 5"), lines.end());
  ASSERT_NE(at("Board 2, left after 1"), lines.end());
  EXPECT_LT(at("Board 1, solved in 5"), at("Board 2, left after 1"));
  EXPECT_NE(at("Score 5, par "), lines.end());
  EXPECT_NE(at("Par "), lines.end());  // the board left
  EXPECT_NE(at("5  K F8 found"), lines.end());
  EXPECT_NE(at("1  E4 = 2"), lines.end());
  const auto total = at("Set: total 5, par ");
  ASSERT_NE(total, lines.end());
  ASSERT_NE(total + 1, lines.end());
  EXPECT_EQ((total + 1)->rfind("Accuracy ", 0), 0U) << *(total + 1);
}

// Once every piece is certain (the rook, knight and bishop found, C4's
// count telling the queen from the king), a fifth question teaches nothing
// and neither could the best: the board's table grades it a Blunder with no
// "0.0" beside it, where C4 has its loss in bits.
TEST(CoachPanelLines, AQuestionOnceEveryPieceIsCertainShowsNoBitsLost) {
  const Square c4{4, 2};
  const PlacementTried found[] = {{1, kRook, Square{6, 0}, PlacementOutcome::kFound, 1},
                                  {1, kKnight, Square{4, 7}, PlacementOutcome::kFound, 2},
                                  {1, kBishop, Square{0, 0}, PlacementOutcome::kFound, 3}};
  const int e4Count = At(CountAttacks(kPieces), Square{4, 4});
  const std::vector<std::pair<std::string, std::function<void(Told&)>>> fifths = {
      {"5  E4 = " + std::to_string(e4Count) + " ",
       [e4Count](Told& told) {
         told.Tell(&GameObserver::OnSquareAsked, SquareAsked{1, Square{4, 4}, e4Count, 5});
       }},
      {"5  K A2 missed ",
       [](Told& told) {
         told.Tell(&GameObserver::OnPlacementTried,
                   PlacementTried{1, kKing, Square{6, 0}, PlacementOutcome::kMissed, 5});
       }},
      {"5  Q - none ", [](Told& told) {
         told.Tell(&GameObserver::OnPlacementTried,
                   PlacementTried{1, kQueen, std::nullopt, PlacementOutcome::kCancelled, 5});
       }}};
  for (const auto& [heading, fifth] : fifths) {
    const std::string& row = heading;  // a name a lambda can capture
    Told told;
    SetBegan set;
    set.piecesShown = true;
    told.Tell(&GameObserver::OnSetBegan, set);
    told.Tell(&GameObserver::OnBoardBegan, BoardBegan{1, kPieces});
    for (const PlacementTried& placed : found) told.Tell(&GameObserver::OnPlacementTried, placed);
    told.Tell(&GameObserver::OnSquareAsked, SquareAsked{1, c4, At(CountAttacks(kPieces), c4), 4});
    fifth(told);
    told.Tell(&GameObserver::OnPlacementTried,
              PlacementTried{1, kQueen, Square{6, 2}, PlacementOutcome::kFound, 6});
    told.Tell(&GameObserver::OnBoardEnded, BoardEnded{1, true, 6});
    const std::vector<std::string> lines = told.panel.AllLines();
    ExpectFits(lines);
    const auto late = std::find_if(lines.begin(), lines.end(), [&row](const std::string& line) {
      return line.rfind(row, 0) == 0;
    });
    ASSERT_NE(late, lines.end()) << row;
    EXPECT_NE(late->find(" Blunder "), std::string::npos) << *late;
    EXPECT_EQ(late->find("0.0"), std::string::npos) << *late;
    const auto telling = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("4  C4 = ", 0) == 0;
    });
    ASSERT_NE(telling, lines.end()) << row;
    const report::QuestionReport& asked = told.report.report().boards.at(0).questionReports.at(3);
    EXPECT_NE(telling->find(" " + report::Bits(asked.lossBits) + " "), std::string::npos)
        << *telling;
  }
}

TEST(CoachPanelLines, WhileCountingTheLastCountGivesWay) {
  std::vector<std::string> lines = CountingLines({"Coach: board 1", "x", "", "y"});
  EXPECT_EQ(lines.at(1), "Arrangements that fit: counting...");
  EXPECT_EQ(lines.at(3), "y");
  EXPECT_EQ(CountingLines({}).size(), 2U);
}

// The panel's changes say when its lines may have changed: across a share
// of the work ahead that leaves them as they were, the lines are the same
// (the whole scrolling panel, the squares left as the page's reader reads
// them); most shares change nothing, and those that do are counted.
TEST(CoachPanelLines, ItsLinesChangeOnlyWhenItsChangesDo) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "marks shown" : "marks hidden");
    CoachPanelLines panel;
    SetBegan set;
    set.piecesShown = shown;
    panel.OnSetBegan(set);
    panel.OnBoardBegan(BoardBegan{1, kPieces});
    const auto seen = [&panel] {
      const std::vector<report::QuestionReport>& asked = panel.Report().Current().questionReports;
      return std::make_tuple(panel.AllLines(), panel.Report().SquaresPending(),
                             asked.empty() ? std::array<deduction::Bitboard, kPieceCount>{}
                                           : asked.back().squaresLeft);
    };
    int still = 0;
    int changed = 0;
    const auto workAhead = [&] {
      while (panel.WorkPending()) {
        const std::uint64_t before = panel.Changes();
        const auto lines = seen();
        panel.WorkAhead();
        if (panel.Changes() == before) {
          EXPECT_EQ(seen(), lines);
          ++still;
        } else if (seen() != lines) {
          ++changed;
        }
      }
    };
    const std::uint64_t begun = panel.Changes();
    panel.OnSquareAsked(SquareAsked{1, {4, 4}, At(CountAttacks(kPieces), Square{4, 4}), 1});
    EXPECT_NE(panel.Changes(), begun);
    workAhead();
    panel.OnSquareAsked(SquareAsked{1, {3, 3}, At(CountAttacks(kPieces), Square{3, 3}), 2});
    panel.OnPlacementTried(PlacementTried{1, kRook, Square{6, 0}, PlacementOutcome::kFound, 3});
    workAhead();
    panel.OnPlacementTried(PlacementTried{1, kKing, Square{6, 0}, PlacementOutcome::kMissed, 4});
    workAhead();
    EXPECT_GT(still, changed);
    EXPECT_GE(changed, 4);  // squares left, grades, the best question, a reason
  }
}

}  // namespace
}  // namespace sleuth::coach
