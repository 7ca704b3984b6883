// The built program on a real terminal: tmux panes that it draws on and that
// the tests type into, as a player would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "record_sqlite/sqlite_record.h"
#include "support/pty_program.h"
#include "support/temporary_folder.h"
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

// Every mode the program sets in the terminal, with the sequence that sets
// it back. Where the output holds the first, the second comes after it.
struct ModeChange {
  const char* name;
  const char* set;
  const char* reset;
};
constexpr std::array kModeChanges = {
    ModeChange{"meta key", "\x1b[?1034h", "\x1b[?1034l"},
    ModeChange{"cursor keys", "\x1b[?1h", "\x1b[?1l"},
    ModeChange{"keypad", "\x1b=", "\x1b>"},
    ModeChange{"alternate screen", "\x1b[?1049h", "\x1b[?1049l"},
    ModeChange{"hidden cursor", "\x1b[?25l", "\x1b[?25h"},
    ModeChange{"window title pushed", "\x1b[22;0;0t", "\x1b[23;0;0t"},
};

// The output so far changed nothing that it did not change back: each mode
// is reset after it was last set, and the last cursor shape sent is the
// terminal's own (DECSCUSR 0).
void ExpectModesReset(const std::string& output) {
  for (const ModeChange& mode : kModeChanges) {
    const std::size_t set = output.rfind(mode.set);
    if (set == std::string::npos) continue;
    const std::size_t reset = output.rfind(mode.reset);
    EXPECT_TRUE(reset != std::string::npos && reset > set) << mode.name;
  }
  const std::regex shape("\x1b\\[[0-9]* q");
  std::string lastShape;
  for (auto found = std::sregex_iterator(output.begin(), output.end(), shape);
       found != std::sregex_iterator(); ++found) {
    lastShape = found->str();
  }
  if (!lastShape.empty()) {
    EXPECT_EQ(lastShape, "\x1b[0 q");
  }
}

// The output of the pane once the shell has written `text` after the program.
std::string OutputUpTo(const TmuxPane& pane, const std::string& text) {
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Output().find(text) != std::string::npos; }));
  return pane.Output();
}

// Watches a terminal's modes from outside, as often as it can, and notes
// whether its signal characters (ISIG) were ever on.
class ModeWatch {
 public:
  explicit ModeWatch(const std::string& tty)
      : descriptor_(open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK)),
        thread_([this] { Watch(); }) {}
  ModeWatch(const ModeWatch&) = delete;
  ModeWatch& operator=(const ModeWatch&) = delete;
  ~ModeWatch() {
    stop_ = true;
    thread_.join();
    if (descriptor_ >= 0) close(descriptor_);
  }
  bool Watching() const { return samples_ > 0; }
  bool SawSignalsOn() const { return signalsOn_; }

 private:
  void Watch() {
    termios modes{};
    while (!stop_ && descriptor_ >= 0) {
      if (tcgetattr(descriptor_, &modes) != 0) return;
      if ((modes.c_lflag & ISIG) != 0) signalsOn_ = true;
      ++samples_;
    }
  }

  int descriptor_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> signalsOn_{false};
  std::atomic<long> samples_{0};
  std::thread thread_;
};

// fg at the shell's prompt, on a cleared pane: true once the game's screen
// is back in place of the shell's "Stopped".
bool ResumeWithFg(const TmuxPane& pane) {
  pane.Type("clear; fg");
  pane.Press({"Enter"});
  return TmuxPane::WaitUntil([&] {
    const std::string text = pane.Text();
    return text.find("Stopped") == std::string::npos &&
           text.find(kFirstPrompt) != std::string::npos;
  });
}

bool ReplyShows(const TmuxPane& pane, const std::string& reply) {
  return TmuxPane::WaitUntil([&] {
    const std::string row = pane.Row(3);
    const std::size_t prompt = row.find("? ");
    return prompt != std::string::npos && row.substr(prompt + 2) == reply;
  });
}

// ---- The board ----

struct Look {
  int colour;
  bool bold;
  bool dim = false;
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
    EXPECT_EQ(shown.dim, colours.banner.dim) << column;
    EXPECT_NE(shown.foreground, shown.background) << column;
  }
  EXPECT_GT(bannerCharacters, 20);
}

// 256 colours: fixed entries of the cube and the grey ramp. 8 colours: the
// ANSI numbers with bold for the bright ones, and the dark grey banner on
// black as dim light grey, which shows where bold black would not (plain
// light grey on the Linux console, which cannot dim a colour). A locale that
// is not UTF-8 still shows the glyphs.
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
        TerminalColours{
            "xterm", "xterm", "", 0, {5, false}, {7, false}, {6, true}, {7, false, true}},
        TerminalColours{"linux", "linux", "", 0, {5, false}, {7, false}, {6, true}, {7, false}},
        TerminalColours{
            "screen", "screen", "", 0, {5, false}, {7, false}, {6, true}, {7, false, true}},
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
  // The set's share line follows the summary: on 24 rows it scrolls the
  // last picture up by one row.
  EXPECT_TRUE(pane->WaitForText("\nSleuth #1 shown: 69 questions (5 4 Z Z Z)\n")) << pane->Text();
  EXPECT_EQ(UpTo(pane->Row(GetParam() == 24 ? 18 : 19), " "), kBottomBorder);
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

