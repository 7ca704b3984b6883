// The record of games kept by the real program: each in a tmux pane whose
// XDG_STATE_HOME is a folder of the test's own, never the player's home.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/daily.h"
#include "random/random.h"
#include "record_sqlite/sqlite_record.h"
#include "tmux_pane.h"

namespace sleuth::e2e {
namespace {

namespace fs = std::filesystem;

// SLEUTH_PROGRAM must be defined by the build as a string literal. The path goes unquoted into the
// script that Start writes, so it must hold no blanks or shell characters.
const std::string kProgram = SLEUTH_PROGRAM;

// Reads in binary so that two readings can be compared byte for byte. A file that cannot be opened
// gives an empty string and no failure.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each test takes its folder from StateFolder, plays through Start, Reply and the waits, and then
// opens the record with Recorded once the program has ended. The waits between replies are what
// keeps keys from reaching the program before the prompt they are meant for.
class RecordEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp passes over the test's body, but TearDown still runs, then with no folders
    // to remove.
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is missing";
  }

  // A pane whose program is `sleuth` with `arguments`, started through a
  // script that may run shell commands first (`before`, such as limits) and
  // start it through another program (`launcher`, such as one that changes
  // the user).
  static std::unique_ptr<TmuxPane> Start(const std::string& state, const std::string& arguments,
                                         const std::string& before = "",
                                         const std::string& launcher = "") {
    // Messages wider than the 80 columns wrap, which is why WaitForWrappedText exists.
    auto pane = std::make_unique<TmuxPane>("xterm-256color", 80, 25);
    const std::string script = pane->Folder() + "/sleuth-with-arguments";
    // The stream is a temporary, closed at the end of the statement, so the script is complete
    // before it runs. It is a bash script because bash counts ulimit -f in blocks of 1024 bytes,
    // where another shell may count 512. The exec puts the program in the shell's place, with the
    // limits and ignored signals that `before` set still in force.
    std::ofstream(script) << "#!/bin/bash\n"
                          << before << "\nexec " << launcher << " " << kProgram << " " << arguments
                          << "\n";
    // A file made by a stream has no execute bit, so the mode is set before the pane runs the
    // script.
    fs::permissions(script, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec |
                                fs::perms::group_read | fs::perms::group_exec);
    // XDG_STATE_HOME leads the program to the file that HistoryFile names. TZ=UTC fixes the day on
    // which a daily set falls, whatever the zone of the machine.
    pane->RunProgram(script, "XDG_STATE_HOME=" + state + " TZ=UTC");
    return pane;
  }

  // Plays a board's questions past what the record may hold under `limit`
  // (shell commands run before the program), and leaves.
  void ExpectTheRecordStopsButNotTheGame(const std::string& limit);

  // A state folder of the test's own, open to every user (for the test
  // that plays as another user).
  std::string StateFolder() {
    // mkdtemp writes the folder's real name over the six X's, so `pattern` is the path itself from
    // the next line on.
    std::string pattern = (fs::temp_directory_path() / "sleuth-state-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    folders_.push_back(pattern);
    // mkdtemp makes a folder for its owner alone, so the mode is widened afterwards.
    fs::permissions(pattern, fs::perms::all);
    return pattern;
  }

  // Some tests take the write permission from a folder, and without it the entries inside cannot
  // be deleted. The owner's permissions are therefore added back before the removal. The result of
  // remove_all is not looked at, so a folder left behind fails no test.
  void TearDown() override {
    for (const std::string& folder : folders_) {
      std::error_code error;
      for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
      }
      fs::remove_all(folder, error);
    }
  }

  // Must stay the path the program derives from XDG_STATE_HOME. Tests that prepare a record in
  // advance make the sleuth folder themselves.
  static std::string HistoryFile(const std::string& state) {
    return state + "/sleuth/history.sqlite3";
  }

  // Reads through the program's own store class, opened for reading. The problem is checked before
  // the sets, so that a file that does not open is reported as such and not just as a wrong number
  // of sets. It is an EXPECT because an ASSERT cannot stand in a function that returns a value.
  static std::vector<SetRecord> Recorded(const std::string& state) {
    SqliteRecord reader(HistoryFile(state), SqliteRecord::Access::kRead);
    EXPECT_EQ(reader.Problem(), "");
    return reader.ReadSets();
  }

