// The coach beside the console, and the report of a recorded set, as a
// player meets them: the program in tmux panes of 130, 100 and 80 columns,
// and --report run on a history written beforehand.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "random/random.h"
#include "record_sqlite/sqlite_record.h"
#include "support/boards.h"
#include "support/temporary_folder.h"
#include "terminal/set_report.h"
#include "tmux_pane.h"

namespace sleuth::e2e {
namespace {

const std::string kProgram = SLEUTH_PROGRAM;
constexpr int kPanelColumn = 82;
constexpr int kPanelWidth = 38;

class Coach : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is missing";
  }
};

// Columns `first` to `last` (from 1) of a row of the pane, as text.
std::string Columns(const TmuxPane& pane, int row, int first, int last) {
  const StyledScreen screen = pane.Styled();
  std::string text;
  const auto rowIndex = static_cast<std::size_t>(row - 1);
  for (int column = first; column <= last; ++column) {
    const auto columnIndex = static_cast<std::size_t>(column - 1);
    if (rowIndex < screen.size() && columnIndex < screen[rowIndex].size()) {
      text += screen[rowIndex][columnIndex].glyph;
    } else {
      text += ' ';
    }
  }
  return text;
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PanelRow(const TmuxPane& pane, int row) {
  return Trimmed(Columns(pane, row, kPanelColumn, 200));
}

// The console's 80 columns of every row.
std::vector<std::string> Console(const TmuxPane& pane) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(Columns(pane, row, 1, 80));
  return rows;
}

// Starts the program in the pane with these arguments, its record in the
// pane's folder.
void Start(const TmuxPane& pane, const std::string& arguments) {
  const std::string wrapper = pane.Folder() + "/sleuth";
  std::ofstream(wrapper) << "#!/bin/sh\nexec '" << kProgram << "' " << arguments << "\n";
  chmod(wrapper.c_str(), 0755);
  pane.RunProgram(wrapper, "XDG_STATE_HOME=" + pane.Folder() + "/state");
}

void Reply(const TmuxPane& pane, const std::string& text) {
  if (!text.empty()) pane.Type(text);
  pane.Press({"Enter"});
}

bool WaitForPanel(const TmuxPane& pane, int row, const std::string& text) {
  return TmuxPane::WaitUntil([&] { return PanelRow(pane, row) == text; });
}

// The count the panel shows now, once no answer is being counted.
std::string SettledCount(const TmuxPane& pane) {
  const std::regex counted("Arrangements that fit: ([0-9,]+)");
  std::smatch match;
  std::string row;
  TmuxPane::WaitUntil([&] {
    row = PanelRow(pane, 2);
    return std::regex_match(row, match, counted);
  });
  return std::regex_match(row, match, counted) ? std::string(match[1]) : row;
}

// Game 1 with the pieces shown: E4 asked, then the rook, knight, bishop and
// queen placed, which solves the first board.
const std::vector<std::pair<std::string, std::string>> kFirstBoard = {
    {"e4", ""}, {"R", "a2"}, {"N", "h4"}, {"B", "a8"}, {"Q", "c2"}};

// Plays the first board, waiting for each question's answer on the console,
// and gives the count the panel shows after each but the last when `panel`.
std::vector<std::string> PlayFirstBoard(const TmuxPane& pane, bool panel) {
  std::vector<std::string> counts;
  int question = 0;
  for (const auto& [reply, square] : kFirstBoard) {
    Reply(pane, reply);
    if (!square.empty()) {
      EXPECT_TRUE(pane.WaitForText("at position:")) << pane.Text();
      Reply(pane, square);
    }
    ++question;
    const std::string after =
        question < 5 ? "Question # " + std::to_string(question) : "Solved in 5 questions.";
    EXPECT_TRUE(pane.WaitForText(after)) << pane.Text();
    if (panel && question < 5) {
      counts.push_back(SettledCount(pane));
      // Where each piece may still stand, a row each, worked out after the
      // count; those placed are found.
      EXPECT_TRUE(TmuxPane::WaitUntil([&] {
        return PanelRow(pane, 4).find("...") == std::string::npos;
      })) << pane.Text();
      for (int piece = 0; piece < 5; ++piece) {
        const std::string row = PanelRow(pane, 4 + piece);
        const std::string name(kPieceInfo[static_cast<std::size_t>(piece)].name);
        EXPECT_EQ(row.rfind(name, 0), 0U) << row;
        EXPECT_EQ(row.find("found on") != std::string::npos, piece < question - 1) << row;
      }
    }
  }
  return counts;
}

std::string Upper(std::string name) {
  for (char& letter : name) letter = static_cast<char>(std::toupper(letter));
  return name;
}

std::string Lower(std::string name) {
  for (char& letter : name) letter = static_cast<char>(std::tolower(letter));
  return name;
}

std::string Grouped(const std::string& digits) {
  std::string grouped = digits;
  for (std::size_t at = grouped.size(); at > 3; at -= 3) grouped.insert(at - 3, 1, ',');
  return grouped;
}