// Every signal whose default action ends the process, real-time ones too.
INSTANTIATE_TEST_SUITE_P(
    Signals, EndedBySignal,
    ::testing::Values(
        Ending{"term", SIGTERM, 128 + SIGTERM}, Ending{"hangup", SIGHUP, 128 + SIGHUP},
        Ending{"interrupt", SIGINT, 128 + SIGINT}, Ending{"quit", SIGQUIT, 128 + SIGQUIT},
        Ending{"segmentation_fault", SIGSEGV, 128 + SIGSEGV},
        Ending{"abort", SIGABRT, 128 + SIGABRT}, Ending{"bus_error", SIGBUS, 128 + SIGBUS},
        Ending{"floating_point", SIGFPE, 128 + SIGFPE},
        Ending{"illegal_instruction", SIGILL, 128 + SIGILL}, Ending{"trap", SIGTRAP, 128 + SIGTRAP},
        Ending{"bad_system_call", SIGSYS, 128 + SIGSYS}, Ending{"cpu_time", SIGXCPU, 128 + SIGXCPU},
        Ending{"file_size", SIGXFSZ, 128 + SIGXFSZ}, Ending{"user_1", SIGUSR1, 128 + SIGUSR1},
        Ending{"user_2", SIGUSR2, 128 + SIGUSR2}, Ending{"alarm", SIGALRM, 128 + SIGALRM},
        Ending{"virtual_alarm", SIGVTALRM, 128 + SIGVTALRM},
        Ending{"profiling", SIGPROF, 128 + SIGPROF}, Ending{"broken_pipe", SIGPIPE, 128 + SIGPIPE},
        Ending{"input_output", SIGIO, 128 + SIGIO}, Ending{"power", SIGPWR, 128 + SIGPWR},
        Ending{"stack_fault", SIGSTKFLT, 128 + SIGSTKFLT},
        Ending{"first_real_time", SIGRTMIN, 128 + SIGRTMIN},
        Ending{"last_real_time", SIGRTMAX, 128 + SIGRTMAX}),
    [](const ::testing::TestParamInfo<Ending>& param) { return std::string(param.param.name); });

// Each way out, with the text the shell shows once the program is out.
struct WayOut {
  const char* name;
  std::function<void(const TmuxPane&)> leave;
  // cppcheck-suppress unusedStructMember
  const char* shellText;
};

void PrintTo(const WayOut& way, std::ostream* out) {
  *out << way.name;
}

void EndBy(const TmuxPane& pane, int signal) {
  const std::optional<int> pid = pane.ProgramPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(kill(*pid, signal), 0);
  EXPECT_EQ(pane.WaitForExitStatus(), 128 + signal);
  ExpectTerminalGivenBack(pane);
}

class WaysOut : public EndToEnd, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WaysOut, ChangeBackEveryModeTheProgramSet) {
  const auto pane = StartGame();
  GetParam().leave(*pane);
  ExpectModesReset(OutputUpTo(*pane, GetParam().shellText));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WaysOut,
    ::testing::Values(
        WayOut{"leave_at_the_question",
               [](const TmuxPane& pane) {
                 pane.Type("1");
                 pane.Press({"Enter"});
                 ASSERT_TRUE(pane.WaitForText("Show Pieces? (Y/n)"));
                 pane.Press({"Enter"});
                 ASSERT_TRUE(pane.WaitForText("Square or Piece:"));
                 pane.Type("x");
                 pane.Press({"Enter"});
                 EXPECT_EQ(pane.WaitForExitStatus(), 0);
                 ExpectTerminalGivenBack(pane);
               },
               "plain"},
        WayOut{"break",
               [](const TmuxPane& pane) {
                 pane.Press({"C-c"});
                 ASSERT_TRUE(pane.WaitForText("Hit any key to return to system"));
                 pane.Type("q");
                 EXPECT_EQ(pane.WaitForExitStatus(), 0);
                 ExpectTerminalGivenBack(pane);
               },
               "plain"},
        WayOut{"terminate", [](const TmuxPane& pane) { EndBy(pane, SIGTERM); }, "plain"},
        WayOut{"segmentation_fault", [](const TmuxPane& pane) { EndBy(pane, SIGSEGV); }, "plain"},
        WayOut{"user_signal", [](const TmuxPane& pane) { EndBy(pane, SIGUSR1); }, "plain"},
        WayOut{"stop",
               [](const TmuxPane& pane) {
                 pane.Press({"C-z"});
                 ASSERT_TRUE(pane.WaitForText("Stopped"));
               },
               "Stopped"}),
    [](const ::testing::TestParamInfo<WayOut>& param) { return std::string(param.param.name); });