  // Waits until the pane shows `text`, which may wrap from one row to the
  // next, as a long message on standard error does; a blank at the end of
  // a row is not kept, so blanks and line ends are left out on both sides.
  static bool WaitForWrappedText(const TmuxPane& pane, const std::string& text) {
    // Takes its text by value and returns the shortened copy. "cannot record games" becomes
    // "cannotrecordgames", so a line break at any point in the message makes no difference, and
    // neither does a wrong number of blanks.
    const auto squeezed = [](std::string letters) {
      std::erase_if(letters, [](char letter) { return letter == ' ' || letter == '\n'; });
      return letters;
    };
    // The pane is read again at each try, since the message may appear after the wait has begun.
    return TmuxPane::WaitUntil(
        [&] { return squeezed(pane.Text()).find(squeezed(text)) != std::string::npos; });
  }

  // An empty text sends Enter alone, which takes the default of a prompt: at "Show Pieces? (Y/n)"
  // the pieces are then shown.
  static void Reply(const TmuxPane& pane, const std::string& text) {
    pane.Type(text);
    pane.Press({"Enter"});
  }

  // Waits until row 5 of the status column reads `text` at its end.
  static bool WaitForQuestionRow(const TmuxPane& pane, const std::string& text) {
    // Comparing the end of the row tells "Question # 1" from "Question # 12", which a plain search
    // would not. The length is checked first because the subtraction is unsigned: on a shorter row
    // it would wrap round and substr would throw.
    return TmuxPane::WaitUntil([&] {
      const std::string shown = pane.Row(5);
      return shown.size() >= text.size() && shown.substr(shown.size() - text.size()) == text;
    });
  }

  // Gives up the boards from `first` to 5, asking one square on each, and
  // declines another round. `asked` questions were asked on the first.
  static void GiveUpTheRest(const TmuxPane& pane, int first, int asked = 0) {
    // An ASSERT in here leaves this helper but not the test that called it, which goes on to its
    // own checks.
    for (int board = first; board <= 5; ++board) {
      ASSERT_TRUE(pane.WaitForText("Board # " + std::to_string(board))) << pane.Text();
      Reply(pane, "h1");
      // The number starts again on each board. With `first` 1 and `asked` 1 the row must read
      // "Question # 2" on board 1 and "Question # 1" on boards 2 to 5.
      const int question = (board == first ? asked : 0) + 1;
      ASSERT_TRUE(WaitForQuestionRow(pane, "Question # " + std::to_string(question)))
          << pane.Text();
      Reply(pane, "z");
    }
    ASSERT_TRUE(pane.WaitForText("Another round? (Y/n)")) << pane.Text();
    // This prompt takes the key by itself, with no Enter after it.
    pane.Type("n");
  }

 private:
  // Filled by StateFolder and emptied from the disk by TearDown. gtest makes a new fixture object
  // for each test, so no folder is shared between tests.
  std::vector<std::string> folders_;
};

// SIGKILL cannot be caught, so the program has no chance to write anything on its way out. What
// the record holds afterwards was written while the board was being played.
TEST_F(RecordEndToEnd, AKillInTheMiddleOfABoardKeepsEveryAnsweredQuestion) {
  const std::string state = StateFolder();
  const auto pane = Start(state, "1");
  ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
  Reply(*pane, "");
  // Game 1's first board: rook A2, knight H4, bishop A8, queen C2, king F8.
  Reply(*pane, "e4");
  ASSERT_TRUE(WaitForQuestionRow(*pane, "Question # 1")) << pane->Text();
  // Naming a piece takes two replies, its letter and then its square, and counts as one question:
  // the row goes from 1 to 2.
  Reply(*pane, "R");
  ASSERT_TRUE(pane->WaitForText("at position:"));
  Reply(*pane, "a2");
  ASSERT_TRUE(WaitForQuestionRow(*pane, "Question # 2")) << pane->Text();
  Reply(*pane, "b5");
  // The third question is among those expected below, so it must be in the file by the time its
  // number is on the screen.
  ASSERT_TRUE(WaitForQuestionRow(*pane, "Question # 3")) << pane->Text();
  const std::optional<int> pid = pane->ProgramPid();
  // An ASSERT, because the next line dereferences the optional, and kill must not be given a
  // made-up process number.
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(kill(*pid, SIGKILL), 0);
  // A program ended by a signal is reported as 128 plus the signal's number, here 128 + 9 = 137.
  EXPECT_EQ(pane->WaitForExitStatus(), 128 + SIGKILL);

  const std::vector<SetRecord> sets = Recorded(state);
  ASSERT_EQ(sets.size(), 1U);
  EXPECT_EQ(sets[0].gameNumber, 1);
  EXPECT_EQ(sets[0].name, "1");
  EXPECT_TRUE(sets[0].piecesShown);
  // A set without a total and a board without a result are how the record shows play that was cut
  // off, as opposed to a board given up, whose `solved` is false.
  EXPECT_FALSE(sets[0].total.has_value());
  ASSERT_EQ(sets[0].boards.size(), 1U);
  const BoardRecord& board = sets[0].boards[0];
  EXPECT_EQ(board.pieces, "a2 h4 a8 c2 f8");
  EXPECT_FALSE(board.solved.has_value());
  // The counts follow from the pieces. E4 is attacked by the bishop on A8 through B7, C6 and D5,
  // and by the queen on C2 through D3, which makes 2. No piece reaches B5, which makes 0. A found
  // piece has its letter and a count of 0, a count has 0 for the letter.
  const std::vector<QuestionRecord> expected = {
      {1, Answer::kCount, 0, "e4", 2},
      {2, Answer::kFound, 'R', "a2", 0},
      {3, Answer::kCount, 0, "b5", 0},
  };
  EXPECT_EQ(board.questions, expected);
}

