// The built program on a real terminal: tmux panes that it draws on and that
// the tests type into, as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "support/terminal_board.h"
#include "tmux_pane.h"

namespace sleuth::e2e {
namespace {

const std::string kProgram = SLEUTH_PROGRAM;
const std::string kFirstPrompt = "Game # [1 - 9999] [R]andom";

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is missing";
  }
};

const StyledCell& CellAt(const StyledScreen& screen, int row, int column) {
  static const StyledCell kBlank;
  const auto rowIndex = static_cast<std::size_t>(row - 1);
  const auto columnIndex = static_cast<std::size_t>(column - 1);
  if (rowIndex >= screen.size() || columnIndex >= screen[rowIndex].size()) return kBlank;
  return screen[rowIndex][columnIndex];
}

using support::kBottomBorder;
using support::kTopBorder;
using support::Repeat;
using support::UpTo;

// The pane's rows from `first` to `last` hold nothing in columns 1 to 44.
bool BlankRows(const TmuxPane& pane, int first, int last) {
  for (int row = first; row <= last; ++row) {
    if (pane.Row(row).substr(0, 44).find_first_not_of(' ') != std::string::npos) return false;
  }
  return true;
}

// Starts the program in a fresh pane and waits for its first prompt.
std::unique_ptr<TmuxPane> StartGame(const std::string& term = "xterm-256color",
                                    const std::string& environment = "", int rows = 25) {
  auto pane = std::make_unique<TmuxPane>(term, 80, rows);
  pane->RunProgram(kProgram, environment);
  EXPECT_TRUE(pane->WaitForText(kFirstPrompt)) << pane->Text();
  return pane;
}