// Under a memory limit from too little to enough: the program either cannot
// be loaded at all, or says in one line that memory is short and ends with
// status 1, with the terminal as it was, or starts the game. The script
// raises the limit in steps of 64 KB until the game starts: the 130 or so
// runs to the 10 MB the program needs are waited for as long as each wait
// sees more of them done.
TEST_F(EndToEnd, ShortOfMemoryItSaysSoAndEndsWithStatusOne) {
#ifdef SLEUTH_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a memory limit";
#endif
  const TmuxPane pane("xterm-256color", 80, 25);
  std::ofstream script(pane.Folder() + "/limits");
  script << "stty -g >before\n"
         << "kb=2048\n"
         << "while [ $kb -lt 65536 ]; do\n"
         << "  ( ulimit -c 0; ulimit -v $kb; exec '" << kProgram << "' ) 2>errors\n"
         << "  status=$?\n"
         << "  echo \"$kb $status $(stty -g) $(head -c 200 errors | tr '\\n' '|')\" >>results\n"
         << "  [ $status = 0 ] && break\n"
         << "  kb=$((kb + 64))\n"
         << "done\n"
         << "mv results status\n";
  script.close();
  pane.Type("sh limits");
  pane.Press({"Enter"});
  const auto started = [&] {
    for (std::size_t done = 0;;) {
      if (pane.WaitForText(kFirstPrompt)) return true;
      const std::size_t now = pane.ReadFile("results").size();
      if (now == done) return false;
      done = now;
    }
  };
  ASSERT_TRUE(started()) << pane.ReadFile("results");
  pane.Press({"C-c"});
  ASSERT_TRUE(pane.WaitForText("Hit any key to return to system"));
  pane.Type("q");
  ASSERT_TRUE(pane.WaitUntil([&] { return !pane.ReadFile("status").empty(); }));

  const std::string modes = pane.ModesBefore().substr(0, pane.ModesBefore().find('\n'));
  std::istringstream results(pane.ReadFile("status"));
  int refused = 0;
  bool loaded = false;  // some run got as far as the dynamic loader
  for (std::string line; std::getline(results, line);) {
    std::istringstream fields(line);
    std::string limit;
    int status = -1;
    std::string modesAfter;
    fields >> limit >> status >> modesAfter;
    std::string errors;
    std::getline(fields, errors);
    SCOPED_TRACE(line);
    EXPECT_EQ(modesAfter, modes);
    // Under the lowest limits the kernel cannot map the program itself and
    // ends the exec with SIGSEGV, saying nothing: it never ran. Once a run
    // has reached the loader, a higher limit maps it too.
    if (status == 128 + SIGSEGV && !loaded && errors.find_first_not_of(' ') == std::string::npos)
      continue;
    loaded = true;
    if (status == 127) {
      // The dynamic loader gave up before the program ran: mapping a
      // library, or short of memory for its own tables.
      const bool loaderFailed =
          errors.find("error while loading shared libraries") != std::string::npos ||
          errors.find("cannot allocate TLS data structures") != std::string::npos ||
          errors == " out of memory|";
      EXPECT_TRUE(loaderFailed);
    } else if (status == 1) {
      EXPECT_EQ(errors, " sleuth: not enough memory|");
      ++refused;
    } else {
      EXPECT_EQ(status, 0);
    }
  }
  EXPECT_GT(refused, 0);
}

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

// The notice names the size the terminal has now, through every resize; keys
// typed meanwhile wait, up to a bound, with a bell for each beyond it; Ctrl+C
// at the notice ends the program at once.
TEST_F(EndToEnd, TheTooSmallNoticeFollowsTheSizeAndCtrlCEndsTheProgram) {
  const auto pane = StartGame();
  for (const auto& [columns, rows] : {std::pair{60, 20}, std::pair{50, 15}, std::pair{79, 25}}) {
    pane->Resize(columns, rows);
    const std::string size =
        "this one is " + std::to_string(columns) + " x " + std::to_string(rows) + ".";
    EXPECT_TRUE(pane->WaitForText(size)) << pane->Text();
    EXPECT_TRUE(pane->WaitForText("Make it larger, or press Ctrl+C to leave.")) << pane->Text();
  }
  const std::string before = pane->Output();
  EXPECT_EQ(before.find('\a'), std::string::npos);
  pane->Type(Repeat("1", 1000));
  EXPECT_TRUE(TmuxPane::WaitUntil([&] { return pane->Output().find('\a') != std::string::npos; }));
  pane->Press({"C-c"});
  EXPECT_EQ(pane->WaitForExitStatus(), 0);
  ExpectTerminalGivenBack(*pane);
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

// Sequences that a terminal sends and the game does not bind, between two
// typed digits: none of them types anything into the reply.
TEST_F(EndToEnd, EscapeSequencesThatAreNoKeysAreDroppedWhole) {
  struct Case {
    const char* term;
    const char* name;
    const char* sequence;
  };
  for (const Case& test : {
           Case{"xterm", "mouse press, SGR", "\x1b[<0;10;10M"},
           Case{"xterm-256color", "mouse release, SGR", "\x1b[<0;10;10m"},
           Case{"screen", "mouse press, X10", "\x1b[M !!"},
           Case{"xterm-256color", "device attributes", "\x1b[?1;2c"},
           Case{"xterm-256color", "focus in", "\x1b[I"},
           Case{"xterm-256color", "paste start", "\x1b[200~"},
           Case{"xterm-256color", "keypad key with a modifier", "\x1bO2j"},
           Case{"xterm-256color", "character set", "\x1b(B"},
           Case{"xterm-256color", "colour report", "\x1b]11;rgb:0000/0000/0000\x1b\\"},
           Case{"xterm-256color", "late reply to a query, DCS", "\x1bP1$r0m\x1b\\"},
           Case{"xterm-256color", "start of string, SOS", "\x1bXtext\x1b\\"},
       }) {
    SCOPED_TRACE(std::string(test.term) + ": " + test.name);
    const auto pane = StartGame(test.term);
    pane->Type("1");
    pane->Type(test.sequence);
    pane->Type("2");
    EXPECT_TRUE(ReplyShows(*pane, "12")) << pane->Row(3);
  }
}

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

// Ctrl+Z pressed again before the stop took hold asks for the same stop:
// one fg brings the game back.
TEST_F(EndToEnd, CtrlZPressedThriceAtOnceStopsOnce) {
  const auto pane = StartGame();
  const std::optional<int> pid = pane->ProgramPid();
  ASSERT_TRUE(pid.has_value());
  pane->Type("5");
  pane->Press({"C-z", "C-z", "C-z"});
  ASSERT_TRUE(pane->WaitForText("Stopped")) << pane->Text();
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return ProcessState(*pid) == 'T'; }));
  ASSERT_TRUE(ResumeWithFg(*pane)) << pane->Text();
  pane->Type("6");
  EXPECT_TRUE(ReplyShows(*pane, "56")) << pane->Text();
}