// Two processes write to one file at the same time, and neither may lose a question or stop
// recording because the other holds the file.
TEST_F(RecordEndToEnd, TwoGamesAtOnceBothRecordFully) {
  const std::string state = StateFolder();
  const auto first = Start(state, "1");
  const auto second = Start(state, "2");
  for (const TmuxPane* pane : {first.get(), second.get()}) {
    ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
    Reply(*pane, "n");
  }
  // Question by question in turn, so that the writes of the two interleave.
  for (int board = 1; board <= 5; ++board) {
    for (const TmuxPane* pane : {first.get(), second.get()}) {
      // Nothing is waited for after the "z" that ends a board, so this wait is what keeps the next
      // square from being typed too early.
      ASSERT_TRUE(pane->WaitForText("Board # " + std::to_string(board))) << pane->Text();
    }
    for (int question = 1; question <= 3; ++question) {
      for (const TmuxPane* pane : {first.get(), second.get()}) {
        Reply(*pane, "d" + std::to_string(question));
        ASSERT_TRUE(WaitForQuestionRow(*pane, "Question # " + std::to_string(question)))
            << pane->Text();
      }
    }
    for (const TmuxPane* pane : {first.get(), second.get()}) Reply(*pane, "z");
  }
  for (const TmuxPane* pane : {first.get(), second.get()}) {
    ASSERT_TRUE(pane->WaitForText("Another round? (Y/n)")) << pane->Text();
    pane->Type("n");
    EXPECT_EQ(pane->WaitForExitStatus(), 0);
  }
  // Three questions on five boards make 15, and the five boards given up add 20 each: 115.
  EXPECT_TRUE(first->WaitForText("Sleuth #1 hidden: 115 questions (Z Z Z Z Z)")) << first->Text();
  EXPECT_TRUE(second->WaitForText("Sleuth #2 hidden: 115 questions (Z Z Z Z Z)")) << second->Text();

  const std::vector<SetRecord> sets = Recorded(state);
  ASSERT_EQ(sets.size(), 2U);
  // The order of the two sets is left open, so the checks are the same for both and the trace
  // names the game.
  for (const SetRecord& set : sets) {
    SCOPED_TRACE(set.gameNumber);
    EXPECT_EQ(set.total, 115);
    ASSERT_EQ(set.boards.size(), 5U);
    for (const BoardRecord& board : set.boards) {
      EXPECT_EQ(board.solved, false);
      // The board keeps the 3 questions really asked. The 20 added for giving up show in the set's
      // total only.
      EXPECT_EQ(board.questionCount, 3);
      EXPECT_EQ(board.questions.size(), 3U);
    }
  }
}