TEST_F(Coach, BesideTheConsoleCountsEachAnswerAndReportsTheBoardAsRecorded) {
  const TmuxPane plain("xterm-256color", 130, 25);
  const TmuxPane coached("xterm-256color", 130, 25);
  Start(plain, "1");
  Start(coached, "--coach 1");
  for (const TmuxPane* pane : {&plain, &coached}) {
    ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
    Reply(*pane, "");
    ASSERT_TRUE(pane->WaitForText("Square or Piece:")) << pane->Text();
  }
  ASSERT_TRUE(WaitForPanel(coached, 1, "Coach: board 1")) << coached.Text();
  EXPECT_EQ(SettledCount(coached), "120");  // the five marked squares in any order
  EXPECT_TRUE(TmuxPane::WaitUntil([&] { return PanelRow(coached, 3).rfind("Best now: ", 0) == 0; }))
      << coached.Text();
  EXPECT_EQ(PanelRow(plain, 1), "");

  PlayFirstBoard(plain, false);
  const std::vector<std::string> counts = PlayFirstBoard(coached, true);
  // Each answer leaves fewer, down to the one arrangement once three are
  // found; the fourth placement ends the board and brings its report.
  ASSERT_EQ(counts.size(), 4U);
  EXPECT_EQ(counts.back(), "1");
  EXPECT_TRUE(WaitForPanel(coached, 1, "Coach: board 1, solved in 5")) << coached.Text();
  EXPECT_EQ(PanelRow(coached, 2).rfind("Score 5, par ", 0), 0U) << PanelRow(coached, 2);
  // Where the pieces stood, beside the board's figures.
  EXPECT_EQ(Columns(coached, 2, kPanelColumn + 28, kPanelColumn + 37), "8 B....K..");
  EXPECT_EQ(Columns(coached, 8, kPanelColumn + 28, kPanelColumn + 37), "2 R.Q.....");
  EXPECT_EQ(PanelRow(coached, 4).rfind("Accuracy ", 0), 0U) << PanelRow(coached, 4);
  EXPECT_EQ(PanelRow(coached, 5).rfind("Luck ", 0), 0U) << PanelRow(coached, 5);
  EXPECT_EQ(PanelRow(coached, 11).rfind("#  asked", 0), 0U) << coached.Text();
  EXPECT_EQ(PanelRow(coached, 12).rfind("1  E4 = 2  ", 0), 0U) << PanelRow(coached, 12);
  // The placement that solves the board, its square certain, is Needed.
  EXPECT_EQ(PanelRow(coached, 16).rfind("5  Q C2 found  Needed", 0), 0U) << PanelRow(coached, 16);

  // The console is the same cell for cell as without the coach, and the
  // column between them stays blank.
  EXPECT_EQ(Console(coached), Console(plain));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Columns(coached, row, 81, 81), " ") << row;

  for (const TmuxPane* pane : {&plain, &coached}) {
    Reply(*pane, "");
    ASSERT_TRUE(pane->WaitForText("Board # 2")) << pane->Text();
    ASSERT_TRUE(pane->WaitForText("Square or Piece:")) << pane->Text();
    Reply(*pane, "x");
    EXPECT_EQ(pane->WaitForExitStatus(), 0);
  }

  // The record of the board counts the same as the panel did live.
  SqliteRecord store(*HistoryPath((coached.Folder() + "/state").c_str(), nullptr),
                     SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = store.ReadSets();
  ASSERT_EQ(sets.size(), 1U) << store.Problem();
  const report::SetReport recorded = ReportOfSet(sets[0], report::ReportOptions{false, false});
  ASSERT_EQ(recorded.boards.size(), 1U);
  const std::vector<report::QuestionReport>& questions = recorded.boards[0].questionReports;
  std::vector<std::string> after(questions.size());
  std::transform(questions.begin(), questions.end(), after.begin(),
                 [](const report::QuestionReport& question) {
                   return Grouped(std::to_string(question.after));
                 });
  after.pop_back();
  EXPECT_EQ(after, counts);
}

// The panel's rows from column 82, joined by blanks as one text.
std::string PanelText(const TmuxPane& pane) {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += PanelRow(pane, row) + " ";
  return text;
}

// Game 1 with the pieces shown, played by keys beside the same game without
// the coach: the knight tried on the rook's square once the rook is found
// there, then the knight and the bishop found and the queen tried on the
// king's square, which leaves the queen and the king one square each. The
// panel says why after each, wrapped within its columns, while the console
// stays cell for cell as without it.
TEST_F(Coach, SaysWhyAPlacementWasRuledOutAndWhyAPieceBecameCertain) {
  const TmuxPane plain("xterm-256color", 130, 25);
  const TmuxPane coached("xterm-256color", 130, 25);
  Start(plain, "--no-record 1");
  Start(coached, "--coach --no-record 1");
  struct Step {
    const char* piece;
    const char* square;
    const char* why;  // what the panel then says, if anything
  };
  const std::vector<Step> steps = {
      {"R", "a2", nullptr},
      {"N", "a2", "The knight could not be on a2: the rook found on a2 rules it out."},
      {"N", "h4", nullptr},
      {"B", "a8", nullptr},
      {"Q", "f8",
       "After question 5 the queen could only be on c2, the only square left: the rook found on "
       "a2, the knight found on h4, the bishop found on a8 and no queen on f8 force it. (1 more "
       "in the report)"},
  };
  for (const TmuxPane* pane : {&plain, &coached}) {
    ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
    Reply(*pane, "");
    ASSERT_TRUE(pane->WaitForText("Square or Piece:")) << pane->Text();
  }
  int question = 0;
  for (const Step& step : steps) {
    ++question;
    for (const TmuxPane* pane : {&plain, &coached}) {
      Reply(*pane, step.piece);
      ASSERT_TRUE(pane->WaitForText("at position:")) << pane->Text();
      Reply(*pane, step.square);
      ASSERT_TRUE(pane->WaitForText("Question # " + std::to_string(question))) << pane->Text();
    }
    if (step.why == nullptr) continue;
    EXPECT_TRUE(TmuxPane::WaitUntil([&] {
      return PanelText(coached).find(step.why) != std::string::npos;
    })) << coached.Text();
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(Trimmed(Columns(coached, row, kPanelColumn + kPanelWidth, 130)), "") << row;
    EXPECT_EQ(Console(coached), Console(plain));
  }
  for (const TmuxPane* pane : {&plain, &coached}) {
    Reply(*pane, "x");
    EXPECT_EQ(pane->WaitForExitStatus(), 0);
  }
}