// With "5" typed into the game, the script around the program is stopped
// from outside and the shell takes the terminal back: the program, still
// running, is in the background. Gives the program's process id.
std::optional<int> StopTheScriptAround(const TmuxPane& pane) {
  const std::optional<int> pid = pane.ProgramPid();
  const std::optional<int> script = pane.ScriptPid();
  if (!pid || !script) return std::nullopt;
  pane.Type("5");
  if (!ReplyShows(pane, "5") || kill(*script, SIGTSTP) != 0 || !pane.WaitForText("Stopped")) {
    return std::nullopt;
  }
  return pid;
}

// The script around the program stops first and the shell takes the
// terminal back; the stop that reaches the program afterwards must not touch
// the terminal from the background, and fg brings the game back.
TEST_F(EndToEnd, AStopThatComesAfterTheShellTookTheTerminalStillResumesWithFg) {
  const auto pane = StartGame();
  const std::optional<int> pid = StopTheScriptAround(*pane);
  ASSERT_TRUE(pid.has_value()) << pane->Text();
  ASSERT_EQ(kill(*pid, SIGTSTP), 0);
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return ProcessState(*pid) == 'T'; }));

  ASSERT_TRUE(ResumeWithFg(*pane)) << pane->Text();
  pane->Type("6");
  EXPECT_TRUE(ReplyShows(*pane, "56")) << pane->Text();
}

// The script around the program is stopped and the shell takes the terminal
// back; the program, in the background now, is ended by a signal. The shell
// set its own modes when it took the terminal, and the program's colours,
// cursor and keypad are reset all the same, so that the shell's output
// after the job has the terminal's own colours.
TEST_F(EndToEnd, AnEndInTheBackgroundStillResetsTheColoursAndTheCursor) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const auto pane = StartGame();
    const std::optional<int> pid = StopTheScriptAround(*pane);
    ASSERT_TRUE(pid.has_value()) << pane->Text();
    ASSERT_EQ(kill(*pid, signal), 0);
    ASSERT_TRUE(TmuxPane::WaitUntil([&] {
      const char state = ProcessState(*pid);
      return state == 'Z' || state == '\0';
    }));
    pane->Type("fg");
    pane->Press({"Enter"});
    EXPECT_EQ(pane->WaitForExitStatus(), 128 + signal);
    ExpectTerminalGivenBack(*pane);
  }
}

// Starts the program as StartGame does, on a terminal whose keyboard signals
// discard no output (stty noflsh). A Ctrl+Z typed while the modes are the
// shell's makes the terminal throw away what the program wrote and tmux has
// not read yet: on a busy machine, the last picture and the resets after it.
// Kept, what the pane shows is all that the program wrote.
std::unique_ptr<TmuxPane> StartGameKeepingOutput() {
  auto pane = std::make_unique<TmuxPane>("xterm-256color", 80, 25);
  pane->Type("stty noflsh");
  pane->Press({"Enter"});
  pane->RunProgram(kProgram);
  EXPECT_TRUE(pane->WaitForText(kFirstPrompt)) << pane->Text();
  return pane;
}

// Ctrl+Z typed again and again while the program ends: whatever stops and
// resumes it on the way, it ends with status 0 and the terminal as it was.
TEST_F(EndToEnd, CtrlZWhileTheProgramEndsLeavesTheTerminalGivenBack) {
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    const auto pane = StartGameKeepingOutput();
    const std::optional<int> pid = pane->ProgramPid();
    const std::optional<int> script = pane->ScriptPid();
    ASSERT_TRUE(pid.has_value() && script.has_value());
    pane->Type("1");
    pane->Press({"Enter"});
    ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)"));
    pane->Press({"Enter"});
    ASSERT_TRUE(pane->WaitForText("Square or Piece:"));
    pane->Type("x");
    pane->Press({"Enter"});
    const auto stopped = [&] { return ProcessState(*pid) == 'T' || ProcessState(*script) == 'T'; };
    const auto resume = [&] {
      pane->Type("fg");
      pane->Press({"Enter"});
      return TmuxPane::WaitUntil([&] { return !stopped(); });
    };
    const auto running = [&] { return ProcessState(*pid) != '\0' && ProcessState(*pid) != 'Z'; };
    const ControlClient keys(*pane);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running() && std::chrono::steady_clock::now() < deadline) {
      if (stopped()) {
        ASSERT_TRUE(resume());
        continue;
      }
      keys.Press("C-z");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the pace of the typing
    }
    // The last presses may still stop the script before it ignores them: the
    // shell has seen that stop and brings the job back with fg. Continued
    // from anywhere else, the job would run on in the background while the
    // shell holds the terminal.
    ASSERT_TRUE(TmuxPane::WaitUntil([&] {
      if (!pane->ReadFile("status").empty()) return true;
      if (ProcessState(*script) == 'T') resume();
      return false;
    })) << pane->Text();
    EXPECT_EQ(pane->WaitForExitStatus(), 0);
    ExpectTerminalGivenBack(*pane);
  }
}