// After the program has ended: the shell's prompt is back, the terminal
// modes are as before, the cursor shows, and the shell's output has the
// terminal's own colours.
void ExpectTerminalGivenBack(const TmuxPane& pane) {
  EXPECT_EQ(pane.ModesAfter(), pane.ModesBefore());
  EXPECT_FALSE(pane.ModesBefore().empty());
  EXPECT_EQ(pane.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(pane.Format("#{alternate_on}"), "0");
  pane.Type("echo pl''ain");
  pane.Press({"Enter"});
  ASSERT_TRUE(pane.WaitUntil([&] { return pane.Text().find("\nplain") != std::string::npos; }))
      << pane.Text();
  const StyledScreen screen = pane.Styled();
  for (std::size_t row = 0; row < screen.size(); ++row) {
    if (screen[row].empty() || screen[row][0].glyph != "p") continue;
    SCOPED_TRACE(row + 1);
    EXPECT_EQ(screen[row][0].foreground, -1);
    EXPECT_EQ(screen[row][0].background, -1);
    EXPECT_FALSE(screen[row][0].bold);
    EXPECT_FALSE(screen[row][0].blink);
  }
}

// ---- The board ----

struct Look {
  int colour;
  bool bold;
};
struct TerminalColours {
  // cppcheck-suppress unusedStructMember
  const char* name;
  const char* term;
  const char* environment;
  int background;
  Look frame;
  Look chequer;
  Look label;
  Look banner;
};

void PrintTo(const TerminalColours& colours, std::ostream* out) {
  *out << "TERM=" << colours.term << " " << colours.environment;
}

class BoardOnTheTerminal : public EndToEnd,
                           public ::testing::WithParamInterface<TerminalColours> {};

TEST_P(BoardOnTheTerminal, FrameChequerLabelsAndBannerInTheirColours) {
  const TerminalColours& colours = GetParam();
  const auto pane = StartGame(colours.term, colours.environment);
  ASSERT_EQ(UpTo(pane->Row(1), " "), kTopBorder);
  EXPECT_EQ(UpTo(pane->Row(19), " "), kBottomBorder);
  EXPECT_EQ(UpTo(pane->Row(3), "║"), "8 " + Repeat(Repeat("█", 5) + "     ", 4) + " ");
  EXPECT_TRUE(BlankRows(*pane, 21, 25));
  EXPECT_EQ(pane->Format("#{alternate_on}"), "0");

  enum class Part { kFrame, kChequer, kLabel };
  struct Expected {
    int row;
    int column;
    const char* glyph;
    Part part;
  };
  const StyledScreen screen = pane->Styled();
  for (const Expected& cell : {
           Expected{1, 1, "╔", Part::kFrame},     Expected{1, 2, "═", Part::kFrame},
           Expected{1, 44, "╗", Part::kFrame},    Expected{2, 1, "║", Part::kFrame},
           Expected{2, 3, "▄", Part::kChequer},   Expected{2, 7, "▄", Part::kChequer},
           Expected{2, 8, " ", Part::kChequer},   Expected{2, 44, "║", Part::kFrame},
           Expected{3, 1, "8", Part::kLabel},     Expected{3, 2, " ", Part::kFrame},
           Expected{3, 3, "█", Part::kChequer},   Expected{3, 8, " ", Part::kChequer},
           Expected{3, 13, "█", Part::kChequer},  Expected{4, 3, "▀", Part::kChequer},
           Expected{4, 8, "▄", Part::kChequer},   Expected{5, 1, "7", Part::kLabel},
           Expected{5, 8, "█", Part::kChequer},   Expected{17, 1, "1", Part::kLabel},
           Expected{17, 42, "█", Part::kChequer}, Expected{18, 1, "║", Part::kFrame},
           Expected{18, 38, "▀", Part::kChequer}, Expected{19, 1, "╚", Part::kFrame},
           Expected{19, 5, "A", Part::kLabel},    Expected{19, 6, "═", Part::kFrame},
           Expected{19, 40, "H", Part::kLabel},   Expected{19, 44, "╝", Part::kFrame},
       }) {
    SCOPED_TRACE(std::to_string(cell.row) + "," + std::to_string(cell.column));
    const StyledCell& shown = CellAt(screen, cell.row, cell.column);
    EXPECT_EQ(shown.glyph, cell.glyph);
    EXPECT_EQ(shown.background, colours.background);
    if (std::string(cell.glyph) == " ") continue;  // a blank shows no foreground
    const Look& look = cell.part == Part::kFrame     ? colours.frame
                       : cell.part == Part::kChequer ? colours.chequer
                                                     : colours.label;
    EXPECT_EQ(shown.foreground, look.colour);
    EXPECT_EQ(shown.bold, look.bold);
  }

  int bannerCharacters = 0;
  for (int column = 1; column <= 44; ++column) {
    const StyledCell& shown = CellAt(screen, 20, column);
    if (shown.glyph == " ") continue;
    ++bannerCharacters;
    EXPECT_EQ(shown.foreground, colours.banner.colour) << column;
    EXPECT_EQ(shown.bold, colours.banner.bold) << column;
  }
  EXPECT_GT(bannerCharacters, 20);
}

// 256 colours: fixed entries of the cube and the grey ramp. 8 colours: the
// ANSI numbers with bold for the bright ones. A locale that is not UTF-8
// still shows the glyphs.
INSTANTIATE_TEST_SUITE_P(
    Terminals, BoardOnTheTerminal,
    ::testing::Values(
        TerminalColours{"xterm_256color",
                        "xterm-256color",
                        "",
                        16,
                        {127, false},
                        {248, false},
                        {87, false},
                        {240, false}},
        TerminalColours{"xterm", "xterm", "", 0, {5, false}, {7, false}, {6, true}, {0, true}},
        TerminalColours{"linux", "linux", "", 0, {5, false}, {7, false}, {6, true}, {0, true}},
        TerminalColours{"c_locale",
                        "xterm-256color",
                        "LC_ALL=C",
                        16,
                        {127, false},
                        {248, false},
                        {87, false},
                        {240, false}}),
    [](const ::testing::TestParamInfo<TerminalColours>& param) {
      return std::string(param.param.name);
    });

// ---- Ways out ----

TEST_F(EndToEnd, TheLastKeyLeavesTheBoardAndGivesTheTerminalBack) {
  const auto pane = StartGame();
  pane->Type("1");
  pane->Press({"Enter"});
  ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)"));
  pane->Press({"Enter"});
  for (int board = 1; board <= 5; ++board) {
    ASSERT_TRUE(pane->WaitForText("Board # " + std::to_string(board))) << pane->Text();
    ASSERT_TRUE(pane->WaitForText("Square or Piece:"));
    pane->Type("Z");
    pane->Press({"Enter"});
  }
  ASSERT_TRUE(pane->WaitForText("Another round? (Y/n)")) << pane->Text();
  pane->Type("n");
  EXPECT_EQ(pane->WaitForExitStatus(), 0);
  EXPECT_EQ(UpTo(pane->Row(1), " "), kTopBorder);
  EXPECT_NE(pane->Text().find("Another round? (Y/n)"), std::string::npos);
  ExpectTerminalGivenBack(*pane);
}