TEST_F(Coach, ANarrowerTerminalIsToldTheWidthNeeded) {
  struct Case {
    int columns;
    const char* panel;   // row 1 from column 82
    const char* errors;  // written once the terminal is given back
  };
  const std::string needed = "sleuth: the coach needs a terminal of 120 columns or more";
  for (const Case& test :
       {Case{110, "Coach: needs 120 columns", ""},
        Case{100, "", "sleuth: the coach needs a terminal of 120 columns or more"},
        Case{80, "", "sleuth: the coach needs a terminal of 120 columns or more"}}) {
    SCOPED_TRACE(test.columns);
    const TmuxPane pane("xterm-256color", test.columns, 25);
    Start(pane, "--coach --no-record 1");
    ASSERT_TRUE(pane.WaitForText("Show Pieces? (Y/n)")) << pane.Text();
    Reply(pane, "");
    ASSERT_TRUE(pane.WaitForText("Square or Piece:")) << pane.Text();
    EXPECT_TRUE(WaitForPanel(pane, 1, test.panel)) << pane.Text();
    EXPECT_EQ(pane.Text().find(needed), std::string::npos);
    Reply(pane, "x");
    EXPECT_EQ(pane.WaitForExitStatus(), 0);
    const std::string shown = pane.Text();
    EXPECT_EQ(shown.find(needed) != std::string::npos, std::string(test.errors) == needed) << shown;
  }
}