// Where the program leads its own session nothing can stop it: Ctrl+Z
// leaves the terminal to the game, never for a moment to the line
// discipline's signals, and the game goes on.
TEST_F(EndToEnd, CtrlZWhereNothingCanStopItKeepsPlaying) {
  TmuxPane pane("xterm-256color", 80, 25, kProgram);
  ASSERT_TRUE(pane.WaitForText(kFirstPrompt));
  pane.Type("5");
  ASSERT_TRUE(ReplyShows(pane, "5"));
  const ModeWatch watch(pane.Format("#{pane_tty}"));
  for (int press = 0; press < 20; ++press) pane.Press({"C-z"});
  pane.Type("6");
  EXPECT_TRUE(ReplyShows(pane, "56")) << pane.Text();
  EXPECT_TRUE(watch.Watching());
  EXPECT_FALSE(watch.SawSignalsOn());
}

}  // namespace
// ---- Other terminals, stops from outside, the start ----

// The game's first prompt, a game number, the pieces shown, and X to leave:
// the keys of a whole short visit.
void PlayAndLeave(const TmuxPane& pane) {
  ASSERT_TRUE(pane.WaitForText(kFirstPrompt)) << pane.Text();
  pane.Type("42");
  pane.Press({"Enter"});
  ASSERT_TRUE(pane.WaitForText("Show Pieces? (Y/n)")) << pane.Text();
  pane.Type("y");
  pane.Press({"Enter"});
  ASSERT_TRUE(pane.WaitForText("Square or Piece:")) << pane.Text();
  pane.Type("X");
  pane.Press({"Enter"});
}

// A terminal that is not the program's controlling one (it leads a session
// of its own, without a terminal) gets back every mode the program changed.
TEST_F(EndToEnd, ATerminalThatIsNotTheControllingOneIsGivenBack) {
  const TmuxPane pane("xterm-256color", 80, 25);
  const std::string script = pane.Folder() + "/own_session";
  std::ofstream(script) << "#!/bin/sh\nexec setsid -w '" << kProgram << "'\n";
  chmod(script.c_str(), 0700);
  pane.RunProgram(script);
  PlayAndLeave(pane);
  EXPECT_EQ(pane.WaitForExitStatus(), 0);
  ExpectTerminalGivenBack(pane);
  ExpectModesReset(OutputUpTo(pane, "plain"));
}