// A record file that the program cannot use: how it is made, what the
// program says about it once the game is over.
struct Unusable {
  const char* what;
  // Called with the path of the record file, whose folder already exists.
  std::function<void(const std::string&)> make;
  bool unprivileged;  // played by a user without root's powers
  // What the program prints after the path and a colon.
  std::string reason;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The store lives in a block of its own so that it has closed the file before the bytes are
// changed underneath.
void MakeNewerRecord(const std::string& path) {
  { SqliteRecord store(path, SqliteRecord::Access::kRecord); }
  // A later version's tables: the version number is the header's bytes
  // 60 to 63, big-endian.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(60);
  // The length is given because the text begins with zero bytes, at which a C string would end.
  // The 7 must stay above kRecordSchemaVersion and agree with the version named in the expected
  // message.
  file.write("\0\0\0\x07", 4);
}

// A root user passes by the permission bits: the program then plays as
// nobody.
std::string Unprivileged() {
  // For an ordinary user the launcher is empty, as the permission bits already hold for them.
  // Clearing the groups matters because root's supplementary groups could still grant access.
  return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
}

TEST_F(RecordEndToEnd, AFileItCannotUseLeavesTheGamePlayableAndTheFileUntouched) {
  const std::vector<Unusable> cases = {
      {"not a database",
       [](const std::string& path) { WriteFile(path, "my own notes, not a game record\n"); }, false,
       "file is not a database"},
      {"a newer schema", MakeNewerRecord, false,
       "written by a newer version of sleuth (tables of version 7, this one knows " +
           std::to_string(kRecordSchemaVersion) + ")"},
      {"a read-only folder",
       [](const std::string& path) {
         { SqliteRecord store(path, SqliteRecord::Access::kRecord); }
         // The record is made first, while the folder can still be written. The folder keeps its
         // execute bits, so the file in it can be reached and read, but neither changed nor joined
         // by a journal.
         fs::permissions(fs::path(path).parent_path(),
                         fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
         fs::permissions(path,
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       true, "attempt to write a readonly database"},
  };
  for (const Unusable& unusable : cases) {
    SCOPED_TRACE(unusable.what);
    const std::string state = StateFolder();
    const std::string path = HistoryFile(state);
    fs::create_directories(fs::path(path).parent_path());
    fs::permissions(fs::path(path).parent_path(), fs::perms::all);
    unusable.make(path);
    // Read after the file is prepared and before the program starts, to be compared once the
    // program has ended.
    const std::string bytes = ReadBytes(path);
    const auto pane = Start(state, "1", "", unusable.unprivileged ? Unprivileged() : "");
    ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
    Reply(*pane, "");
    Reply(*pane, "e4");
    ASSERT_TRUE(WaitForQuestionRow(*pane, "Question # 1")) << pane->Text();
    // E4 was already asked on board 1, hence the last argument. The total below is 6 questions and
    // 5 times 20 for the boards given up: 106.
    GiveUpTheRest(*pane, 1, 1);
    EXPECT_EQ(pane->WaitForExitStatus(), 0);
    EXPECT_TRUE(pane->WaitForText("Sleuth #1 shown: 106 questions (Z Z Z Z Z)")) << pane->Text();
    const std::string message = "sleuth: cannot record games in " + path + ": " + unusable.reason;
    EXPECT_TRUE(WaitForWrappedText(*pane, message)) << pane->Text();
    EXPECT_EQ(ReadBytes(path), bytes);
    // One entry means that the program left no journal or other file beside the record.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()),
                            fs::directory_iterator()),
              1);
  }
}

TEST_F(RecordEndToEnd, AFullDiskStopsTheRecordButNotTheGame) {
  // Files may grow to 48 KiB: a write past that is refused as on a full
  // disk, whether the signal the kernel sends for it is ignored or left to
  // the program.
  for (const char* limit : {"trap '' XFSZ; ulimit -f 48", "ulimit -f 48"}) {
    // With the trap, SIGXFSZ stays ignored across exec and the write fails with an error. Without
    // it the signal's default action would end the program, so the exit status of 0 shows that the
    // program deals with it itself.
    SCOPED_TRACE(limit);
    ExpectTheRecordStopsButNotTheGame(limit);
  }
}

void RecordEndToEnd::ExpectTheRecordStopsButNotTheGame(const std::string& limit) {
  const std::string state = StateFolder();
  const auto pane = Start(state, "1", limit);
  ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
  Reply(*pane, "");
  // Must be enough questions to carry the file past the limit. If the tables came to need less
  // room, all 30 would fit and the last check would fail.
  constexpr int kAsked = 30;
  for (int question = 1; question <= kAsked; ++question) {
    Reply(*pane, question % 2 == 0 ? "e4" : "d5");
    ASSERT_TRUE(WaitForQuestionRow(*pane, "Question # " + std::to_string(question)))
        << pane->Text();
  }
  Reply(*pane, "x");
  EXPECT_EQ(pane->WaitForExitStatus(), 0);
  // Ends before the reason, which is not fixed here.
  const std::string message = "sleuth: cannot record games in " + HistoryFile(state) + ": ";
  EXPECT_TRUE(WaitForWrappedText(*pane, message)) << pane->Text();
  // The limit was set in the pane's script, so it does not bind the test when it opens the file.
  const std::vector<SetRecord> sets = Recorded(state);
  ASSERT_EQ(sets.size(), 1U);
  ASSERT_EQ(sets[0].boards.size(), 1U);
  // Some questions must have been kept from before the limit was met, and fewer than were asked.
  const std::size_t kept = sets[0].boards[0].questions.size();
  EXPECT_GT(kept, 0U);
  EXPECT_LT(kept, static_cast<std::size_t>(kAsked));
}

TEST_F(RecordEndToEnd, NoRecordTouchesNothingAndStillSharesTheSet) {
  const std::string state = StateFolder();
  const auto pane = Start(state, "--no-record 0042");
  ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
  Reply(*pane, "");
  GiveUpTheRest(*pane, 1);
  EXPECT_EQ(pane->WaitForExitStatus(), 0);
  // The number is shared without its leading zeros. Five questions and 5 times 20 make 105.
  EXPECT_TRUE(pane->WaitForText("Sleuth #42 shown: 105 questions (Z Z Z Z Z)")) << pane->Text();
  // The program's messages begin with "sleuth:" in lower case, which the share line's "Sleuth #42"
  // does not match.
  EXPECT_EQ(pane->Text().find("sleuth:"), std::string::npos) << pane->Text();
  EXPECT_FALSE(fs::exists(state + "/sleuth"));
}

TEST_F(RecordEndToEnd, AGameNumberOnTheCommandLineIsTypedAtTheFirstPrompt) {
  const std::string state = StateFolder();
  const auto pane = Start(state, "007");
  ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
  Reply(*pane, "n");
  // The name is kept as it was typed, "007", while the game number recorded below is 7.
  ASSERT_TRUE(pane->WaitForText("Set #007")) << pane->Text();
  Reply(*pane, "x");
  EXPECT_EQ(pane->WaitForExitStatus(), 0);
  const std::vector<SetRecord> sets = Recorded(state);
  ASSERT_EQ(sets.size(), 1U);
  EXPECT_EQ(sets[0].gameNumber, 7);
  EXPECT_EQ(sets[0].name, "007");
  EXPECT_FALSE(sets[0].piecesShown);
}

// The day's set: no game number asked, the boards of today's date in the
// player's zone, the share line naming the date; a second one the same day
// is practice, and each is reported by its id.
TEST_F(RecordEndToEnd, TheDaysSetIsTodaysBoardsAndASecondOneIsPractice) {
  const std::string state = StateFolder();
  // LocalDateAt is called in the test's own process, which needs the same zone as the program in
  // the pane.
  setenv("TZ", "UTC", 1);
  const auto today = [] {
    return LocalDateAt(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
  };
  // Read before the program starts, because midnight may pass while the set is being played.
  const CivilDate before = today();
  {
    const auto pane = Start(state, "--daily");
    ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
    EXPECT_EQ(pane->Text().find("Game #"), std::string::npos) << pane->Text();
    Reply(*pane, "n");
    ASSERT_TRUE(pane->WaitForText("Set # (Daily ")) << pane->Text();
    GiveUpTheRest(*pane, 1);
    EXPECT_EQ(pane->WaitForExitStatus(), 0);
    ASSERT_TRUE(pane->WaitForText("Sleuth daily ")) << pane->Text();
  }
  const std::vector<SetRecord> sets = Recorded(state);
  ASSERT_EQ(sets.size(), 1U);
  const std::optional<CivilDate> played = DateNamed(sets[0].daily);
  ASSERT_TRUE(played.has_value()) << sets[0].daily;
  // The set began between the two readings of the clock.
  EXPECT_TRUE(*played == before || *played == today()) << sets[0].daily;
  const SetBoards boards = DailyBoards(*played);
  // An ASSERT, since the loop indexes the recorded boards by the position of the expected ones.
  ASSERT_EQ(sets[0].boards.size(), 5U);
  for (std::size_t board = 0; board < boards.size(); ++board) {
    std::string names;
    for (const Square& square : boards[board]) {
      // A blank goes before every name but the first, which gives the record's form, as in "a2 h4
      // a8 c2 f8".
      if (!names.empty()) names += ' ';
      names += NameOf(square, FileCase::kLower);
    }
    EXPECT_EQ(sets[0].boards[board].pieces, names) << board;
  }
  {
    // The second set is left on its first board, so it gets id 2 and the listing shows "-" for its
    // total.
    const auto pane = Start(state, "--daily");
    ASSERT_TRUE(pane->WaitForText("Show Pieces? (Y/n)")) << pane->Text();
    Reply(*pane, "");
    ASSERT_TRUE(pane->WaitForText("Board # 1")) << pane->Text();
    Reply(*pane, "x");
    EXPECT_EQ(pane->WaitForExitStatus(), 0);
  }
  const std::string environment = "XDG_STATE_HOME=" + state;
  const CommandResult listed = RunCommand({"env", environment, "TZ=UTC", kProgram, "--sets"});
  EXPECT_EQ(listed.status, 0);
  const std::string date = sets[0].daily;
  EXPECT_NE(listed.output.find("    2  "), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("daily " + date + "  shown       -  (practice, unfinished)\n"),
            std::string::npos)
      << listed.output;
  // One question on each of five boards given up: 5 + 100 = 105.
  EXPECT_NE(listed.output.find("daily " + date + "  hidden    105  Z Z Z Z Z\n"), std::string::npos)
      << listed.output;
  const CommandResult report =
      RunCommand({"env", environment, "TZ=UTC", kProgram, "--report", "--set", "1"});
  EXPECT_EQ(report.status, 0) << report.errors;
  // rfind from position 0 can match at the very start alone, so this checks how the report begins.
  // The time after "began" is left open.
  EXPECT_EQ(report.output.rfind("Set 1: daily " + date + " (day " +
                                    std::to_string(DayNumber(*played)) + "), pieces hidden, began ",
                                0),
            0U)
      << report.output;
  unsetenv("TZ");
}

// A history written through the store, then read by the program.
void WriteHistory(const std::string& path) {
  // The store is closed when the function returns, so the program finds a finished file. The sets
  // get the ids 1, 2 and 3 in the order of the calls to play, and other tests rely on set 3 being
  // the later one of game 42.
  SqliteRecord store(path, SqliteRecord::Access::kRecord);
  const auto play = [&store](const char* when, double number, std::uint32_t state, int total) {
    SetRecord set;
    set.playedAt = when;
    set.gameNumber = number;
    set.seed = number;
    set.randomState = state;
    set.name = "n";
    set.piecesShown = number != 7;
    store.BeginSet(set);
    for (int board = 1; board <= 5; ++board) {
      store.BeginBoard(board, "a2 h4 a8 c2 f8");
      store.AppendQuestion(board, {1, Answer::kCount, 0, "e4", 2});
      // Board 2 is never solved. The total must divide by 5: 50, 40 and 35 give 10, 8 and 7
      // questions a board. One question is written for each board whatever the count says, which
      // the scores do not mind.
      store.EndBoard(board, board != 2, total / 5);
    }
    store.EndSet(total);
  };
  // The state that each game number seeds is stored beside the number, so that the two agree.
  RandomState seven;
  SeedRandom(seven, 7);
  RandomState fortyTwo;
  SeedRandom(fortyTwo, 42);
  play("2026-12-20T08:00:00Z", 42, fortyTwo.value, 50);
  play("2026-12-21T09:30:00Z", 7, seven.value, 40);
  play("2026-12-22T10:00:00Z", 42, fortyTwo.value, 35);
  EXPECT_EQ(store.Problem(), "");
}

TEST_F(RecordEndToEnd, ScoresOnAKnownHistory) {
  const std::string state = StateFolder();
  fs::create_directories(state + "/sleuth");
  WriteHistory(HistoryFile(state));
  const std::string environment = "XDG_STATE_HOME=" + state;
  // Bests by game number and mode: 42 shown twice, its best four boards
  // solved in 35; the chart in ASCII where the locale shows no blocks.
  const CommandResult table =
      RunCommand({"env", environment, "TZ=UTC", "LC_ALL=C", kProgram, "--scores"});
  EXPECT_EQ(table.status, 0);
  EXPECT_EQ(table.errors, "");
  // Shown has 4 boards of 10 and 4 of 7: 68 / 8 = 8.5. Hidden has 4 of 8: 8.0. Unsolved boards
  // stay out of averages and charts but count in the totals. The two shown bars are equally long
  // because both stand for 4 boards. No par was noted and no daily set played, hence the dashes
  // and zeros.
  EXPECT_EQ(table.output,
            "Game    Pieces  Best  Solved  Played\n"
            "#7      hidden    40     4/5       1\n"
            "#42     shown     35     4/5       2\n"
            "\n"
            "Pieces  Sets  Solved  Average  Above par  Streak  Longest\n"
            "shown      2       8      8.5          -       0        0\n"
            "hidden     1       4      8.0          -       0        0\n"
            "(Solved: boards solved. Average: questions a solved board. Above par: questions\n"
            "a board above the coach's par, where it was worked out. Streak: days in a row\n"
            "with the day's set finished, and the longest.)\n"
            "\n"
            "Questions a solved board, pieces shown:\n"
            "     4-5  \n"
            "     6-7  ######################################## 4  (4 of the last set)\n"
            "     8-9  \n"
            "   10-11  ######################################## 4\n"
            "   12-13  \n"
            "   14-15  \n"
            "     16+  \n"
            "\n"
            "Questions a solved board, pieces hidden:\n"
            "     5-9  ######################################## 4  (4 of the last set)\n"
            "   10-14  \n"
            "   15-19  \n"
            "   20-24  \n"
            "   25-29  \n"
            "   30-34  \n"
            "     35+  \n"
            "\n"
            "Latest sets\n"
            "   Id  Began             Game              Pieces  Total  Boards\n"
            "    3  2026-12-22 10:00  #42               shown      35  7 Z 7 7 7\n"
            "    2  2026-12-21 09:30  #7                hidden     40  8 Z 8 8 8\n"
            "    1  2026-12-20 08:00  #42               shown      50  10 Z 10 10 10\n");
  // In a UTF-8 locale the bars are of blocks.
  const CommandResult blocks =
      RunCommand({"env", environment, "TZ=UTC", "LC_ALL=C.UTF-8", kProgram, "--scores"});
  std::string bar;
  // The block takes several bytes in UTF-8, so it is added as a string, 40 times for the 40
  // columns of a full bar.
  for (int column = 0; column < 40; ++column) bar += "\u2588";
  EXPECT_NE(blocks.output.find("     6-7  " + bar + " 4  (4 of the last set)\n"), std::string::npos)
      << blocks.output;
  const CommandResult json =
      RunCommand({"env", environment, "TZ=UTC", kProgram, "--scores", "--json"});
  EXPECT_EQ(json.status, 0);
  const std::string games =
      "{\n"
      "  \"games\": [\n"
      "    {\"game\": 7, \"pieces\": \"hidden\", \"best\": 40, \"solved\": 4, \"bestId\": 2, "
      "\"played\": 1},\n"
      "    {\"game\": 42, \"pieces\": \"shown\", \"best\": 35, \"solved\": 4, \"bestId\": 3, "
      "\"played\": 2}\n"
      "  ],\n";
  // Compares the beginning of the output exactly. Game 42's best is set 3 with 35, not set 1 with
  // 50.
  EXPECT_EQ(json.output.substr(0, games.size()), games);
  EXPECT_NE(json.output.find(
                "{\"id\": 2, \"date\": \"2026-12-21T09:30:00Z\", \"game\": 7, "
                "\"ownBoards\": true, \"daily\": null, \"practice\": false, \"practiceOf\": null, "
                "\"pieces\": \"hidden\", \"total\": 40, \"solved\": 4, \"boards\": "
                "[{\"questions\": 8, \"solved\": true}, {\"questions\": 8, "
                "\"solved\": false}, "),
            std::string::npos)
      << json.output;
}

TEST_F(RecordEndToEnd, ScoresOfNoHistoryOrAnUnusableFile) {
  const std::string state = StateFolder();
  const std::string environment = "XDG_STATE_HOME=" + state;
  const CommandResult empty = RunCommand({"env", environment, kProgram, "--scores"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.output, "No sets recorded yet.\n");
  // Reading must not create the folder. The next line makes it for the second half of the test.
  EXPECT_FALSE(fs::exists(state + "/sleuth"));
  fs::create_directories(state + "/sleuth");
  WriteFile(HistoryFile(state), "not a database at all, but a long enough text to be read\n");
  const CommandResult broken = RunCommand({"env", environment, kProgram, "--scores", "--json"});
  EXPECT_EQ(broken.status, 1);
  // With --json too, a failure leaves standard output empty, so a reader of the JSON never gets
  // part of it.
  EXPECT_EQ(broken.output, "");
  EXPECT_EQ(broken.errors,
            "sleuth: cannot read games from " + HistoryFile(state) + ": file is not a database\n");
}

// What stands where the record should be, and what --scores and --report
// say of it: never a hang, a crash or an empty record, but a message and
// status 1.
struct UnreadableRecord {
  const char* what;
  std::function<void(const std::string& path)> make;
  // Each option is run in turn on the same prepared file and must give the same reason.
  std::vector<std::string> options;
  std::string reason;
};

// Changes the record at `path` as an editor of the file would.
void Tamper(const std::string& path, const char* sql) {
  sqlite3* database = nullptr;
  sqlite3_open(path.c_str(), &database);
  sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
  sqlite3_close(database);
}

TEST_F(RecordEndToEnd, ScoresAndReportRefuseARecordTheyCannotTrust) {
  const std::vector<UnreadableRecord> cases = {
      {"a named pipe",
       [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       {"--scores", "--report"},
       "is a named pipe, not a file"},
      {"a link",
       [](const std::string& path) {
         // The file behind the link is a good record, so the link alone is the reason for the
         // refusal.
         WriteHistory(path + ".real");
         fs::create_symlink(path + ".real", path);
       },
       {"--scores", "--report"},
       "is a symbolic link, which the record is never read or written through"},
      {"a count edited to 9",
       [](const std::string& path) {
         // Set 3 is the set that --report 42 reads, so the edit must be made there to be met.
         WriteHistory(path);
         Tamper(path, "UPDATE questions SET count = 9 WHERE set_id = 3 AND board = 2");
       },
       {"--report"},
       "set 3: board 2, question 1: a count of 9, where 0 to 5 pieces attack a square"},
      {"a count edited to -1",
       [](const std::string& path) {
         WriteHistory(path);
         Tamper(path, "UPDATE questions SET count = -1 WHERE set_id = 3 AND board = 5");
       },
       {"--report"},
       "set 3: board 5, question 1: a count of -1, where 0 to 5 pieces attack a square"},
      {"a total edited to 2147483648",
       [](const std::string& path) {
         // 2147483648 is one more than the largest 32-bit signed integer, so it must be refused
         // and not wrapped to a negative total.
         WriteHistory(path);
         Tamper(path, "UPDATE sets SET total = 2147483648 WHERE id = 3");
       },
       {"--scores", "--report"},
       "set 3: a total of 2147483648"},
  };
  for (const UnreadableRecord& record : cases) {
    SCOPED_TRACE(record.what);
    const std::string state = StateFolder();
    fs::create_directories(state + "/sleuth");
    record.make(HistoryFile(state));
    for (const std::string& option : record.options) {
      // A hang would end at the timeout, with status 124.
      const CommandResult result =
          RunCommand({"timeout", "60", "env", "XDG_STATE_HOME=" + state, kProgram, option,
                      option == "--report" ? "42" : "--json"});
      EXPECT_EQ(result.status, 1) << option;
      EXPECT_EQ(result.output, "") << option;
      EXPECT_EQ(result.errors, "sleuth: cannot read games from " + HistoryFile(state) + ": " +
                                   record.reason + "\n")
          << option;
    }
  }
}

// As on a read-only disk: the folder cannot be written, so the journal's
// shared-memory file cannot be made.
TEST_F(RecordEndToEnd, ScoresAndReportReadARecordInAFolderThatCannotBeWritten) {
  const std::string state = StateFolder();
  fs::create_directories(state + "/sleuth");
  WriteHistory(HistoryFile(state));
  // Done after the history is written and closed, since the store could not make its files in the
  // folder afterwards.
  fs::permissions(state + "/sleuth", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(HistoryFile(state),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Separate words, where Unprivileged gives one string: RunCommand takes a list of arguments,
  // with no shell to split them. The list stays empty for an ordinary user.
  std::vector<std::string> asNobody;
  if (geteuid() == 0) asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  const auto run = [&](std::vector<std::string> arguments) {
    std::vector<std::string> command = asNobody;
    command.insert(command.end(), {"env", "XDG_STATE_HOME=" + state, "TZ=UTC", kProgram});
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunCommand(command);
  };
  const CommandResult scores = run({"--scores"});
  EXPECT_EQ(scores.errors, "");
  EXPECT_EQ(scores.status, 0);
  EXPECT_NE(scores.output.find("#42     shown     35     4/5       2\n"), std::string::npos)
      << scores.output;
  const CommandResult report = run({"--report", "42"});
  EXPECT_EQ(report.errors, "");
  EXPECT_EQ(report.status, 0);
  EXPECT_NE(report.output.find("Set: total 35"), std::string::npos) << report.output;
  // Reading has left nothing beside the record.
  EXPECT_EQ(std::distance(fs::directory_iterator(state + "/sleuth"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace sleuth::e2e