// A whole hidden set played by keys: on the first board a square asked, the
// rook placed where it stands, the knight tried on the rook's square (which
// the rook's placement had ruled out) and the other pieces placed; the
// other four boards given up. The report, as a table and as JSON, then
// grades each question, gives each board's accuracy and luck, says why the
// knight could not stand there and shows where every piece stood.
TEST_F(Coach, AHiddenSetPlayedByKeysIsReportedWithGradesReasonsAndPieces) {
  RandomState random;
  SeedRandom(random, 3);
  const std::vector<support::Placement> boards = support::PlaySet(random, 3);
  support::SquareNames first = boards.at(0).squares;
  for (std::string& square : first) square = Lower(square);
  const TmuxPane pane("xterm-256color", 80, 25);
  Start(pane, "3");
  ASSERT_TRUE(pane.WaitForText("Show Pieces? (Y/n)")) << pane.Text();
  Reply(pane, "n");
  ASSERT_TRUE(pane.WaitForText("Square or Piece:")) << pane.Text();
  const auto place = [&pane](const std::string& piece, const std::string& square, int question) {
    Reply(pane, piece);
    EXPECT_TRUE(pane.WaitForText("at position:")) << pane.Text();
    Reply(pane, square);
    EXPECT_TRUE(pane.WaitForText("Question # " + std::to_string(question))) << pane.Text();
  };
  Reply(pane, "e4");
  ASSERT_TRUE(pane.WaitForText("Question # 1")) << pane.Text();
  place("R", first[0], 2);
  place("N", first[0], 3);
  const char* const letters[] = {"N", "B", "Q"};
  for (int piece = 1; piece <= 3; ++piece)
    place(letters[piece - 1], first[static_cast<std::size_t>(piece)], 3 + piece);
  Reply(pane, "K");
  ASSERT_TRUE(pane.WaitForText("at position:")) << pane.Text();
  Reply(pane, first[4]);
  ASSERT_TRUE(pane.WaitForText("Solved in 7 questions.")) << pane.Text();
  for (int board = 2; board <= 5; ++board) {
    Reply(pane, "");
    ASSERT_TRUE(pane.WaitForText("Board # " + std::to_string(board))) << pane.Text();
    ASSERT_TRUE(pane.WaitForText("Square or Piece:")) << pane.Text();
    Reply(pane, "z");
  }
  ASSERT_TRUE(pane.WaitForText("Another round? (Y/n)")) << pane.Text();
  Reply(pane, "n");
  EXPECT_EQ(pane.WaitForExitStatus(), 0);

  const char* const stateHome = std::getenv("XDG_STATE_HOME");
  const std::string before = stateHome != nullptr ? stateHome : "";
  setenv("XDG_STATE_HOME", (pane.Folder() + "/state").c_str(), 1);
  const CommandResult table = RunCommand({kProgram, "--report"});
  const CommandResult json = RunCommand({kProgram, "--report", "--json"});
  if (stateHome != nullptr) {
    setenv("XDG_STATE_HOME", before.c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
  ASSERT_EQ(table.status, 0) << table.errors;
  const std::string& text = table.output;
  EXPECT_TRUE(std::regex_search(
      text, std::regex("\n  #  Asked  Answer +Before +After  Grade +Lost  Best\n")))
      << text;
  EXPECT_TRUE(std::regex_search(
      text, std::regex("\n  3  N " + Upper(first[0]) + " +missed +[0-9,]+ +[0-9,]+  Blunder ")))
      << text;
  EXPECT_NE(text.find("The knight could not be on " + first[0] + ": the rook found on " + first[0] +
                      " rules it out."),
            std::string::npos)
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\n  7  K " + Upper(first[4]) + " +found ")))
      << text;
  for (const support::Placement& board : boards) {
    support::SquareNames squares = board.squares;
    for (std::string& square : squares) square = Lower(square);
    EXPECT_NE(text.find("  Pieces: rook " + squares[0] + ", knight " + squares[1] + ", bishop " +
                        squares[2] + ", queen " + squares[3] + ", king " + squares[4] + "\n"),
              std::string::npos)
        << text;
  }
  EXPECT_TRUE(
      std::regex_search(text, std::regex("\n  Accuracy [0-9]+%; luck [+-]?[0-9]+\\.[0-9] bits, ")))
      << text;
  EXPECT_TRUE(std::regex_search(
      text, std::regex("\nSet: total 87, par [0-9.]+\n  Accuracy [0-9]+%; luck ")))
      << text;
  ASSERT_EQ(json.status, 0) << json.errors;
  for (const std::string& part :
       {std::string(R"("grade":"Blunder")"),
        std::string(R"("reasons":[{"piece":"knight","square":")") + first[0],
        std::string(R"("pieces":{"rook":")") + first[0], std::string(R"("accuracy":)"),
        std::string(R"("luckBits":)"),
        std::string(R"("squaresLeft":{"rook":{"count":1,"found":true,"squares":[")") + first[0]})
    EXPECT_NE(json.output.find(part), std::string::npos) << part << "\n" << json.output;
}

// A history of three sets: game 7 finished, game 8 finished after it, and
// game 7 begun again and left, each with a first question of its own (E4
// attacked by two, H1 and G1 by none). Their first board: rook A2, knight
// H4, bishop A8, queen C2, king F8.
void WriteHistory(const std::string& stateHome) {
  SqliteRecord store(*HistoryPath(stateHome.c_str(), nullptr), SqliteRecord::Access::kRecord);
  const auto playSet = [&](double game, const std::string& at, const std::string& first,
                           bool finish) {
    SetRecord set;
    set.playedAt = at;
    set.gameNumber = game;
    set.seed = game;
    set.name = std::to_string(static_cast<int>(game));
    set.piecesShown = true;
    store.BeginSet(set);
    store.BeginBoard(1, "a2 h4 a8 c2 f8");
    store.AppendQuestion(1, {1, Answer::kCount, 0, first, first == "e4" ? 2 : 0});
    store.AppendQuestion(1, {2, Answer::kFound, 'R', "a2", 0});
    if (!finish) return;
    // One board is enough here: a set's total is what makes it finished.
    store.EndBoard(1, true, 2);
    store.EndSet(2);
  };
  playSet(7, "2026-12-20T10:00:00Z", "e4", true);
  playSet(8, "2026-12-21T10:00:00Z", "h1", true);
  playSet(7, "2026-12-22T10:00:00Z", "g1", false);
  ASSERT_EQ(store.Problem(), "");
}

// Runs the program once with the record under `stateHome`, as a command.
CommandResult RunWithState(const std::string& stateHome,
                           const std::vector<std::string>& arguments) {
  const char* const stateBefore = std::getenv("XDG_STATE_HOME");
  const std::string before = stateBefore != nullptr ? stateBefore : "";
  setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
  std::vector<std::string> command{kProgram};
  command.insert(command.end(), arguments.begin(), arguments.end());
  CommandResult result = RunCommand(command);
  if (stateBefore != nullptr) {
    setenv("XDG_STATE_HOME", before.c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
  return result;
}

// --retry plays the last set's costliest question again beside the coach:
// the board with the answers before it, the player going on from there with
// each question graded; the practice is recorded as practice, its own set,
// and prints no share line.
TEST_F(Coach, RetryPractisesTheCostliestQuestionAndRecordsItAsPractice) {
  const TmuxPane pane("xterm-256color", 130, 25);
  WriteHistory(pane.Folder() + "/state");
  const auto readSets = [&pane] {
    SqliteRecord store(*HistoryPath((pane.Folder() + "/state").c_str(), nullptr),
                       SqliteRecord::Access::kRead);
    return store.ReadSets();
  };
  const std::vector<SetRecord> before = readSets();
  Start(pane, "--retry 7");
  // Game 7's set asked E4 (2), then placed the rook on A2 by a guess that
  // lost more: the practice starts from that guess, E4's count on the board.
  ASSERT_TRUE(pane.WaitForText("Square or Piece:")) << pane.Text();
  ASSERT_TRUE(WaitForPanel(pane, 1, "Coach: board 1")) << pane.Text();
  // E4's cell: rank 4 is row 11, file E columns 23 to 27.
  EXPECT_NE(Columns(pane, 11, 23, 27).find('2'), std::string::npos) << pane.Text();
  EXPECT_NE(pane.Text().find("Question # 1"), std::string::npos) << pane.Text();
  EXPECT_TRUE(TmuxPane::WaitUntil([&] { return PanelRow(pane, 10).rfind("1  E4 = 2  ", 0) == 0; }))
      << pane.Text();
  Reply(pane, "b4");
  EXPECT_TRUE(TmuxPane::WaitUntil([&] {
    const std::string row = PanelRow(pane, 11);
    return row.rfind("2  B4 = 0  ", 0) == 0 && row.find_first_of("BEGIMN", 11) != std::string::npos;
  })) << pane.Text();
  Reply(pane, "z");
  ASSERT_TRUE(WaitForPanel(pane, 1, "Coach: board 1, given up after 2")) << pane.Text();
  ASSERT_TRUE(pane.WaitForText("Press Enter to continue:")) << pane.Text();
  Reply(pane, "");
  EXPECT_EQ(pane.WaitForExitStatus(), 0);
  EXPECT_TRUE(pane.WaitForText(
      "Practice of board 1 from question 2: given up after 2 questions, 1 of them in practice "
      "(recorded as practice)"))
      << pane.Text();
  EXPECT_EQ(pane.Text().find("Sleuth #"), std::string::npos) << pane.Text();
  // The practice is a set of its own: board 1 alone, the answer before the
  // question practised and the two asked after it, ended as it was.
  const std::vector<SetRecord> after = readSets();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  const SetRecord& practice = after.back();
  ASSERT_TRUE(practice.practice.has_value());
  EXPECT_EQ(*practice.practice, (PracticeOf{1, 1, 2}));
  EXPECT_EQ(practice.gameNumber, 7);
  ASSERT_EQ(practice.boards.size(), 1U);
  const BoardRecord& board = practice.boards.front();
  EXPECT_EQ(board.pieces, "a2 h4 a8 c2 f8");
  EXPECT_EQ(board.solved, false);
  ASSERT_EQ(board.questions.size(), 2U);
  EXPECT_EQ(board.questions[0], (QuestionRecord{1, Answer::kCount, 0, "e4", 2}));
  EXPECT_EQ(board.questions[1], (QuestionRecord{2, Answer::kCount, 0, "b4", 0}));
  EXPECT_EQ(practice.total, 22);
  // --sets lists it as what it is.
  const CommandResult sets = RunWithState(pane.Folder() + "/state", {"--sets"});
  EXPECT_NE(sets.output.find("(practice of set 1, board 1 from question 2)"), std::string::npos)
      << sets.output;
}

// A practice killed in the middle of its board keeps every answer it
// showed, unfinished, beside the sets as they were; the next retry still
// plays the set, never the practice.
TEST_F(Coach, APracticeKilledOnItsBoardKeepsEveryAnswer) {
  const TmuxPane pane("xterm-256color", 130, 25);
  const std::string state = pane.Folder() + "/state";
  WriteHistory(state);
  const auto readSets = [&state] {
    SqliteRecord store(*HistoryPath(state.c_str(), nullptr), SqliteRecord::Access::kRead);
    return store.ReadSets();
  };
  const std::vector<SetRecord> before = readSets();
  Start(pane, "--retry 7");
  ASSERT_TRUE(pane.WaitForText("Square or Piece:")) << pane.Text();
  Reply(pane, "b4");
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return PanelRow(pane, 11).rfind("2  B4 = 0  ", 0) == 0; }))
      << pane.Text();
  const std::optional<int> pid = pane.ProgramPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(kill(*pid, SIGKILL), 0);
  EXPECT_EQ(pane.WaitForExitStatus(), 128 + SIGKILL);
  const std::vector<SetRecord> after = readSets();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  const SetRecord& practice = after.back();
  EXPECT_EQ(practice.practice, (PracticeOf{1, 1, 2}));
  EXPECT_FALSE(practice.total.has_value());
  ASSERT_EQ(practice.boards.size(), 1U);
  EXPECT_FALSE(practice.boards[0].solved.has_value());
  const std::vector<QuestionRecord> asked = {{1, Answer::kCount, 0, "e4", 2},
                                             {2, Answer::kCount, 0, "b4", 0}};
  EXPECT_EQ(practice.boards[0].questions, asked);
  const CommandResult sets = RunWithState(state, {"--sets"});
  EXPECT_NE(sets.output.find("(practice of set 1, board 1 from question 2, unfinished)"),
            std::string::npos)
      << sets.output;
  const CommandResult report = RunWithState(state, {"--report", "7"});
  EXPECT_EQ(report.output.rfind("Set 1: ", 0), 0U) << report.output;
}

// A shown set played by keys, then retried: the practice is in --sets and
// --sets --json, its report says what it is, and it is in no best of
// --scores, no figure of its mode and no share line.
TEST_F(Coach, APracticeAfterASetPlayedByKeysIsNoBestAndHasNoShareLine) {
  RandomState random;
  SeedRandom(random, 5);
  const std::vector<support::Placement> boards = support::PlaySet(random, 5);
  const TmuxPane game("xterm-256color", 80, 25);
  const std::string state = game.Folder() + "/state";
  Start(game, "5");
  ASSERT_TRUE(game.WaitForText("Show Pieces? (Y/n)")) << game.Text();
  Reply(game, "y");
  const char* const letters[] = {"R", "N", "B", "Q"};
  for (std::size_t board = 0; board < boards.size(); ++board) {
    if (board > 0) {
      Reply(game, "");
      ASSERT_TRUE(game.WaitForText("Board # " + std::to_string(board + 1))) << game.Text();
    }
    ASSERT_TRUE(game.WaitForText("Square or Piece:")) << game.Text();
    for (std::size_t piece = 0; piece < 4; ++piece) {
      Reply(game, letters[piece]);
      ASSERT_TRUE(game.WaitForText("at position:")) << game.Text();
      Reply(game, Lower(boards[board].squares[piece]));
      if (piece < 3) {
        ASSERT_TRUE(game.WaitForText("Question # " + std::to_string(piece + 1))) << game.Text();
      }
    }
    ASSERT_TRUE(game.WaitForText("Solved in 4 questions.")) << game.Text();
  }
  Reply(game, "");
  ASSERT_TRUE(game.WaitForText("Another round? (Y/n)")) << game.Text();
  Reply(game, "n");
  EXPECT_EQ(game.WaitForExitStatus(), 0);
  const std::string shareLine = "Sleuth #5 shown: 20 questions (4 4 4 4 4)";
  EXPECT_TRUE(game.WaitForText(shareLine)) << game.Text();
  const CommandResult scoresBefore = RunWithState(state, {"--scores", "--json"});
  ASSERT_EQ(scoresBefore.status, 0) << scoresBefore.errors;

  // The practice, in a terminal of its own with the same record.
  const TmuxPane retry("xterm-256color", 130, 25);
  const std::string wrapper = retry.Folder() + "/sleuth";
  std::ofstream(wrapper) << "#!/bin/sh\nexec '" << kProgram << "' --retry\n";
  chmod(wrapper.c_str(), 0755);
  retry.RunProgram(wrapper, "XDG_STATE_HOME=" + state);
  ASSERT_TRUE(retry.WaitForText("Square or Piece:")) << retry.Text();
  ASSERT_TRUE(TmuxPane::WaitUntil([&] {
    return PanelRow(retry, 1).rfind("Coach: board ", 0) == 0;
  })) << retry.Text();
  Reply(retry, "z");
  ASSERT_TRUE(retry.WaitForText("Press Enter to continue:")) << retry.Text();
  Reply(retry, "");
  EXPECT_EQ(retry.WaitForExitStatus(), 0);
  EXPECT_TRUE(retry.WaitForText("(recorded as practice)")) << retry.Text();
  EXPECT_EQ(retry.Text().find("Sleuth #"), std::string::npos) << retry.Text();

  const CommandResult sets = RunWithState(state, {"--sets"});
  ASSERT_EQ(sets.status, 0) << sets.errors;
  EXPECT_TRUE(std::regex_search(
      sets.output, std::regex("\n +2  [-0-9: ]+#5 +shown +2[0-9]  Z  \\(practice of set 1, board "
                              "[1-5] from question [1-4]\\)\n")))
      << sets.output;
  const CommandResult setsJson = RunWithState(state, {"--sets", "--json"});
  EXPECT_TRUE(std::regex_search(
      setsJson.output, std::regex(R"("id": 2, .*"practice": true, "practiceOf": \{"set": 1, )"
                                  R"("board": [1-5], "question": [1-4]\})")))
      << setsJson.output;
  const CommandResult report = RunWithState(state, {"--report", "--set", "2"});
  // The heading, broken within 80 columns, read as one line.
  std::string heading = report.output.substr(0, report.output.find("\n\n")) + "\n";
  std::replace(heading.begin(), heading.end() - 1, '\n', ' ');
  EXPECT_TRUE(std::regex_search(heading,
                                std::regex("^Set 2: #5, practice of set 1, board [1-5] from "
                                           "question [1-4], pieces shown, .*the board given up\n")))
      << report.output;
  // The scores are as they were before the practice: set 1 the best of
  // game 5, played once, the mode's sets and boards its alone.
  const CommandResult scores = RunWithState(state, {"--scores", "--json"});
  ASSERT_EQ(scores.status, 0) << scores.errors;
  const auto beforeLatest = scoresBefore.output.find("\"latest\"");
  EXPECT_EQ(scores.output.substr(0, scores.output.find("\"latest\"")),
            scoresBefore.output.substr(0, beforeLatest));
  EXPECT_NE(
      scores.output.find(
          R"({"game": 5, "pieces": "shown", "best": 20, "solved": 5, "bestId": 1, "played": 1})"),
      std::string::npos)
      << scores.output;
  // --report alone is still the last set played, not the practice.
  const CommandResult last = RunWithState(state, {"--report"});
  EXPECT_EQ(last.output.rfind("Set 1: #5, ", 0), 0U) << last.output;
}

// Question rows of a board's table in the plain report, by number: each
// with its grade and the words after it (where the pieces may stand, and
// any reason), joined as one text.
struct ReportedQuestion {
  // cppcheck-suppress unusedStructMember
  std::string grade;
  std::string notes;
};
std::map<int, ReportedQuestion> ReportedQuestions(const std::string& report) {
  const std::regex row(
      "^ +([0-9]+)  .*  (Best|Excellent|Good|Inaccuracy|Mistake|Blunder|Needed) .*");
  const std::regex note("^ {7}(\\S.*)$");
  std::map<int, ReportedQuestion> questions;
  int number = 0;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (line.rfind("Board 2:", 0) == 0) break;
    if (std::regex_match(line, match, row)) {
      number = std::stoi(match[1]);
      questions[number].grade = match[2];
    } else if (number != 0 && std::regex_match(line, match, note)) {
      questions[number].notes += std::string(match[1]) + " ";
    }
  }
  return questions;
}

// A long board of game 1 with the pieces hidden, played by keys at 130
// columns: the rook tried where it does not stand, then each time the
// question the panel names as the best now. After every answer the panel
// says where each piece not yet found may stand, as the plain report says
// it for that question; at the board's end more questions than fit, the
// flagged first among them in sight and a note that the rest are not.
TEST_F(Coach, ALongBoardShowsThePiecesAfterEveryAnswerAndItsFlaggedQuestionsAtTheEnd) {
  const TmuxPane pane("xterm-256color", 130, 25);
  Start(pane, "--coach 1");
  ASSERT_TRUE(pane.WaitForText("Show Pieces? (Y/n)")) << pane.Text();
  Reply(pane, "n");
  ASSERT_TRUE(pane.WaitForText("Square or Piece:")) << pane.Text();
  const std::vector<std::string> names = {"Rook", "Knight", "Bishop", "Queen", "King"};
  const std::regex bestNow("Best now: (([RNBQK]) )?([A-H][1-8]), .* left");
  // What the panel's rows 4 to 8 said after each answer but the last.
  std::vector<std::vector<std::string>> pieceRows;
  std::string piece = "R";
  std::string square = "b1";
  int number = 0;
  for (;;) {
    ++number;
    ASSERT_LT(number, 80) << pane.Text();
    ASSERT_TRUE(pane.WaitForText("Square or Piece:")) << pane.Text();
    Reply(pane, piece.empty() ? square : piece);
    if (!piece.empty()) {
      ASSERT_TRUE(pane.WaitForText("at position:")) << pane.Text();
      Reply(pane, square);
    }
    const std::string asked = "Question # " + std::to_string(number);
    const std::string solved = "Solved in " + std::to_string(number) + " questions.";
    ASSERT_TRUE(TmuxPane::WaitUntil([&] {
      const std::string text = pane.Text();
      return text.find(asked) != std::string::npos || text.find(solved) != std::string::npos;
    })) << pane.Text();
    if (pane.Text().find(solved) != std::string::npos) break;
    // The panel has taken this answer once its latest row is this
    // question's; then the squares are worked out once no row says "...",
    // and the best question once it is named.
    const std::regex latest(" *" + std::to_string(number) + "  .*");
    std::string bestRow;
    std::smatch best;
    ASSERT_TRUE(TmuxPane::WaitUntil([&] {
      int last = 25;
      while (last > 1 && PanelRow(pane, last).empty()) --last;
      if (!std::regex_match(PanelRow(pane, last), latest)) return false;
      for (int row = 4; row <= 8; ++row)
        if (PanelRow(pane, row).find("...") != std::string::npos) return false;
      bestRow = PanelRow(pane, 3);
      return std::regex_match(bestRow, best, bestNow);
    })) << pane.Text();
    piece = best[2];
    square = Lower(best[3]);
    std::vector<std::string> rows;
    for (int row = 4; row <= 8; ++row) rows.push_back(PanelRow(pane, row));
    pieceRows.push_back(rows);
  }
  const std::string title = "Coach: board 1, solved in " + std::to_string(number);
  ASSERT_TRUE(WaitForPanel(pane, 1, title)) << pane.Text();
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return PanelRow(pane, 25).rfind("... ", 0) == 0; }))
      << pane.Text();
  std::vector<std::string> shown;
  for (int row = 1; row <= 25; ++row) shown.push_back(PanelRow(pane, row));
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(Trimmed(Columns(pane, row, kPanelColumn + kPanelWidth, 130)), "") << row;
  Reply(pane, "");
  ASSERT_TRUE(pane.WaitForText("Board # 2")) << pane.Text();
  ASSERT_TRUE(pane.WaitForText("Square or Piece:")) << pane.Text();
  Reply(pane, "x");
  EXPECT_EQ(pane.WaitForExitStatus(), 0);

  const CommandResult report = RunWithState(pane.Folder() + "/state", {"--report", "--set", "1"});
  ASSERT_EQ(report.status, 0) << report.errors;
  const std::map<int, ReportedQuestion> reported = ReportedQuestions(report.output);
  ASSERT_EQ(reported.size(), static_cast<std::size_t>(number)) << report.output;
  for (std::size_t at = 0; at < pieceRows.size(); ++at) {
    const ReportedQuestion& question = reported.at(static_cast<int>(at) + 1);
    for (std::size_t kind = 0; kind < names.size(); ++kind) {
      SCOPED_TRACE("question " + std::to_string(at + 1) + ", " + names[kind]);
      const std::string& row = pieceRows[at][kind];
      ASSERT_EQ(row.rfind(names[kind], 0), 0U) << row;
      const std::string words = Trimmed(row.substr(8));
      const std::size_t said = question.notes.find(names[kind] + ": ");
      if (words.rfind("found on ", 0) == 0) {
        EXPECT_EQ(said, std::string::npos) << question.notes;
        continue;
      }
      ASSERT_NE(said, std::string::npos) << question.notes;
      const std::size_t from = said + names[kind].size() + 2;
      EXPECT_EQ(question.notes.substr(from, question.notes.find('.', from) - from), words);
    }
  }
  std::vector<int> flagged;
  for (const auto& [asked, question] : reported)
    if (question.grade == "Inaccuracy" || question.grade == "Mistake" ||
        question.grade == "Blunder")
      flagged.push_back(asked);
  ASSERT_FALSE(flagged.empty());
  EXPECT_EQ(flagged.front(), 1);  // the rook tried where it does not stand
  for (const int asked : flagged) {
    const std::regex row(" *" + std::to_string(asked) + "  .*  " + reported.at(asked).grade + ".*");
    EXPECT_TRUE(
        std::any_of(shown.begin(), shown.end(),
                    [&row](const std::string& line) { return std::regex_match(line, row); }))
        << asked << "\n"
        << ::testing::PrintToString(shown);
  }
  EXPECT_NE(shown.back().find("none flagged"), std::string::npos) << shown.back();
}