// The program started from one terminal on another one (a second pane whose
// own program reads nothing): that terminal gets back every mode.
TEST_F(EndToEnd, ASecondTerminalThatTheProgramWasGivenIsGivenBack) {
  const TmuxPane pane("xterm-256color", 80, 25);
  const TmuxPane other("xterm-256color", 80, 25, "sleep 600");
  const std::string tty = other.Format("#{pane_tty}");
  pane.Type("stty -g <" + tty + " >before; '" + kProgram + "' <" + tty + " >" + tty +
            "; echo $? >ended; stty -g <" + tty + " >after; mv ended status");
  pane.Press({"Enter"});
  PlayAndLeave(other);
  EXPECT_EQ(pane.WaitForExitStatus(), 0);
  EXPECT_EQ(pane.ModesAfter(), pane.ModesBefore());
  EXPECT_FALSE(pane.ModesBefore().empty());
  EXPECT_EQ(other.Format("#{alternate_on}"), "0");
  EXPECT_EQ(other.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(other.Format("#{keypad_flag}"), "0");
  ExpectModesReset(other.Output());
}

// Stopped on a terminal that is not its controlling one, the program gives
// that terminal back, and what is typed there meanwhile waits in its buffer,
// where a shell would have read it: once continued, by fg at its shell or
// by a continue from outside, the game takes none of it.
TEST_F(EndToEnd, KeysTypedWhileStoppedOnAnotherTerminalAreDropped) {
  for (const bool fromOutside : {false, true}) {
    SCOPED_TRACE(fromOutside ? "a continue from outside" : "fg");
    const TmuxPane pane("xterm-256color", 80, 25);
    const TmuxPane other("xterm-256color", 80, 25, "sleep 600");
    const std::string tty = other.Format("#{pane_tty}");
    std::string command = "sh -c 'echo $$ >pid; exec \"$0\"' '" + kProgram + "'";
    command.append(" <").append(tty).append(" >").append(tty);
    pane.Type(command);
    pane.Press({"Enter"});
    ASSERT_TRUE(other.WaitForText(kFirstPrompt)) << other.Text();
    const std::optional<int> pid = pane.ProgramPid();
    ASSERT_TRUE(pid.has_value());
    other.Type("1");
    ASSERT_TRUE(ReplyShows(other, "1")) << other.Text();
    ASSERT_EQ(kill(*pid, SIGTSTP), 0);
    ASSERT_TRUE(pane.WaitForText("Stopped")) << pane.Text();
    other.Type("5");
    // Echoed below the picture, where the terminal was given back.
    const auto echoed = [&] { return (other.Text() + "\n").find("\n5\n") != std::string::npos; };
    ASSERT_TRUE(other.WaitUntil(echoed)) << other.Text();
    if (fromOutside) {
      ASSERT_EQ(kill(*pid, SIGCONT), 0);
    } else {
      pane.Type("fg");
      pane.Press({"Enter"});
    }
    // Taken over again: the picture is drawn whole, over the echo.
    ASSERT_TRUE(TmuxPane::WaitUntil([&] { return !echoed(); })) << other.Text();
    other.Type("3");
    EXPECT_TRUE(ReplyShows(other, "13")) << other.Text();
  }
}

struct OutsideStop {
  const char* name;
  // cppcheck-suppress unusedStructMember
  int signal;
  // A signal the program can catch: it gives the terminal back first, and
  // stops its whole job. SIGSTOP goes to the whole job, as kill -STOP %1.
  // cppcheck-suppress unusedStructMember
  bool caught;
};

void PrintTo(const OutsideStop& stop, std::ostream* out) {
  *out << stop.name;
}

class StoppedFromOutside : public EndToEnd, public ::testing::WithParamInterface<OutsideStop> {};

// A stop signal sent from outside, then fg from the shell: the game takes
// the terminal over again and draws it all, keys reach the reply and Enter
// ends it. A stop it can catch gives the terminal back before it stops.
TEST_P(StoppedFromOutside, FgTakesTheTerminalBack) {
  const auto pane = StartGame();
  const std::optional<int> pid = pane->ProgramPid();
  const std::optional<int> script = pane->ScriptPid();
  ASSERT_TRUE(pid.has_value() && script.has_value());
  pane->Type("5");
  ASSERT_TRUE(ReplyShows(*pane, "5"));
  ASSERT_EQ(kill(GetParam().caught ? *pid : -*script, GetParam().signal), 0);
  ASSERT_TRUE(pane->WaitForText("Stopped")) << pane->Text();
  if (GetParam().caught) {
    pane->Type("stty -g >stopped");
    pane->Press({"Enter"});
    ASSERT_TRUE(pane->WaitUntil([&] { return !pane->ReadFile("stopped").empty(); }));
    EXPECT_EQ(pane->ReadFile("stopped"), pane->ModesBefore());
    ExpectModesReset(OutputUpTo(*pane, "Stopped"));
  }
  ASSERT_TRUE(ResumeWithFg(*pane)) << pane->Text();
  EXPECT_EQ(UpTo(pane->Row(1), " "), kTopBorder);
  pane->Type("6");
  EXPECT_TRUE(ReplyShows(*pane, "56")) << pane->Text();
  pane->Press({"Enter"});
  EXPECT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
  pane->Press({"C-c"});
  ASSERT_TRUE(pane->WaitForText("Hit any key to return to system")) << pane->Text();
  pane->Type("q");
  EXPECT_EQ(pane->WaitForExitStatus(), 0);
  ExpectTerminalGivenBack(*pane);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedFromOutside,
                         ::testing::Values(OutsideStop{"stop", SIGSTOP, false},
                                           OutsideStop{"terminal_input", SIGTTIN, true},
                                           OutsideStop{"terminal_output", SIGTTOU, true}),
                         [](const ::testing::TestParamInfo<OutsideStop>& param) {
                           return std::string(param.param.name);
                         });

// Modes changed at the shell while the game is stopped are the ones the
// terminal gets back when the game ends.
TEST_F(EndToEnd, ModesChangedWhileStoppedAreTheOnesGivenBack) {
  const auto pane = StartGame();
  pane->Press({"C-z"});
  ASSERT_TRUE(pane->WaitForText("Stopped")) << pane->Text();
  pane->Type("stty erase ^H -ixon; stty -g >changed; clear; fg");
  pane->Press({"Enter"});
  ASSERT_TRUE(pane->WaitUntil([&] { return !pane->ReadFile("changed").empty(); }));
  ASSERT_NE(pane->ReadFile("changed"), pane->ModesBefore());
  ASSERT_TRUE(pane->WaitForText(kFirstPrompt)) << pane->Text();
  pane->Press({"C-c"});
  ASSERT_TRUE(pane->WaitForText("Hit any key to return to system")) << pane->Text();
  pane->Type("q");
  EXPECT_EQ(pane->WaitForExitStatus(), 0);
  EXPECT_EQ(pane->ModesAfter(), pane->ReadFile("changed"));
}

// LINES and COLUMNS of the environment name no size: the terminal's own
// counts, through every resize.
TEST_F(EndToEnd, TheSizeComesFromTheTerminalNotFromTheEnvironment) {
  for (const char* environment : {"LINES=10 COLUMNS=40", "LINES=25 COLUMNS=80"}) {
    SCOPED_TRACE(environment);
    const auto pane = StartGame("xterm-256color", environment);
    EXPECT_EQ(UpTo(pane->Row(1), " "), kTopBorder);
    pane->Resize(60, 20);
    EXPECT_TRUE(pane->WaitForText("this one is 60 x 20.")) << pane->Text();
    pane->Resize(80, 25);
    EXPECT_TRUE(pane->WaitForText(kFirstPrompt)) << pane->Text();
    EXPECT_EQ(UpTo(pane->Row(1), " "), kTopBorder);
  }
}

// What keeps the program from starting is named as it is.
TEST_F(EndToEnd, AStartThatCannotBeMadeSaysWhy) {
  struct Case {
    const char* name;
    const char* command;
    int status;
    const char* message;
  };
  const std::string program = "'" + kProgram + "'";
  std::vector<Case> cases = {
      Case{"LINES and COLUMNS beyond any terminal", "LINES=99999 COLUMNS=99999 exec ", 0, ""}};
#ifndef SLEUTH_SANITIZED
  // The sanitizers' own checks need files of their own.
  cases.push_back(Case{"few files may be opened", "ulimit -n 5; exec ", 1,
                       "sleuth: too many files are open to read the terminal's description\n"});
#endif
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const TmuxPane pane("xterm-256color", 80, 25);
    pane.Type("stty -g >before; (" + std::string(test.command) + program +
              ") 2>errors; echo $? >ended; stty -g >after; mv ended status");
    pane.Press({"Enter"});
    if (test.status == 0) {
      ASSERT_TRUE(pane.WaitForText(kFirstPrompt)) << pane.Text() << pane.ReadFile("errors");
      pane.Press({"C-c"});
      ASSERT_TRUE(pane.WaitForText("Hit any key to return to system")) << pane.Text();
      pane.Type("q");
    }
    EXPECT_EQ(pane.WaitForExitStatus(), test.status);
    EXPECT_EQ(pane.ReadFile("errors"), test.message);
    EXPECT_EQ(pane.ModesAfter(), pane.ModesBefore());
  }
}