// ---- A whole set ----

// A set played as a player would: game 1 with the pieces shown, a square
// asked, the first two boards solved by placing four pieces each, the other
// three given up, the summary read, and N to end.
class WholeSet : public EndToEnd, public ::testing::WithParamInterface<int> {
 protected:
  // Waits until a status row reads `text`, as a whole.
  static bool WaitForRow(const TmuxPane& pane, int row, const std::string& text) {
    return TmuxPane::WaitUntil([&] {
      const std::string shown = pane.Row(row);
      return shown.size() >= text.size() && shown.substr(shown.size() - text.size()) == text;
    });
  }

  static void Reply(const TmuxPane& pane, const std::string& text) {
    pane.Type(text);
    pane.Press({"Enter"});
  }

  // Places a piece on its square and waits for the question row to move on.
  static void Place(const TmuxPane& pane, const std::string& letter, const std::string& square,
                    const std::string& questionRow) {
    Reply(pane, letter);
    ASSERT_TRUE(pane.WaitForText("at position:")) << pane.Text();
    Reply(pane, square);
    ASSERT_TRUE(WaitForRow(pane, 5, questionRow)) << pane.Text();
  }
};

TEST_P(WholeSet, PlayedThroughToTheSummary) {
  const auto pane = StartGame("xterm-256color", "", GetParam());
  Reply(*pane, "1");
  ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)"));
  Reply(*pane, "");
  ASSERT_TRUE(WaitForRow(*pane, 1, "Set #1")) << pane->Text();

  // E4 is attacked by two pieces: its cell, on the cell row of rank 4, shows 2.
  Reply(*pane, "e4");
  ASSERT_TRUE(WaitForRow(*pane, 5, "Question # 1"));
  EXPECT_EQ(UpTo(pane->Row(11), "║"), "4 █████     █████     ██2██     █████  Ω   ");

  // Board 1: rook A2, knight H4, bishop A8, queen C2.
  Place(*pane, "R", "a2", "Question # 2");
  Place(*pane, "N", "h4", "Question # 3");
  Place(*pane, "B", "a8", "Question # 4");
  Place(*pane, "Q", "c2", "Solved in 5 questions.");
  EXPECT_NE(pane->Row(15).find("██R██"), std::string::npos) << pane->Row(15);
  Reply(*pane, "");

  // Board 2: rook B3, knight D7, bishop D8, queen C8.
  ASSERT_TRUE(WaitForRow(*pane, 3, "Board # 2"));
  Place(*pane, "R", "b3", "Question # 1");
  Place(*pane, "N", "d7", "Question # 2");
  Place(*pane, "B", "d8", "Question # 3");
  Place(*pane, "Q", "c8", "Solved in 4 questions.");
  Reply(*pane, "");

  for (int board = 3; board <= 5; ++board) {
    ASSERT_TRUE(WaitForRow(*pane, 3, "Board # " + std::to_string(board))) << pane->Text();
    Reply(*pane, "z");
  }
  const std::string summary =
      "End of round.  You took 69 moves to solve the five puzzles in set #1.";
  ASSERT_TRUE(pane->WaitForText("Another round? (Y/n)")) << pane->Text();
  EXPECT_EQ(pane->Row(21), summary);
  pane->Type("n");
  EXPECT_EQ(pane->WaitForExitStatus(), 0);
  EXPECT_NE(pane->Text().find(summary), std::string::npos);
  EXPECT_EQ(UpTo(pane->Row(19), " "), kBottomBorder);
  ExpectTerminalGivenBack(*pane);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeSet, ::testing::Values(25, 24),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "80x" + std::to_string(param.param);
                         });

struct Ending {
  // cppcheck-suppress unusedStructMember
  const char* name;
  int signal;
  // cppcheck-suppress unusedStructMember
  int status;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << "signal " << ending.signal;
}