TEST(Report, OfTheLastSetFinishedOrOfAGameFromTheRecord) {
  const support::TemporaryFolder temporary("sleuth-report");
  const char* const folder = temporary.Path().c_str();
  WriteHistory(folder);
  const char* const stateHome = std::getenv("XDG_STATE_HOME");
  const std::string before = stateHome != nullptr ? stateHome : "";
  setenv("XDG_STATE_HOME", folder, 1);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* shown;  // on standard output, or on standard error on failure
    const char* absent;
  };
  const std::vector<Case> cases = {
      {{"--report"},
       0,
       "\n  1  H1     0          120     42  Inaccuracy   0.4  B4\n",
       "\n  1  E4 "},
      {{"--report", "7"},
       0,
       "\n  1  E4     2          120     36  Good      0.3  B4\n",
       "\n  1  H1 "},
      {{"--report", "8", "--json"}, 0, R"("asked":"H1")", R"("asked":"E4")"},
      {{"--report", "9"}, 1, "sleuth: no finished set of game 9 in the record\n", "Board"},
      {{"--report", "7", "--mode", "hidden"},
       1,
       "sleuth: no finished set of game 7 with the pieces hidden in the record\n",
       "Board"},
      {{"--report", "7", "--mode", "shown"}, 0, "\n  1  E4     2 ", "\n  1  H1 "},
      {{"--report", "--set", "2"}, 0, "\n  1  H1     0 ", "\n  1  E4 "},
      // The set left during its first board is reachable by its id.
      {{"--report", "--set", "3"}, 0, "unfinished: left during board 1 after 2 questions", "H1"},
      {{"--report", "--set", "4"}, 1, "sleuth: no set 4 in the record\n", "Board"},
  };
  for (const Case& test : cases) {
    std::vector<std::string> command{kProgram};
    command.insert(command.end(), test.arguments.begin(), test.arguments.end());
    SCOPED_TRACE(test.shown);
    const CommandResult result = RunCommand(command);
    EXPECT_EQ(result.status, test.status) << result.errors;
    std::string text = test.status == 0 ? result.output : result.errors;
    // The heading read as one line, however it was broken within 80 columns.
    if (test.status == 0 && text.rfind("Set ", 0) == 0)
      std::replace(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(text.find("\n\n")),
                   '\n', ' ');
    EXPECT_NE(text.find(test.shown), std::string::npos) << text;
    EXPECT_EQ(text.find(test.absent), std::string::npos) << text;
    if (test.status == 0 && test.arguments.back() == "--json") {
      EXPECT_EQ(text.rfind(R"({"set":)", 0), 0U) << text;
      EXPECT_NE(text.find(R"("pieces":"shown","began":"2026-12-21T10:00:00Z","finished":true,)"),
                std::string::npos)
          << text;
    } else if (test.status == 0) {
      // A heading says which set it is, then the boards follow.
      EXPECT_EQ(text.rfind("Set ", 0), 0U) << text;
      EXPECT_NE(text.find(", pieces shown, began 2026-12-2"), std::string::npos) << text;
      if (test.arguments.back() != "3") {
        EXPECT_NE(text.find("\n\nBoard 1: solved in 2, score 2, par "), std::string::npos) << text;
      }
    }
  }
  const CommandResult table = RunCommand({kProgram, "--report", "7"});
  // A lucky guess still lost what it was expected to; after it, where the
  // pieces may stand, each piece whole on a line.
  EXPECT_NE(
      table.output.find("\n  2  R A2   found       36      8  Blunder   1.2  B4\n"
                        "       Knight: a8, f8, h4 or c2. Bishop: a8 or c2. Queen: a8, h4 or c2.\n"
                        "       King: a8, f8, h4 or c2.\n"),
      std::string::npos)
      << table.output;
  EXPECT_NE(table.output.find("\n  Pieces: rook a2, knight h4, bishop a8, queen c2, king f8\n"),
            std::string::npos);
  EXPECT_TRUE(std::regex_search(
      table.output,
      std::regex("\n  Accuracy [0-9]+%; luck [+-][0-9]+\\.[0-9] bits, the answers were [a-z ]+\n")))
      << table.output;

  // With nothing finished in the record there is nothing to report.
  const support::TemporaryFolder nothing("sleuth-report");
  setenv("XDG_STATE_HOME", nothing.Path().c_str(), 1);
  const CommandResult none = RunCommand({kProgram, "--report"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.errors, "sleuth: no finished set in the record\n");
  EXPECT_EQ(none.output, "");
  if (stateHome != nullptr) {
    setenv("XDG_STATE_HOME", before.c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
}

}  // namespace
}  // namespace sleuth::e2e