// ---- On a pseudo-terminal of the test's own ----

const std::string kSignalAtWrite = SLEUTH_SIGNAL_AT_WRITE;

// The program on a pseudo-terminal with `environment` (NAME=value) added for
// it alone.
std::unique_ptr<pty::PtyProgram> StartOnPty(
    const std::vector<std::pair<std::string, std::string>>& environment, int columns = 80,
    int rows = 25) {
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  auto program = std::make_unique<pty::PtyProgram>(kProgram, columns, rows);
  for (const auto& [name, value] : environment) unsetenv(name.c_str());
  return program;
}

// The modes a pseudo-terminal starts with: lines, echo, signals.
void ExpectCookedModes(const termios& modes) {
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
  EXPECT_NE(modes.c_iflag & ICRNL, 0U);
}

// A signal right after each of the first writes of the start, from the one
// that enters the alternate screen and pushes the window title on: every
// mode changed so far is changed back.
TEST(Start, ASignalAfterAnyWriteOfTheStartGivesEverythingBack) {
  for (int write = 1; write <= 6; ++write) {
    SCOPED_TRACE("write " + std::to_string(write));
    const auto program = StartOnPty(
        {{"LD_PRELOAD", kSignalAtWrite},
         {"ASAN_OPTIONS", "verify_asan_link_order=0"},
         {"SLEUTH_SIGNAL_AT_WRITE", std::to_string(write) + " " + std::to_string(SIGTERM)}});
    ASSERT_TRUE(program->Started());
    EXPECT_EQ(program->WaitForExit(), 128 + SIGTERM) << program->Output();
    const std::string& output = program->Output();
    if (write == 1) {
      EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos) << "the first write enters it";
    }
    ExpectModesReset(output);
    ExpectCookedModes(program->Modes());
  }
}

// While another program holds the record's file (the lock that SQLite's
// readers share, taken whole), the game still shows its first picture; once
// the file is free, the set played meanwhile is recorded from its start.
TEST(Start, TheFirstPictureDoesNotWaitForTheRecord) {
  const support::TemporaryFolder temporary("sleuth-held");
  const std::string& folder = temporary.Path();
  const std::string path = folder + "/sleuth/history.sqlite3";
  {
    const SqliteRecord made(path, SqliteRecord::Access::kRecord);
    ASSERT_EQ(made.Problem(), "");
  }
  const int held = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  constexpr off_t kSharedLockFirst = 0x40000000 + 2;
  constexpr off_t kSharedLockBytes = 510;
  flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kSharedLockFirst;
  lock.l_len = kSharedLockBytes;
  ASSERT_EQ(fcntl(held, F_SETLK, &lock), 0);

  const auto program = StartOnPty({{"XDG_STATE_HOME", folder}});
  ASSERT_TRUE(program->Started());
  EXPECT_TRUE(program->WaitForOutput(kFirstPrompt)) << program->Output();
  close(held);
  for (const auto& [keys, next] :
       {std::pair{"42\r", "Show Pieces? (Y/n)"}, std::pair{"y\r", "Square or Piece:"}}) {
    const std::size_t from = program->Output().size();
    program->Type(keys);
    ASSERT_TRUE(program->WaitForOutput(next, from)) << program->Output().substr(from);
  }
  program->Type("e4\rX\r");
  EXPECT_EQ(program->WaitForExit(), 0);

  SqliteRecord record(path, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = record.ReadSets();
  EXPECT_EQ(record.Problem(), "");
  ASSERT_EQ(sets.size(), 1U);
  EXPECT_EQ(sets[0].gameNumber, 42);
  ASSERT_FALSE(sets[0].boards.empty());
  ASSERT_EQ(sets[0].boards[0].questions.size(), 1U);
  EXPECT_EQ(sets[0].boards[0].questions[0].square, "e4");
}

// A signal right after each step of the end, from the X that leaves the game
// on (each write to the terminal and each change of its modes): the terminal
// is given back every time, and nothing takes it over again.
TEST(End, ASignalAtAnyStepOfTheEndLeavesTheTerminalGivenBack) {
  struct Case {
    const char* name;
    int signal;
    int status;
  };
  const support::TemporaryFolder folder("sleuth-end");
  const std::string sent = folder.Path() + "/sent";
  for (const Case& test : {Case{"continue", SIGCONT, 0}, Case{"stop", SIGTSTP, 0},
                           Case{"resize", SIGWINCH, 0}, Case{"end", SIGTERM, 128 + SIGTERM}}) {
    int step = 1;
    for (;; ++step) {
      SCOPED_TRACE(std::string(test.name) + " at step " + std::to_string(step));
      std::filesystem::remove(sent);
      const auto program =
          StartOnPty({{"LD_PRELOAD", kSignalAtWrite},
                      {"ASAN_OPTIONS", "verify_asan_link_order=0"},
                      {"SLEUTH_SIGNAL_AFTER_KEY", std::to_string('X') + " " + std::to_string(step) +
                                                      " " + std::to_string(test.signal)},
                      {"SLEUTH_SIGNAL_SENT", sent}});
      ASSERT_TRUE(program->Started());
      ASSERT_TRUE(program->WaitForOutput(kFirstPrompt)) << program->Output();
      for (const auto& [keys, next] :
           {std::pair{"42\r", "Show Pieces? (Y/n)"}, std::pair{"y\r", "Square or Piece:"}}) {
        const std::size_t from = program->Output().size();
        program->Type(keys);
        ASSERT_TRUE(program->WaitForOutput(next, from)) << program->Output().substr(from);
      }
      // Both keys reach the program at once, so that the steps after the X
      // are the same in every run.
      ASSERT_TRUE(program->WaitUntilSettled(0, std::chrono::milliseconds(50)));
      program->Type("X\r");
      const std::optional<int> status = program->WaitForExit();
      if (!std::filesystem::exists(sent)) break;  // the end has fewer steps
      EXPECT_EQ(status, test.status) << program->Output();
      ExpectModesReset(program->Output());
      ExpectCookedModes(program->Modes());
    }
    // The writes and the mode changes of the last picture and of the giving
    // back were all signalled at.
    EXPECT_GT(step, 3);
  }
}

// The system call a process is in (/proc/PID/syscall), or -1.
long SystemCallOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long call = -1;
  file >> call;
  return call;
}