class EndedBySignal : public EndToEnd, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndedBySignal, GivesTheTerminalBackAndEndsAsTheSignalDoes) {
  const auto pane = StartGame();
  const std::optional<int> pid = pane->ProgramPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(kill(*pid, GetParam().signal), 0);
  EXPECT_EQ(pane->WaitForExitStatus(), GetParam().status);
  EXPECT_EQ(UpTo(pane->Row(1), " "), kTopBorder);
  ExpectTerminalGivenBack(*pane);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         ::testing::Values(Ending{"term", SIGTERM, 128 + SIGTERM},
                                           Ending{"hangup", SIGHUP, 128 + SIGHUP},
                                           Ending{"interrupt", SIGINT, 128 + SIGINT},
                                           Ending{"quit", SIGQUIT, 128 + SIGQUIT},
                                           Ending{"segmentation_fault", SIGSEGV, 128 + SIGSEGV},
                                           Ending{"abort", SIGABRT, 128 + SIGABRT}),
                         [](const ::testing::TestParamInfo<Ending>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(EndToEnd, ClosingTheTerminalEndsTheProgram) {
  TmuxPane pane("xterm-256color", 80, 25, kProgram);
  ASSERT_TRUE(pane.WaitForText(kFirstPrompt));
  const int pid = std::stoi(pane.Format("#{pane_pid}"));
  pane.Close();
  EXPECT_TRUE(TmuxPane::WaitUntil([pid] { return kill(pid, 0) != 0; }));
}

TEST(NoTerminal, OneLineOnStandardErrorAndStatusOne) {
  const CommandResult result = RunCommand({kProgram});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "sleuth: needs an interactive terminal\n");
  EXPECT_EQ(result.output, "");
}

// Runs the program from the pane's shell with `redirection` behind it, after
// a marker line that must stay on the screen; gives its exit status.
std::optional<int> RunTouchingNothing(const TmuxPane& pane, const std::string& redirection) {
  pane.Type("echo mar''ker; stty -g >before; '" + kProgram + "'" + redirection +
            "; echo $? >ended; stty -g >after; mv ended status");
  pane.Press({"Enter"});
  std::optional<int> status = pane.WaitForExitStatus();
  EXPECT_EQ(pane.ModesAfter(), pane.ModesBefore());
  EXPECT_NE(pane.Text().find("\nmarker\n"), std::string::npos) << pane.Text();
  return status;
}

TEST_F(EndToEnd, WithHalfATerminalItTouchesNothing) {
  struct Case {
    const char* name;
    const char* redirection;
  };
  for (const Case& test : {Case{"output to a file", " >out 2>errors"},
                           Case{"input from nothing", " </dev/null 2>errors"}}) {
    SCOPED_TRACE(test.name);
    const TmuxPane pane("xterm-256color", 80, 25);
    EXPECT_EQ(RunTouchingNothing(pane, test.redirection), 1);
    EXPECT_EQ(pane.ReadFile("errors"), "sleuth: needs an interactive terminal\n");
    EXPECT_EQ(pane.ReadFile("out"), "");
  }
}

TEST_F(EndToEnd, ATerminalTypeItCannotDriveGivesOneLineAndStatusOne) {
  struct Case {
    const char* term;
    const char* message;
  };
  for (const Case& test :
       {Case{"nosuchterminal", "sleuth: this type of terminal is unknown\n"},
        Case{"dumb", "sleuth: this type of terminal cannot move the cursor\n"}}) {
    SCOPED_TRACE(test.term);
    const TmuxPane pane(test.term, 80, 25);
    EXPECT_EQ(RunTouchingNothing(pane, " 2>errors"), 1);
    EXPECT_EQ(pane.ReadFile("errors"), test.message);
  }
}

// ---- Size ----

TEST_F(EndToEnd, ATooSmallTerminalShowsTheSizeNeededUntilItGrows) {
  auto pane = std::make_unique<TmuxPane>("xterm-256color", 70, 20);
  pane->RunProgram(kProgram);
  ASSERT_TRUE(pane->WaitForText("80 x 24")) << pane->Text();
  EXPECT_NE(pane->Text().find("70 x 20"), std::string::npos) << pane->Text();
  EXPECT_EQ(pane->Text().find("Game #"), std::string::npos);

  pane->Type("7");  // kept until the game can be seen
  pane->Resize(80, 24);
  ASSERT_TRUE(pane->WaitForText(kFirstPrompt)) << pane->Text();
  EXPECT_EQ(UpTo(pane->Row(1), " "), kTopBorder);
  EXPECT_NE(pane->Row(20).find("Sleuth"), std::string::npos);
  EXPECT_TRUE(pane->WaitUntil([&] { return pane->Row(3).find("? 7") != std::string::npos; }))
      << pane->Text();
  EXPECT_EQ(pane->Text().find("80 x 24"), std::string::npos);
}

// ---- Keys ----

// A step of typing: text as it stands, or keys by their tmux names.
using Step = std::variant<std::string, std::vector<std::string>>;

void Play(const TmuxPane& pane, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (const auto* text = std::get_if<std::string>(&step)) {
      pane.Type(*text);
    } else {
      pane.Press(std::get<std::vector<std::string>>(step));
    }
  }
}

