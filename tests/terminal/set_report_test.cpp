/*
 * Follows a recorded set to what the player is told about it. MarkedSet builds the record that
 * most tests start from and then alter: ReportOfSet grades its questions, RetryOfSet picks the
 * point to practise from, and HeadedReport renders the graded set as a table or as JSON. ChosenSet
 * finds a set in a list by id or by game and mode, and NoSetChosen words the message for when it
 * finds none. A set without a total counts as unfinished throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "json/json.h"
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
  // The squares of rook, knight, bishop, queen and king in that order. The found answers below
  // agree with the first four, which leaves f8 to the king, although no question places it.
  board.pieces = "a2 h4 a8 c2 f8";
  // Each entry holds a number, the answer, a piece letter, a square and a count. A count question
  // has 0 for its piece, a placement has 0 for its count, and the cancelled one has an empty
  // square. Question 5 repeats question 2 on purpose, to get the answer for a placement already
  // found.
  board.questions = {
      {1, Answer::kCount, 0, "e4", 2},    {2, Answer::kFound, 'R', "a2", 0},
      {3, Answer::kMissed, 'N', "b2", 0}, {4, Answer::kCancelled, 'Q', "", 0},
      {5, Answer::kAgain, 'R', "a2", 0},  {6, Answer::kFound, 'B', "a8", 0},
      {7, Answer::kFound, 'N', "h4", 0},  {8, Answer::kFound, 'Q', "c2", 0},
  };
  board.solved = true;
  // Agrees with the eight entries above, the cancelled one included.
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
  // Squares are reported with a capital file letter, after the piece letter if there is one; a
  // dash stands for the square that was never given.
  const std::vector<std::string> asked = {"E4",   "R A2", "N B2", "Q -",
                                          "R A2", "B A8", "N H4", "Q C2"};
  const std::vector<std::string> answers = {"2",     "found", "missed", "cancelled",
                                            "again", "found", "found",  "found"};
  for (std::size_t index = 0; index < asked.size(); ++index) {
    EXPECT_EQ(board.questionReports[index].asked, asked[index]);
    EXPECT_EQ(board.questionReports[index].answer, answers[index]);
  }
  // With the five squares shown, only the order of the pieces on them is open: 5 x 4 x 3 x 2 x 1 =
  // 120 arrangements before the first question.
  EXPECT_EQ(board.questionReports[0].before, 120U);
  // b2 is not among the five shown squares, so the miss was certain before the knight was tried
  // there.
  EXPECT_TRUE(board.questionReports[2].ruledOut);
  // The rook had already been found on a2 by question 2.
  EXPECT_TRUE(board.questionReports[4].certain);
  // With rook, bishop, knight and queen found, one square is left for the king, hence a single
  // arrangement.
  EXPECT_EQ(board.questionReports.back().after, 1U);
  EXPECT_EQ(report.total, 8);
}

// The retry starts from the question that lost most: here among those that
// taught nothing the costliest, with every answer before it on the board.
TEST(RetryOfSet, StartsFromTheCostliestQuestionWithTheAnswersBefore) {
  const SetRecord set = MarkedSet(1, 8);
  // The expected question is worked out from the report, so the test does not depend on a fixed
  // question number.
  const report::SetReport report = ReportOfSet(set, {true, false, false});
  const std::optional<report::Costliest> costliest = report::CostliestQuestion(report);
  ASSERT_TRUE(costliest.has_value());
  const report::BoardReport& board = report.boards[costliest->board];
  for (const report::QuestionReport& question : board.questionReports) {
    // Questions graded as needed are exempt, as they may lose more bits without being chosen.
    if (question.grade != report::Grade::kNeeded) {
      EXPECT_LE(question.lossBits, board.questionReports[costliest->question].lossBits);
    }
  }
  const std::optional<Practice> practice = RetryOfSet(set);
  ASSERT_TRUE(practice.has_value());
  EXPECT_EQ(practice->board, 1);
  EXPECT_TRUE(practice->piecesShown);
  EXPECT_EQ(practice->pieces, PiecesNamed("a2 h4 a8 c2 f8"));
  const int from = board.questionReports[costliest->question].number;
  // Question numbers start at 1, so a retry from question 4 would have three answers before it.
  ASSERT_EQ(practice->before.size(), static_cast<std::size_t>(from - 1));
  // E4 asked, then the placements as recorded, the empty one with no square.
  const std::vector<std::pair<std::optional<Piece>, std::optional<Square>>> recorded = {
      {std::nullopt, SquareNamed("e4")}, {kRook, SquareNamed("a2")},
      {kKnight, SquareNamed("b2")},      {kQueen, std::nullopt},
      {kRook, SquareNamed("a2")},        {kBishop, SquareNamed("a8")},
      {kKnight, SquareNamed("h4")}};
  // The list holds all seven questions that can come before the eighth, and only as many as the
  // practice has are compared. Should it have more, at() throws instead of reading past the end.
  for (std::size_t at = 0; at < practice->before.size(); ++at) {
    EXPECT_EQ(practice->before[at].piece, recorded.at(at).first) << at;
    EXPECT_EQ(practice->before[at].square, recorded.at(at).second) << at;
  }
  // A set with no graded question has nothing to retry.
  SetRecord empty = set;
  empty.boards[0].questions.clear();
  EXPECT_FALSE(RetryOfSet(empty).has_value());
}

// The last finished set of the game asked, in the mode asked; or the set of
// an id, finished or not.
TEST(ChosenSet, TakesTheLatestOfTheGameAndModeAskedOrTheSetOfAnId) {
  std::vector<SetRecord> sets = {MarkedSet(7, 30), MarkedSet(1, 25), MarkedSet(7, 28),
                                 MarkedSet(1, std::nullopt), MarkedSet(42, 40)};
  sets[4].piecesShown = false;
  for (std::size_t index = 0; index < sets.size(); ++index) {
    // The ids run from 11 to 15, so an id cannot pass for an index: 13 is the set at index 2, and
    // 16 belongs to none.
    sets[index].id = static_cast<std::int64_t>(index) + 11;
  }
  struct Case {
    SetChoice choice;
    std::optional<std::size_t> index;
  };
  // A choice holds an id, a game number as typed and a mode; an empty or unset part does not
  // narrow the search. Game 1 gives index 1, because the later set at index 3 has no total. "007"
  // is matched by its value, so it finds game 7, and of indexes 0 and 2 the later one.
  const std::vector<Case> cases = {
      {{std::nullopt, "", std::nullopt}, 4},
      {{std::nullopt, "1", std::nullopt}, 1},
      {{std::nullopt, "7", std::nullopt}, 2},
      {{std::nullopt, "007", std::nullopt}, 2},
      {{std::nullopt, "3", std::nullopt}, std::nullopt},
      {{std::nullopt, "42", true}, std::nullopt},  // 42 was played hidden only
      {{std::nullopt, "42", false}, 4},
      {{std::nullopt, "", true}, 2},
      {{std::nullopt, "7", false}, std::nullopt},
      {{11, "", std::nullopt}, 0},
      {{13, "", std::nullopt}, 2},
      {{14, "", std::nullopt}, 3},  // left unfinished: reported as far as it went
      {{16, "", std::nullopt}, std::nullopt},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.choice.gameNumber + " " + std::to_string(entry.choice.id.value_or(0)));
    EXPECT_EQ(ChosenSet(sets, entry.choice), entry.index);
  }
  EXPECT_EQ(ChosenSet({}, {}), std::nullopt);
}

// Where no set is chosen the message names what was asked for, as typed.
TEST(NoSetChosen, NamesTheIdOrTheGameAndModeAskedFor) {
  struct Case {
    SetChoice choice;
    const char* message;
  };
  // The message for an id says "no set" rather than "no finished set", because an id would have
  // found an unfinished one too.
  const std::vector<Case> cases = {
      {{std::nullopt, "", std::nullopt}, "no finished set in the record"},
      {{std::nullopt, "77", std::nullopt}, "no finished set of game 77 in the record"},
      {{std::nullopt, "007", false},
       "no finished set of game 007 with the pieces hidden in the record"},
      {{std::nullopt, "", true}, "no finished set with the pieces shown in the record"},
      {{4, "", std::nullopt}, "no set 4 in the record"},
  };
  for (const Case& entry : cases) EXPECT_EQ(NoSetChosen(entry.choice), entry.message);
}

TEST(HeadedReport, SaysWhichSetItIsAndHowFarAnUnfinishedOneWent) {
  // Fixes the time zone, so that 09:05 UTC in the record reads 09:05 in the heading on any
  // machine.
  setenv("TZ", "UTC0", 1);
  SetRecord numbered = MarkedSet(1, 8);
  numbered.id = 4;
  numbered.seed = 1;
  numbered.playedAt = "2027-01-02T09:05:00Z";
  const std::string table = HeadedReport(numbered, SetKind::kNumbered, false);
  EXPECT_EQ(table.substr(0, table.find('\n')),
            "Set 4: #1, pieces shown, began 2027-01-02 09:05, total 8, 1 of 5 boards solved");
  EXPECT_NE(table.find("Board 1: solved in 8"), std::string::npos) << table;

  // A daily set has no game number: the 0 here comes out as null under "game" in the JSON below.
  SetRecord left = MarkedSet(0, std::nullopt);
  left.id = 9;
  left.daily = "2027-01-02";
  left.playedAt = "2027-01-02T23:59:00Z";
  // A board that is not marked as solved, with one question: this is what makes the heading say
  // that the set was left during board 2.
  BoardRecord second;
  second.board = 2;
  second.pieces = "b3 d7 d8 c8 a1";
  second.questions = {{1, Answer::kCount, 0, "e4", 1}};
  left.boards.push_back(second);
  const std::string daily = HeadedReport(left, SetKind::kPractice, false);
  // A heading longer than the terminal's 80 columns is broken at a blank.
  std::string heading = daily.substr(0, daily.find("\n\n"));
  // Walks the lines of the heading. The last one has no line feed, so min turns npos into the
  // size, and the next start then lies past the end and stops the loop.
  for (std::size_t line = 0, end = 0; line < heading.size(); line = end + 1) {
    end = std::min(heading.find('\n', line), heading.size());
    EXPECT_LE(end - line, 80U) << heading.substr(line, end - line);
  }
  EXPECT_NE(heading.find('\n'), std::string::npos) << heading;
  // Turns the breaks back into blanks, so the wording is checked without fixing where the heading
  // is broken.
  std::replace(heading.begin(), heading.end(), '\n', ' ');
  EXPECT_EQ(heading,
            "Set 9: daily 2027-01-02 (day 11), practice, pieces shown, began 2027-01-02 23:59, "
            "unfinished: left during board 2 after 1 question, 8 so far");
  EXPECT_NE(daily.find("Set: total 8"), std::string::npos) << daily;
  EXPECT_NE(daily.find("Board 1: solved in 8"), std::string::npos) << daily;
  // The board it was left during, as far as it went: its question graded,
  // no score or penalty, its par kept out of the set's.
  const std::size_t board2 = daily.find("Board 2: left after 1, par ");
  ASSERT_NE(board2, std::string::npos) << daily;
  // The search starts at board 2, because board 1 also opened with E4 and its row could match
  // instead.
  EXPECT_NE(daily.find("\n  1  E4 ", board2), std::string::npos) << daily;
  const report::SetReport report = ReportOfSet(left);
  ASSERT_EQ(report.boards.size(), 2U);
  EXPECT_TRUE(report.boards[1].left);
  EXPECT_FALSE(report.boards[0].left);
  EXPECT_EQ(report.boards[1].score, 1);
  ASSERT_EQ(report.boards[1].questionReports.size(), 1U);
  EXPECT_TRUE(report.boards[1].questionReports[0].rated);
  EXPECT_GT(report.boards[1].par, 0);
  EXPECT_EQ(report.par, report.boards[0].par);

  // The same set as above, now told as played on its day rather than as practice, and parsed back
  // to check the fields by value.
  const std::optional<json::Value> parsed = json::Parse(HeadedReport(left, SetKind::kDaily, true));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->Find("set")->number, 9);
  EXPECT_EQ(parsed->Find("kind")->text, "daily");
  EXPECT_EQ(parsed->Find("daily")->text, "2027-01-02");
  EXPECT_EQ(parsed->Find("game")->type, json::Value::Type::kNull);
  EXPECT_FALSE(parsed->Find("finished")->boolean);
  // Only board 1 ended, so the total so far is its 8, without the question asked on board 2.
  EXPECT_EQ(parsed->Find("boardsEnded")->number, 1);
  EXPECT_EQ(parsed->Find("totalSoFar")->number, 8);
  // Checked first, since the lines below follow this pointer and index into its items.
  ASSERT_NE(parsed->Find("boards"), nullptr);
  ASSERT_EQ(parsed->Find("boards")->items.size(), 2U);
  EXPECT_FALSE(parsed->Find("boards")->items[0].Find("left")->boolean);
  EXPECT_TRUE(parsed->Find("boards")->items[1].Find("left")->boolean);
  unsetenv("TZ");
}

}  // namespace
}  // namespace sleuth