class StalledReader : public ::testing::TestWithParam<int> {};

// Nobody reads the terminal: resizes make the program draw until its writes
// block. A signal that ends the program still ends it.
TEST_P(StalledReader, ASignalStillEndsTheProgram) {
  pty::PtyProgram program(kProgram, 80, 25);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForOutput(kFirstPrompt)) << program.Output();
  const pid_t pid = program.Pid();
  bool blocked = false;
  for (int resize = 0; resize < 400 && !blocked; ++resize) {
    program.Resize(80 + resize % 2, 25);
    // Asleep at its key wait again, or held by the write.
    ASSERT_TRUE(TmuxPane::WaitUntil([&] {
      const long call = SystemCallOf(pid);
      blocked = call == SYS_write;
      return blocked || call == SYS_poll || call == SYS_ppoll;
    }));
  }
  ASSERT_TRUE(blocked);
  ASSERT_EQ(kill(pid, GetParam()), 0);
  EXPECT_EQ(program.WaitForExitUnread(), 128 + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledReader, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

// A resize to the largest size a terminal can report is survived: the game
// goes on, and draws its board again once the size is back.
TEST(Resize, ToTheLargestSizeIsSurvived) {
  pty::PtyProgram program(kProgram, 80, 25);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForOutput(kFirstPrompt)) << program.Output();
  for (const auto& [columns, rows] : {std::pair{65535, 65535}, std::pair{1000, 1000}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    const std::size_t from = program.Output().size();
    program.Resize(columns, rows);
    ASSERT_TRUE(program.WaitUntilSettled(from, std::chrono::milliseconds(100)));
    program.Resize(80, 25);
    ASSERT_TRUE(program.WaitForOutput(kFirstPrompt, from)) << program.Output().substr(from);
  }
  const std::size_t from = program.Output().size();
  program.Type("42\r");
  EXPECT_TRUE(program.WaitForOutput("Show Pieces? (Y/n)", from)) << program.Output().substr(from);
}

// Under a memory limit a large size either fits or ends the program with the
// short-of-memory line and status 1, as at the start; never a crash.
TEST(Resize, ShortOfMemoryEndsWithTheMessageOrIsSurvived) {
#ifdef SLEUTH_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a memory limit";
#endif
  const support::TemporaryFolder folder("sleuth-limit");
  const std::string script = folder.Path() + "/limited";
  // Room for the program and the SQLite library of its record of games
  // (about 10 MB of address space to the first prompt), with some to spare
  // as the program grows, and short of what a 1000 x 1000 screen takes.
  std::ofstream(script) << "#!/bin/sh\nulimit -c 0\nulimit -v 12000\nexec '" << kProgram << "'\n";
  chmod(script.c_str(), 0700);
  for (const auto& [columns, rows] : {std::pair{500, 300}, std::pair{1000, 1000}}) {
    SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
    pty::PtyProgram program(script, 80, 25);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForOutput(kFirstPrompt)) << program.Output();
    const std::size_t from = program.Output().size();
    program.Resize(columns, rows);
    std::optional<int> status;
    ASSERT_TRUE(TmuxPane::WaitUntil([&] {
      status = program.WaitForExit(std::chrono::milliseconds(10));
      return status.has_value() || program.WaitUntilSettled(from, std::chrono::milliseconds(100),
                                                            std::chrono::milliseconds(300));
    }));
    if (status.has_value()) {
      EXPECT_EQ(*status, 1);
      EXPECT_NE(program.Output().find("sleuth: not enough memory"), std::string::npos)
          << program.Output().substr(from);
      continue;
    }
    program.Resize(80, 25);
    program.Type("42\r");
    EXPECT_TRUE(program.WaitForOutput("Show Pieces? (Y/n)", from)) << program.Output().substr(from);
  }
}

}  // namespace sleuth::e2e