class RepliesOnTheTerminal : public EndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(RepliesOnTheTerminal, AreEditedWithTheKeysOfTheTerminal) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* shown;   // the reply after "? " on row 3
    const char* setRow;  // the status row of the set the reply chose
  };
  const std::vector<Case> cases = {
      {"Home, Ins, End, Ctrl+Left, Del, Right, Backspace",
       {std::string("1234"), std::vector<std::string>{"Home"}, std::string("9"),
        std::vector<std::string>{"IC"}, std::string("8"), std::vector<std::string>{"End"},
        std::string("5"), std::vector<std::string>{"C-Left", "DC", "Right", "BSpace"}},
       "2345",
       "Set #2345"},
      {"words, Left and Right",
       {std::string("12 34"), std::vector<std::string>{"C-Left"}, std::string("9"),
        std::vector<std::string>{"Home", "DC", "End", "Left", "Left", "BSpace", "Right"},
        std::string("6")},
       "296",
       "Set #296"},
      {"Esc, typed characters beyond ASCII",
       {std::string("777"), std::vector<std::string>{"Escape"}, std::string("4é€2")},
       "4é2",
       "Set #4é2"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const auto pane = StartGame(GetParam());
    Play(*pane, test.steps);
    EXPECT_TRUE(pane->WaitUntil([&] {
      const std::string row = pane->Row(3);
      return row.substr(row.find("? ") + 2) == test.shown;
    })) << pane->Row(3);
    pane->Press({"Enter"});
    ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)"));
    pane->Press({"Enter"});
    EXPECT_TRUE(pane->WaitUntil([&] {
      return pane->Row(1).find(test.setRow) != std::string::npos;
    })) << pane->Row(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RepliesOnTheTerminal,
                         ::testing::Values("xterm-256color", "screen", "linux"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST_F(EndToEnd, CtrlCDuringAReplyGivesTheBreakReport) {
  const auto pane = StartGame();
  pane->Type("12");
  pane->Press({"C-c"});
  ASSERT_TRUE(pane->WaitForText("Hit any key to return to system")) << pane->Text();
  EXPECT_NE(pane->Row(3).find("? 12*Break*"), std::string::npos) << pane->Row(3);
  pane->Type("q");
  EXPECT_EQ(pane->WaitForExitStatus(), 0);
  EXPECT_NE(pane->Text().find("Hit any key to return to system"), std::string::npos);
  ExpectTerminalGivenBack(*pane);
}

TEST_F(EndToEnd, CtrlZStopsWithTheTerminalGivenBackAndFgDrawsItAllAgain) {
  const auto pane = StartGame();
  pane->Type("5");
  pane->Press({"C-z"});
  ASSERT_TRUE(pane->WaitForText("Stopped")) << pane->Text();
  pane->Type("stty -g >stopped; clear");
  pane->Press({"Enter"});
  ASSERT_TRUE(pane->WaitUntil([&] { return pane->Text().find("Stopped") == std::string::npos; }));
  EXPECT_EQ(pane->ReadFile("stopped"), pane->ModesBefore());

  pane->Type("fg");
  pane->Press({"Enter"});
  ASSERT_TRUE(pane->WaitForText(kFirstPrompt)) << pane->Text();
  EXPECT_EQ(UpTo(pane->Row(1), " "), kTopBorder);
  pane->Type("6");
  EXPECT_TRUE(pane->WaitUntil([&] { return pane->Row(3).find("? 56") != std::string::npos; }))
      << pane->Text();
}

}  // namespace
}  // namespace sleuth::e2e
