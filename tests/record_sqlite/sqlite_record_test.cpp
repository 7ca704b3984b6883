/*
 * Exercises a store that keeps played sets, their boards and their questions in an SQLite file,
 * and the rule that picks that file's path. A typical test writes through a store opened for
 * recording, lets it go out of scope so that the file is closed, then reads back through another
 * store and compares whole records. Where a process has to die, give up root or hit a file size
 * limit, the work runs in a forked child that reports over a pipe, and the parent judges the exit
 * status, the text and the file left behind. Older and foreign files are built with raw bytes or
 * plain SQL beside the store, and tampered ones are changed that way after recording. The fixture
 * gives a test a temporary folder of its own in which the record's path does not exist yet.
 */
#include "record_sqlite/sqlite_record.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace sleuth {
namespace {

namespace fs = std::filesystem;

// Takes the whole file in binary mode, so that two calls can be compared byte for byte. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement, before a caller opens the same path again.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `work` in a child process and returns what it wrote to the pipe it
// is given, and how the child ended (128 + signal for a killed one).
struct ChildResult {
  // Stays -1 until the child has been waited for. Afterwards it is the exit code, or for a child
  // killed by SIGKILL (signal 9) 128 + 9 = 137.
  int status = -1;
  std::string said;
};
// A child started and not yet waited for: its pid and the end of the pipe
// it writes to. Children are forked from the test's only thread: a child of
// a process with other threads may inherit a lock (the allocator's, under
// the sanitizers) that nobody will ever release.
struct Child {
  pid_t pid = -1;
  // The read end of the pipe, held open by the parent until FinishChild closes it. A Child must
  // therefore be finished exactly once.
  int said = -1;
};

// A gate, when given, is a pipe whose read end the child reads to its end
// before `work` starts: children started on the same gate go on together
// once the parent closes its write end.
using Gate = std::array<int, 2>;
// Forks, runs `work` in the child with the write end of a new pipe, and returns at once in the
// parent. The child gets a copy of the parent's memory, so `work` may use the test's locals and
// the fixture, but what it changes there is lost: results come back through the pipe, the exit
// status or the file system.
Child StartChild(const std::function<void(int)>& work, const Gate* gate = nullptr) {
  std::array<int, 2> pipeEnds{};
  EXPECT_EQ(pipe(pipeEnds.data()), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (gate != nullptr) {
      // The child inherited a copy of the gate's write end. Unless it closes that copy, the read
      // below never meets the end of the pipe, and the child waits for itself.
      close((*gate)[1]);
      char byte = 0;
      // No byte is sent through the gate. The read blocks while a write end is open in some
      // process and returns 0 once the last one is closed.
      while (read((*gate)[0], &byte, 1) > 0) {
      }
    }
    work(pipeEnds[1]);
    // Ends the child here, without the exit handlers and output buffers copied from the parent. A
    // plain return would carry on with the rest of the test in a second process.
    _exit(0);
  }
  // The parent gives up its copy of the write end. Otherwise the pipe would still have a writer
  // after the child's end, and the reading in FinishChild would not finish.
  close(pipeEnds[1]);
  return {child, pipeEnds[0]};
}

// Reads the pipe to its end before waiting for the process. In the other order a child that says
// more than the pipe can hold would block in its write while the parent blocks in waitpid.
ChildResult FinishChild(const Child& child) {
  ChildResult result;
  std::array<char, 512> buffer{};
  // A read of 0 bytes is the end of the pipe and a negative one an error; both end the loop.
  // Output longer than the 512 byte buffer is gathered over several rounds.
  for (ssize_t got = 0; (got = read(child.said, buffer.data(), buffer.size())) > 0;) {
    result.said.append(buffer.data(), static_cast<std::size_t>(got));
  }
  close(child.said);
  int waitStatus = 0;
  waitpid(child.pid, &waitStatus, 0);
  // The exit code only has a meaning for a child that ended by itself, so the signal is asked for
  // first.
  result.status = WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
  return result;
}

ChildResult RunInChild(const std::function<void(int)>& work) {
  return FinishChild(StartChild(work));
}

// Sends the text in a single write. The result is stored and then discarded, which quiets
// compilers that warn about an ignored write; text that gets lost shows up in the parent's
// comparison.
void Say(int end, const std::string& text) {
  const ssize_t written = write(end, text.data(), text.size());
  static_cast<void>(written);
}

// A root user passes by the permission bits: the child gives up root first.
void BecomeNobody() {
  // An ordinary user is already bound by the permission bits and needs no change.
  if (geteuid() != 0) return;
  // The group has to go first: once the user id is no longer root, the process may not change its
  // group. If either call fails, exit code 3 ends the child before it can do the work as root.
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
}

// Fills in what is known when a set begins. The id, boards, total, day, par and practice are left
// as they are by default, and a test adds those it expects to read back.
SetRecord SampleSet(double gameNumber = 42) {
  SetRecord set;
  set.playedAt = "2026-12-23T22:31:12Z";
  set.gameNumber = gameNumber;
  set.seed = gameNumber;
  set.randomState = 1234567;
  // Stays "42" whatever the game number is, while the seed follows the number. SampleSet(7) thus
  // has game number 7, seed 7 and name "42".
  set.name = "42";
  set.piecesShown = false;
  return set;
}

// A question about a square, answered with a count. No piece takes part, so the piece is 0.
QuestionRecord Asked(int number, const char* square, int count) {
  return {number, Answer::kCount, 0, square, count};
}
// A placement of a piece, which has no count and so carries 0. The square is empty for a cancelled
// placement, which is also how a NULL square in the file reads back.
QuestionRecord Placed(int number, char piece, const char* square, Answer answer) {
  return {number, answer, piece, square, 0};
}

class SqliteRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a string that can be
    // changed, and afterwards it holds the real name.
    std::string pattern = (fs::temp_directory_path() / "sleuth-record-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The folders `state` and `sleuth` are not made here. Opening for recording has to create
    // them, and tests that put their own file at the path create them first.
    path_ = folder_ + "/state/sleuth/history.sqlite3";
  }
  void TearDown() override {
    // Passing an error code picks the overloads that report a failure there, so that cleaning up
    // does not throw out of the test.
    std::error_code error;
    fs::permissions(folder_, fs::perms::owner_all, error);
    fs::remove_all(folder_, error);
  }

  std::string folder_;
  std::string path_;
};

TEST_F(SqliteRecordTest, ReadsBackEverySetAsRecorded) {
  SetRecord expected = SampleSet();
  {
    // The inner scope closes the recording store before the file is opened for reading, so the
    // comparison below rests on the file and not on anything held in memory.
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    ASSERT_EQ(store.Problem(), "");
    store.BeginSet(expected);
    store.BeginBoard(1, "a2 h4 a8 c2 f8");
    // Covers the five kinds of answer and the lowest count, 0. The number 2 occurs twice, for a
    // placement found and one cancelled, so a question's number does not identify its entry: both
    // must come back, in the order they were appended.
    const std::vector<QuestionRecord> questions = {Asked(1, "e4", 3),
                                                   Placed(2, 'R', "a2", Answer::kFound),
                                                   Placed(2, 'N', "", Answer::kCancelled),
                                                   Placed(3, 'R', "a2", Answer::kAgain),
                                                   Placed(4, 'Q', "h8", Answer::kMissed),
                                                   Asked(5, "a1", 0)};
    for (const QuestionRecord& question : questions) store.AppendQuestion(1, question);
    // Six entries were appended, but their numbers run from 1 to 5, and 5 is what must be read
    // back. The number of questions given at a board's end is kept as it is, not worked out from
    // the entries.
    store.EndBoard(1, false, 5);
    store.BeginBoard(2, "g4 c1 c2 a6 d5");
    store.AppendQuestion(2, Asked(1, "d4", 2));
    store.EndBoard(2, true, 1);
    store.EndSet(26);
    expected.boards = {{1, "a2 h4 a8 c2 f8", questions, false, 5},
                       {2, "g4 c1 c2 a6 d5", {Asked(1, "d4", 2)}, true, 1}};
    expected.total = 26;
    // Has to be taken before the next BeginSet, after which SetId names the new set.
    expected.id = store.SetId();
    // The par is noted by the set's id after the set has ended, so it reaches a finished set.
    store.NotePar(expected.id, 24.5);
    expected.par = 24.5;
    SetRecord daily = SampleSet(0);
    daily.daily = "2027-01-02";
    // Begun but given no board and no end. It must still be read back as a set of its own, with no
    // boards and no total.
    store.BeginSet(daily);
    EXPECT_EQ(store.SetId(), expected.id + 1);
    EXPECT_EQ(store.Problem(), "");
  }
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  ASSERT_EQ(sets.size(), 2U);
  EXPECT_EQ(sets[0], expected);
  // Ids start at 1 in a new file and go up by one, which is why the daily set below is expected as
  // 2.
  EXPECT_EQ(sets[0].id, 1);
  SetRecord daily = SampleSet(0);
  daily.daily = "2027-01-02";
  daily.id = 2;
  EXPECT_EQ(sets[1], daily);
  EXPECT_EQ(reader.Problem(), "");
}

// Opening for recording is enough to make the tables, as no set is begun here. The version is read
// through a plain SQLite handle, so the check does not depend on the store's own reading.
TEST_F(SqliteRecordTest, SchemaCarriesItsVersion) {
  { SqliteRecord store(path_, SqliteRecord::Access::kRecord); }
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database, "PRAGMA user_version", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), kRecordSchemaVersion);
  // The statement must be finalized before the close: sqlite3_close refuses to close a database
  // that still has a statement open.
  sqlite3_finalize(statement);
  sqlite3_close(database);
}

// A record that does not exist yet is no fault when reading. It gives an empty list and no
// message, and not even the folders above it are made.
TEST_F(SqliteRecordTest, ReadingAMissingRecordCreatesNothing) {
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  EXPECT_TRUE(reader.ReadSets().empty());
  EXPECT_EQ(reader.Problem(), "");
  EXPECT_FALSE(fs::exists(folder_ + "/state"));
}

TEST_F(SqliteRecordTest, AKilledProgramKeepsEveryQuestionItRecorded) {
  const ChildResult child = RunInChild([this](int /*end*/) {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    store.BeginSet(SampleSet());
    store.BeginBoard(1, "a2 h4 a8 c2 f8");
    for (int number = 1; number <= 7; ++number) store.AppendQuestion(1, Asked(number, "e4", 3));
    // SIGKILL cannot be caught, so neither the store's destructor nor an orderly close of the
    // database runs. What the reader finds below had to reach the file while the questions were
    // being appended.
    raise(SIGKILL);
  });
  EXPECT_EQ(child.status, 128 + SIGKILL);
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  ASSERT_EQ(sets.size(), 1U);
  ASSERT_EQ(sets[0].boards.size(), 1U);
  EXPECT_EQ(sets[0].boards[0].questions.size(), 7U);
  // Neither EndBoard nor EndSet was called, and the missing values must read as absent, not as
  // false or 0.
  EXPECT_FALSE(sets[0].boards[0].solved.has_value());
  EXPECT_FALSE(sets[0].total.has_value());
}

TEST_F(SqliteRecordTest, TwoProgramsAtOnceBothRecordFully) {
  constexpr int kQuestionsPerBoard = 40;
  // Gives back the work for one child. The game number and the fixture pointer are captured by
  // copy, because the returned function runs after this call has ended.
  const auto play = [this](double gameNumber) {
    return [this, gameNumber](int end) {
      SqliteRecord store(path_, SqliteRecord::Access::kRecord);
      store.BeginSet(SampleSet(gameNumber));
      for (int board = 1; board <= 5; ++board) {
        store.BeginBoard(board, "a2 h4 a8 c2 f8");
        for (int number = 1; number <= kQuestionsPerBoard; ++number) {
          store.AppendQuestion(board, Asked(number, "e4", 3));
        }
        store.EndBoard(board, true, kQuestionsPerBoard);
      }
      // Five boards of 40 questions make a total of 200, which the parent looks for in both sets.
      store.EndSet(5 * kQuestionsPerBoard);
      // If one program's write failed because the other held the database, the store's problem
      // would arrive here as text, and the parent expects none.
      Say(end, store.Problem());
    };
  };
  // Both start together, once the gate closes: neither finds the tables
  // made by the other first.
  Gate gate{};
  ASSERT_EQ(pipe(gate.data()), 0);
  const Child first = StartChild(play(1), &gate);
  const Child second = StartChild(play(2), &gate);
  close(gate[0]);
  // Both children were started before this line. Closing the parent's write end lets their reads
  // end; closing it before the second start would give the first child a lead.
  close(gate[1]);
  for (const Child& child : {first, second}) {
    const ChildResult result = FinishChild(child);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.said, "");
  }
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  ASSERT_EQ(sets.size(), 2U);
  // Which program got which id is left open, so the sets are checked alike. Exactly 40 questions
  // on every board shows that no question was lost and none went to the other program's set.
  for (const SetRecord& set : sets) {
    EXPECT_EQ(set.total, 5 * kQuestionsPerBoard);
    ASSERT_EQ(set.boards.size(), 5U);
    for (const BoardRecord& board : set.boards) {
      EXPECT_EQ(board.questions.size(), static_cast<std::size_t>(kQuestionsPerBoard));
    }
  }
}

// A file this program must leave alone: its bytes, and what the store says.
struct ForeignFile {
  const char* what;
  std::function<void(const std::string&)> make;
  // What follows the path and ": " in the store's message. The words before the path depend on the
  // access and are added by the test.
  std::string problem;
};

// Creates the file if it is missing and otherwise changes the one that is there. sqlite3_exec runs
// the statements of the string in turn and stops at the first error. The folder has to exist,
// since SQLite makes files but no folders.
void MakeDatabase(const std::string& path, const char* sql) {
  sqlite3* database = nullptr;
  sqlite3_open(path.c_str(), &database);
  sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
  sqlite3_close(database);
}

TEST_F(SqliteRecordTest, LeavesAFileItCannotUseAsItIs) {
  const std::vector<ForeignFile> files = {
      {"not a database",
       [](const std::string& path) { WriteBytes(path, std::string(5000, 'x') + "notes\n"); },
       "file is not a database"},
      {"a newer schema",
       [](const std::string& path) {
         MakeDatabase(path, ("CREATE TABLE sets (id INTEGER PRIMARY KEY, more TEXT);"
                             "PRAGMA user_version = " +
                             std::to_string(kRecordSchemaVersion + 1) + ";")
                                .c_str());
       },
       "written by a newer version of sleuth (tables of version " +
           std::to_string(kRecordSchemaVersion + 1) + ", this one knows " +
           std::to_string(kRecordSchemaVersion) + ")"},
      // Checked before anything is written: the journal was once switched
      // first, and the tables' failed reads then showed an empty record.
      {"this version's number on tables of another shape",
       [](const std::string& path) {
         // None of the three tables has the columns of a record, and the message names `sets`. The
         // version number alone must not be enough for the file to be accepted.
         MakeDatabase(path,
                      "CREATE TABLE sets (id INTEGER PRIMARY KEY, played_at TEXT);"
                      "CREATE TABLE boards (set_id INTEGER);"
                      "CREATE TABLE questions (id INTEGER PRIMARY KEY);"
                      "INSERT INTO sets (played_at) VALUES ('2026-12-23T22:31:12Z');"
                      "PRAGMA user_version = 1;");
       },
       "holds tables of another shape than a record of version 1 (table sets)"},
      {"a negative version",
       [](const std::string& path) { MakeDatabase(path, "PRAGMA user_version = -4;"); },
       "holds tables of another program"},
      {"another program's tables",
       [](const std::string& path) { MakeDatabase(path, "CREATE TABLE notes (text TEXT);"); },
       "holds tables of another program"},
  };
  fs::create_directories(fs::path(path_).parent_path());
  for (const ForeignFile& file : files) {
    SCOPED_TRACE(file.what);
    // Takes away the file of the case before; otherwise MakeDatabase would add its tables to it.
    fs::remove(path_);
    file.make(path_);
    const std::string before = ReadBytes(path_);
    for (const auto access : {SqliteRecord::Access::kRecord, SqliteRecord::Access::kRead}) {
      SqliteRecord store(path_, access);
      // The calls go on as they would in a game after the open has failed. They must do no harm,
      // and the problem checked below must still be the one from opening.
      store.BeginSet(SampleSet());
      store.BeginBoard(1, "a2 h4 a8 c2 f8");
      store.AppendQuestion(1, Asked(1, "e4", 3));
      EXPECT_TRUE(store.ReadSets().empty());
      const std::string doing = access == SqliteRecord::Access::kRecord ? "cannot record games in "
                                                                        : "cannot read games from ";
      EXPECT_EQ(store.Problem(), doing + path_ + ": " + file.problem);
    }
    // Compared after both ways of opening, so that neither recording nor reading may change a
    // byte.
    EXPECT_EQ(ReadBytes(path_), before);
    EXPECT_EQ(fs::directory_iterator(fs::path(path_).parent_path())->path(), path_);
  }
}

TEST_F(SqliteRecordTest, AReadOnlyFolderRecordsNothingAndSaysWhere) {
  fs::create_directories(fs::path(path_).parent_path());
  // The folders above stay open to everyone: only the last is read-only.
  for (const std::string& folder : {folder_, folder_ + "/state"}) {
    // mkdtemp gives its folder to the owner alone. Without these bits the child, no longer root,
    // could not reach the record at all, and the test would show a different failure from the one
    // it is about.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  {
    // Leaves a good record behind while the folder can still be written. Its bytes are the measure
    // for the comparison at the end.
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    store.BeginSet(SampleSet());
  }
  const std::string before = ReadBytes(path_);
  fs::permissions(fs::path(path_).parent_path(),
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                      fs::perms::others_read | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Lies in a folder that does not exist and would have to be made inside the read-only one, so
  // here it is making the folder that fails, not opening the file.
  const std::string missing = folder_ + "/state/sleuth/elsewhere/history.sqlite3";
  const ChildResult child = RunInChild([&](int end) {
    BecomeNobody();
    for (const std::string& path : {path_, missing}) {
      SqliteRecord store(path, SqliteRecord::Access::kRecord);
      store.BeginSet(SampleSet());
      store.BeginBoard(1, "a2 h4 a8 c2 f8");
      Say(end, store.Problem() + "\n");
    }
  });
  const std::string prefix = "cannot record games in ";
  // Checks the beginning of the message up to the path and the colon. The reason after it is left
  // open, and the child's whole text is shown if the check fails.
  EXPECT_NE(child.said.find(prefix + path_ + ": "), std::string::npos) << child.said;
  EXPECT_NE(child.said.find(prefix + missing + ": "), std::string::npos) << child.said;
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_FALSE(fs::exists(fs::path(missing).parent_path()));
}

TEST_F(SqliteRecordTest, AFullDiskStopsTheRecordAndKeepsWhatWasWritten) {
  const ChildResult child = RunInChild([this](int end) {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    store.BeginSet(SampleSet());
    store.BeginBoard(1, "a2 h4 a8 c2 f8");
    // The files may grow no further than a few pages: a write beyond fails
    // as on a full disk, where the default would end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // 64 * 1024 = 65536 bytes for any one file the process writes.
    constexpr rlim_t kMostBytes = rlim_t{64} * 1024;
    const rlimit limit{kMostBytes, kMostBytes};
    // Set after the tables, the set and the board are in place, so it is the questions that run
    // into the limit. It holds for the child and ends with it.
    setrlimit(RLIMIT_FSIZE, &limit);
    int answered = 0;
    // The bound of 100000 ends the loop even if the limit should have no effect.
    while (store.Problem().empty() && answered < 100000) {
      store.AppendQuestion(1, Asked(answered + 1, "e4", 3));
      // Counts a question only if the store reports no problem after it, so `answered` is the
      // number of questions the store claims to have kept.
      if (store.Problem().empty()) ++answered;
    }
    // The count stands on a line of its own, and the parent splits the text at that first line
    // break.
    Say(end, std::to_string(answered) + "\n" + store.Problem());
  });
  const std::size_t lineEnd = child.said.find('\n');
  ASSERT_NE(lineEnd, std::string::npos) << child.said;
  const int answered = std::stoi(child.said.substr(0, lineEnd));
  // 23 is the length of "cannot record games in " and 2 that of ": ", so the comparison ends just
  // before the reason.
  EXPECT_EQ(child.said.substr(lineEnd + 1, 23 + path_.size() + 2),
            "cannot record games in " + path_ + ": ");
  EXPECT_GT(answered, 0);
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  ASSERT_EQ(sets.size(), 1U);
  ASSERT_EQ(sets[0].boards.size(), 1U);
  // Must match exactly: fewer would mean that a question reported as kept was lost, more that the
  // failed one was written after all.
  EXPECT_EQ(sets[0].boards[0].questions.size(), static_cast<std::size_t>(answered));
}

// The tables as version 1 of the program made them, before each set's
// questions had an index; the sets that fill them follow.
constexpr const char* kVersionOneTables = R"(
CREATE TABLE sets (id INTEGER PRIMARY KEY, played_at TEXT NOT NULL, game_number REAL NOT NULL,
  seed REAL NOT NULL, random_state INTEGER NOT NULL, name TEXT NOT NULL,
  pieces_shown INTEGER NOT NULL, total INTEGER);
CREATE TABLE boards (set_id INTEGER NOT NULL REFERENCES sets (id), board INTEGER NOT NULL,
  pieces TEXT NOT NULL, solved INTEGER, questions INTEGER, PRIMARY KEY (set_id, board));
CREATE TABLE questions (id INTEGER PRIMARY KEY, set_id INTEGER NOT NULL, board INTEGER NOT NULL,
  number INTEGER NOT NULL, answer TEXT NOT NULL, piece TEXT, square TEXT, count INTEGER,
  FOREIGN KEY (set_id, board) REFERENCES boards (set_id, board));
PRAGMA user_version = 1;
)";

// One set of three questions.
constexpr const char* kVersionOneSet = R"(
INSERT INTO sets VALUES (1, '2026-12-20T08:00:00Z', 42, 42, 1234567, '42', 0, 3);
INSERT INTO boards VALUES (1, 1, 'a2 h4 a8 c2 f8', 1, 3);
INSERT INTO questions VALUES (1, 1, 1, 1, 'count', NULL, 'e4', 3);
INSERT INTO questions VALUES (2, 1, 1, 2, 'found', 'R', 'a2', NULL);
INSERT INTO questions VALUES (3, 1, 1, 3, 'cancelled', 'N', NULL, NULL);
)";

// Returns the first column of the first row, or nothing if the file cannot be opened or the query
// gives no row. The read-only open makes sure that the check itself does not change the file.
std::optional<std::int64_t> QueryNumber(const std::string& path, const char* sql) {
  sqlite3* database = nullptr;
  std::optional<std::int64_t> value;
  if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  // Stands outside the condition because SQLite usually hands back a handle even when opening
  // fails, and that one has to be closed too. Closing a null handle does nothing.
  sqlite3_close(database);
  return value;
}

// What the rows of kVersionOneSet must read as. A NULL count becomes 0, a NULL piece 0 and a NULL
// square an empty string; the last row, a cancelled placement of 'N', shows the latter.
const BoardRecord kVersionOneBoard = {1,
                                      "a2 h4 a8 c2 f8",
                                      {Asked(1, "e4", 3), Placed(2, 'R', "a2", Answer::kFound),
                                       Placed(3, 'N', "", Answer::kCancelled)},
                                      true,
                                      3};

TEST_F(SqliteRecordTest, AnOlderRecordIsReadAsItIsAndBroughtUpWhenRecordedIn) {
  fs::create_directories(fs::path(path_).parent_path());
  MakeDatabase(path_, kVersionOneTables);
  MakeDatabase(path_, kVersionOneSet);
  // An INTEGER PRIMARY KEY needs no index of its own, so this gives 0 for the tables of version 1,
  // and 1 once the index has been added.
  const char* indexed =
      "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'questions'";
  {
    SqliteRecord reader(path_, SqliteRecord::Access::kRead);
    const std::vector<SetRecord> sets = reader.ReadSets();
    EXPECT_EQ(reader.Problem(), "");
    ASSERT_EQ(sets.size(), 1U);
    EXPECT_EQ(sets[0].boards, std::vector<BoardRecord>{kVersionOneBoard});
  }
  // Reading must neither raise the version nor add the index. The change belongs to the recording
  // store below.
  EXPECT_EQ(QueryNumber(path_, "PRAGMA user_version"), 1);
  EXPECT_EQ(QueryNumber(path_, indexed), 0);
  {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    store.BeginSet(SampleSet(7));
    EXPECT_EQ(store.Problem(), "");
  }
  EXPECT_EQ(QueryNumber(path_, "PRAGMA user_version"), kRecordSchemaVersion);
  EXPECT_EQ(QueryNumber(path_, indexed), 1);
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  ASSERT_EQ(sets.size(), 2U);
  // The old set must read the same from the changed tables, and the new one takes the next id, 2.
  EXPECT_EQ(sets[0].boards, std::vector<BoardRecord>{kVersionOneBoard});
  SetRecord added = SampleSet(7);
  added.id = 2;
  EXPECT_EQ(sets[1], added);
}

TEST_F(SqliteRecordTest, TheFileMadeIsTheOwnersAlone) {
  // With a mask of 022 a file made in the usual way would get 0644 and a folder 0755. The tighter
  // 0600 and 0700 expected below must therefore come from the store and not from the mask of
  // whoever runs the tests.
  const mode_t before = umask(022);
  { SqliteRecord store(path_, SqliteRecord::Access::kRecord); }
  // The mask belongs to the whole process, so it is put back before the first ASSERT can leave the
  // test.
  umask(before);
  struct stat status {};
  ASSERT_EQ(stat(path_.c_str(), &status), 0);
  // st_mode also holds the kind of file; the mask 0777 keeps just the permission bits.
  EXPECT_EQ(status.st_mode & 0777, 0600U);
  ASSERT_EQ(stat(fs::path(path_).parent_path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700U);
}

// What stands at the record's path instead of a file, and what is said.
struct NotAFile {
  const char* what;
  // Gets the record's path and the fixture's folder, so that the target of a link can lie outside
  // the record's own folder.
  std::function<void(const std::string& path, const std::string& folder)> make;
  std::string reason;
};

TEST_F(SqliteRecordTest, OnlyARegularFileIsOpenedNeverThroughALink) {
  const std::vector<NotAFile> cases = {
      {"a link to an empty file",
       [](const std::string& path, const std::string& folder) {
         WriteBytes(folder + "/target", "");
         fs::create_symlink(folder + "/target", path);
       },
       "is a symbolic link, which the record is never read or written through"},
      {"a dangling link",
       [](const std::string& path, const std::string& folder) {
         // The target does not exist. Opening through the link with leave to create would make it,
         // which is what the check on `target` after the child looks for.
         fs::create_symlink(folder + "/target", path);
       },
       "is a symbolic link, which the record is never read or written through"},
      {"a named pipe",
       [](const std::string& path, const std::string& /*folder*/) {
         ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
       },
       "is a named pipe, not a file"},
      {"a folder",
       [](const std::string& path, const std::string& /*folder*/) { fs::create_directory(path); },
       "is a folder, not a file"},
  };
  const std::string folder = fs::path(path_).parent_path();
  for (const NotAFile& entry : cases) {
    SCOPED_TRACE(entry.what);
    // Clears the entry of the case before. remove_all deletes a link itself and not what it points
    // to, so the target is removed on its own.
    fs::remove_all(folder);
    fs::remove(folder_ + "/target");
    fs::create_directories(folder);
    entry.make(path_, folder_);
    // True for the first case alone. It is compared afterwards, so a target made or deleted
    // through the link is noticed.
    const bool targetThere = fs::exists(folder_ + "/target");
    // A blocking open of a pipe would wait for a writer for ever: the
    // child's alarm turns that into a failure.
    const ChildResult child = RunInChild([this](int end) {
      // SIGALRM ends a child that still hangs after 60 seconds. Its status is then 128 + 14 = 142
      // instead of the 0 expected below.
      alarm(60);
      for (const auto access : {SqliteRecord::Access::kRecord, SqliteRecord::Access::kRead}) {
        SqliteRecord store(path_, access);
        store.BeginSet(SampleSet());
        // One line for each access: the number of sets read, a space and the problem. The parent
        // compares both lines in full.
        Say(end, std::to_string(store.ReadSets().size()) + " " + store.Problem() + "\n");
      }
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.said, "0 cannot record games in " + path_ + ": " + entry.reason + "\n0 " +
                              "cannot read games from " + path_ + ": " + entry.reason + "\n");
    EXPECT_EQ(fs::exists(folder_ + "/target"), targetThere);
    EXPECT_TRUE(!targetThere || fs::file_size(folder_ + "/target") == 0);
    // The entry made by the case must still be the only one in the folder, with no journal and no
    // new record beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
}

// Only the last part of the path may not be a link. Here the folder holding the record is one, as
// when someone keeps their state on another disk, and the record has to land in the folder it
// points to.
TEST_F(SqliteRecordTest, AFolderReachedThroughALinkIsFollowed) {
  const std::string real = folder_ + "/elsewhere";
  fs::create_directories(real + "/sleuth");
  fs::create_directories(folder_ + "/state");
  fs::create_symlink(real + "/sleuth", folder_ + "/state/sleuth");
  {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    store.BeginSet(SampleSet());
    EXPECT_EQ(store.Problem(), "");
  }
  EXPECT_TRUE(fs::is_regular_file(real + "/sleuth/history.sqlite3"));
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  EXPECT_EQ(reader.ReadSets().size(), 1U);
  EXPECT_EQ(reader.Problem(), "");
}

// The folder cannot be written (as on a read-only disk), so SQLite cannot
// make the -shm file that reading a log-journalled file needs.
TEST_F(SqliteRecordTest, ARecordInAFolderThatCannotBeWrittenIsStillRead) {
  {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    store.BeginSet(SampleSet());
    store.BeginBoard(1, "a2 h4 a8 c2 f8");
    store.AppendQuestion(1, Asked(1, "e4", 3));
  }
  // Lets the child pass through the upper folders after it has given up root, so that the record's
  // own folder is the one that sets the limits.
  for (const std::string& folder : {folder_, folder_ + "/state"}) {
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(fs::path(path_).parent_path(), readOnly | fs::perms::owner_exec |
                                                     fs::perms::group_exec |
                                                     fs::perms::others_exec);
  // The file can be read but not written, and its folder can be entered but takes no new files.
  fs::permissions(path_, readOnly);
  const ChildResult child = RunInChild([this](int end) {
    BecomeNobody();
    SqliteRecord reader(path_, SqliteRecord::Access::kRead);
    const std::vector<SetRecord> sets = reader.ReadSets();
    // The number of sets, the number of questions on the first board and the problem, parted by
    // spaces. The test for empty lists comes before the indexing, so a failed read reports 0 and
    // does not crash the child.
    Say(end, std::to_string(sets.size()) + " " +
                 std::to_string(sets.empty() || sets[0].boards.empty()
                                    ? 0
                                    : sets[0].boards[0].questions.size()) +
                 " " + reader.Problem());
  });
  // One set, one question and nothing after the last space, which means no problem.
  EXPECT_EQ(child.said, "1 1 ");
}

// A record changed outside the game: the change, and what the reader says
// after "set 1: ". Nothing is read from such a record, and nothing crashes.
struct Tampering {
  // Run on a freshly made record of one finished set, with a question answered by a count (number
  // 1) and a placement (number 2) on board 1.
  const char* sql;
  std::string fault;
};

TEST_F(SqliteRecordTest, EveryValueReadIsCheckedAndAFaultNamesItsSet) {
  const std::string count = "board 1, question 1: a count of ";
  const std::string beyond = ", where 0 to 5 pieces attack a square";
  // SQLite columns take values of other types, and foreign keys are not enforced unless a
  // connection asks for it, so these changes go through and the reader has to notice them. Some
  // numbers sit at the edges of the integer types: 4294967296 is 2^32 and would become 0 if cut to
  // 32 bits before the check, and 2147483648 is one more than a 32-bit int holds.
  const std::vector<Tampering> cases = {
      {"UPDATE questions SET count = -1 WHERE number = 1", count + "-1" + beyond},
      {"UPDATE questions SET count = 2147483647 WHERE number = 1", count + "2147483647" + beyond},
      {"UPDATE questions SET count = 9 WHERE number = 1", count + "9" + beyond},
      {"UPDATE questions SET count = 4294967296 WHERE number = 1", "a count of 4294967296"},
      {"UPDATE questions SET count = 'many' WHERE number = 1", "a count that is no whole number"},
      {"UPDATE questions SET count = NULL WHERE number = 1", "board 1, question 1: no count"},
      {"UPDATE questions SET answer = 'won' WHERE number = 1",
       "board 1, question 1: an answer 'won' no game gives"},
      {"UPDATE questions SET square = 'z9' WHERE number = 1",
       "board 1, question 1: a square 'z9' that is not on the board"},
      {"UPDATE questions SET piece = 'P' WHERE number = 2",
       "board 1, question 2: a placement of a piece 'P' no game has"},
      {"UPDATE questions SET number = 0 WHERE number = 2",
       "board 1, question 0: a question numbered 0"},
      {"UPDATE questions SET board = 4 WHERE number = 2",
       "board 4, question 2: a question of a board the set does not have"},
      {"UPDATE boards SET pieces = 'a2 a2 a8 c2 f8'",
       "board 1, pieces on 'a2 a2 a8 c2 f8', not five squares of the board"},
      {"UPDATE boards SET board = 6",
       "board 1, question 1: a question of a board the set does not have"},
      {"UPDATE boards SET questions = -3", "board 1, -3 questions"},
      {"UPDATE boards SET solved = 2", "a board's end of 2"},
      {"UPDATE sets SET game_number = 1e300", "a game number beyond 0 to 9999"},
      {"UPDATE sets SET game_number = 'x'", "a game number that is no number"},
      {"UPDATE sets SET played_at = '9\"9'", "a time of play '9\"9'"},
      {"UPDATE sets SET played_at = X'00'", "a time of play that is no text"},
      {"UPDATE sets SET total = 2147483648", "a total of 2147483648"},
      {"UPDATE sets SET total = -1", "a total of -1"},
      {"UPDATE sets SET random_state = -1", "a generator state of -1"},
      {"UPDATE sets SET pieces_shown = 2", "a mode of 2"},
      {"UPDATE sets SET name = 'a' || char(10) || 'b'", "a name that is no game's"},
      {"UPDATE sets SET daily = '2027-01-02' || char(10)", "a day '2027-01-02\n'"},
      {"UPDATE sets SET par = 'x'", "a par that is no number"},
      {"UPDATE sets SET par = -2.5", "a par that no set has"},
      {"UPDATE sets SET practice_of = 1, practice_question = 2", "a practice that names no board"},
      {"UPDATE sets SET practice_board = 9, practice_question = 2",
       "a practice of a board numbered 9"},
      {"UPDATE sets SET practice_board = 1, practice_question = 0",
       "a practice from a question numbered 0"},
      {"UPDATE sets SET practice_board = 2, practice_question = 1",
       "a practice of board 2 that plays board 1"},
      {"UPDATE sets SET practice_of = -1, practice_board = 1, practice_question = 1",
       "a set practised of -1"},
      {"UPDATE sets SET practice_board = 'one', practice_question = 1",
       "a board practised that is no whole number"},
  };
  for (const Tampering& tampering : cases) {
    SCOPED_TRACE(tampering.sql);
    // Starts afresh for every case; otherwise the change of one case would still be there in the
    // next and could be reported in its place.
    fs::remove_all(folder_ + "/state");
    {
      SqliteRecord store(path_, SqliteRecord::Access::kRecord);
      store.BeginSet(SampleSet());
      store.BeginBoard(1, "a2 h4 a8 c2 f8");
      store.AppendQuestion(1, Asked(1, "e4", 3));
      store.AppendQuestion(1, Placed(2, 'R', "a2", Answer::kFound));
      store.EndBoard(1, true, 2);
      store.EndSet(2);
    }
    MakeDatabase(path_, tampering.sql);
    const std::string problem = "cannot read games from " + path_ + ": set 1: " + tampering.fault;
    SqliteRecord reader(path_, SqliteRecord::Access::kRead);
    // One bad value makes the whole list empty. A list without the faulty part could be taken for
    // the full record.
    EXPECT_TRUE(reader.ReadSets().empty());
    EXPECT_EQ(reader.Problem(), problem);
    // A new reader starts with no problem, so the message checked below comes from ReadSetOfId and
    // not from the ReadSets before it.
    SqliteRecord oneReader(path_, SqliteRecord::Access::kRead);
    EXPECT_FALSE(oneReader.ReadSetOfId(1).has_value());
    EXPECT_EQ(oneReader.Problem(), problem);
  }
}

TEST_F(SqliteRecordTest, AQuestionOfNoSetIsAFault) {
  {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    store.BeginSet(SampleSet());
    store.BeginBoard(1, "a2 h4 a8 c2 f8");
    store.AppendQuestion(1, Asked(1, "e4", 3));
  }
  // Set 1 is left without a question and the question points to a set 99 that does not exist. The
  // reader has to look for such questions as well as going from set to set, and then it gives back
  // nothing, not even set 1.
  MakeDatabase(path_, "UPDATE questions SET set_id = 99");
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  EXPECT_TRUE(reader.ReadSets().empty());
  EXPECT_EQ(reader.Problem(), "cannot read games from " + path_ +
                                  ": set 99: a question of a set the record does not have");
}

// A damaged page: the read fails part way, and says so, where it once gave
// the sets read before the damage as if they were the whole record.
TEST_F(SqliteRecordTest, AReadThatFailsIsAProblemNotAShorterRecord) {
  {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    store.BeginSet(SampleSet());
    store.BeginBoard(1, "a2 h4 a8 c2 f8");
    // Enough rows to spread over many pages, so that the last page of the file is far from the
    // first.
    for (int number = 1; number <= 2000; ++number) store.AppendQuestion(1, Asked(number, "e4", 3));
  }
  std::string bytes = ReadBytes(path_);
  // At least four pages of 4096 bytes have to come before the damaged one, which keeps the file's
  // header out of reach of the damage.
  ASSERT_GT(bytes.size(), 16384U);
  constexpr std::size_t kPage = 4096;
  // Overwrites the last 4096 bytes. The beginning is untouched, so the file still passes for a
  // database, and the damage is met in the course of reading.
  std::fill(bytes.end() - static_cast<std::ptrdiff_t>(kPage), bytes.end(), '\xff');
  WriteBytes(path_, bytes);
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  EXPECT_TRUE(reader.ReadSets().empty());
  // SQLite calls such a file a "malformed" disk image. Looking for that one word leaves the rest
  // of the message free.
  EXPECT_NE(reader.Problem().find("malformed"), std::string::npos) << reader.Problem();
}

// Games 7, 1, 7 and 1, finished in 30, 25 and 28 but the last; the first
// set's count changed to one no question has.
void RecordFourSetsTheFirstChanged(const std::string& path) {
  {
    SqliteRecord store(path, SqliteRecord::Access::kRecord);
    // The file is new, so the ids are 1 to 4 in this order. Sets 1 and 3 are of game 7, sets 2 and
    // 4 of game 1, and set 4 has no total because it is not ended.
    const std::vector<std::pair<double, std::optional<int>>> played = {
        {7, 30}, {1, 25}, {7, 28}, {1, std::nullopt}};
    for (const auto& [number, total] : played) {
      store.BeginSet(SampleSet(number));
      store.BeginBoard(1, "a2 h4 a8 c2 f8");
      store.AppendQuestion(1, Asked(1, "e4", 3));
      if (total) store.EndSet(*total);
    }
  }
  // 9 is above the highest count of 5, so reading set 1 fails while sets 2 to 4 stay sound.
  MakeDatabase(path, "UPDATE questions SET count = 9 WHERE set_id = 1");
}

struct OneSetCase {
  std::int64_t id;
  std::optional<int> total;  // of the set read, or nothing for none
  bool read;                 // false: no set, or one that cannot be read
};

// A set read by its id is read alone: a fault in another set is not met.
TEST_F(SqliteRecordTest, ASetIsReadAloneByItsId) {
  RecordFourSetsTheFirstChanged(path_);
  // Set 1 is there but damaged, and 5 is an id that was not given out. Neither gives a set, yet
  // they are told apart by the problem. Set 4 is unfinished and is still read, without a total.
  const std::vector<OneSetCase> cases = {{2, 25, true},
                                         {3, 28, true},
                                         {4, std::nullopt, true},
                                         {1, 30, false},
                                         {5, std::nullopt, false}};
  for (const OneSetCase& entry : cases) {
    SCOPED_TRACE(entry.id);
    SqliteRecord reader(path_, SqliteRecord::Access::kRead);
    const std::optional<SetRecord> set = reader.ReadSetOfId(entry.id);
    EXPECT_EQ(set.has_value(), entry.read);
    // An unknown id is no problem; only the damaged set 1 has to leave a message.
    EXPECT_EQ(reader.Problem().empty(), entry.id != 1) << reader.Problem();
    if (!set) continue;
    EXPECT_EQ(set->id, entry.id);
    EXPECT_EQ(set->total, entry.total);
    ASSERT_EQ(set->boards.size(), 1U);
    EXPECT_EQ(set->boards[0].questions, std::vector<QuestionRecord>{Asked(1, "e4", 3)});
  }
}

struct LastCase {
  // Nothing here asks for the last finished set of any game.
  std::optional<double> gameNumber;
  std::optional<int> total;  // of the set read, or nothing for none
};

// The last finished set, of a game number or of any, is read alone too.
TEST_F(SqliteRecordTest, TheLastFinishedSetIsReadAlone) {
  RecordFourSetsTheFirstChanged(path_);
  // Without a game number the answer is set 3 with 28, since the later set 4 is unfinished. Game 1
  // gives set 2 with 25 for the same reason, game 7 gives set 3 and not the damaged set 1, and
  // game 3 was not played.
  const std::vector<LastCase> cases = {{std::nullopt, 28}, {1, 25}, {7, 28}, {3, std::nullopt}};
  for (const LastCase& entry : cases) {
    SqliteRecord reader(path_, SqliteRecord::Access::kRead);
    const std::optional<SetRecord> set = reader.ReadLastFinishedSet(entry.gameNumber);
    EXPECT_EQ(reader.Problem(), "");
    EXPECT_EQ(set.has_value(), entry.total.has_value());
    // A set found where none was expected, or the other way round, has already been reported by
    // the line above; this keeps the checks below from reading an empty value.
    if (!set || !entry.total) continue;
    EXPECT_EQ(set->total, entry.total);
    ASSERT_EQ(set->boards.size(), 1U);
    EXPECT_EQ(set->boards[0].questions, std::vector<QuestionRecord>{Asked(1, "e4", 3)});
  }
}

TEST_F(SqliteRecordTest, TheSetsWithoutQuestionsAreTheSetsLessTheirQuestions) {
  {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    // 42.5 shows that a game number need not be whole and must come back unrounded. Both sets have
    // an ended board and one just begun, so the two ways of reading are compared on both.
    for (const double number : {7.0, 42.5}) {
      store.BeginSet(SampleSet(number));
      store.BeginBoard(1, "a2 h4 a8 c2 f8");
      store.AppendQuestion(1, Asked(1, "e4", 3));
      store.EndBoard(1, true, 1);
      store.BeginBoard(2, "g4 c1 c2 a6 d5");
    }
  }
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  std::vector<SetRecord> sets = reader.ReadSets();
  const std::vector<SetRecord> summaries = reader.ReadSetsWithoutQuestions();
  EXPECT_EQ(reader.Problem(), "");
  ASSERT_EQ(sets.size(), 2U);
  for (SetRecord& set : sets) {
    // Clears the entries but leaves the board's result and its number of questions, here 1. The
    // reading without questions must still give those.
    for (BoardRecord& board : set.boards) board.questions.clear();
  }
  EXPECT_EQ(summaries, sets);
}

struct PathCase {
  // Null stands for a variable that is not set, which is a different case from an empty string.
  const char* stateHome;
  const char* home;
  std::optional<std::string> path;
};

// One finished set and one left during its second board.
constexpr const char* kVersionOneSets = R"(
INSERT INTO sets VALUES (1, '2026-12-23T22:31:12Z', 42, 42, 1234567, '42', 0, 26);
INSERT INTO boards VALUES (1, 1, 'a2 h4 a8 c2 f8', 1, 1);
INSERT INTO questions VALUES (1, 1, 1, 1, 'count', NULL, 'e4', 3);
INSERT INTO sets VALUES (2, '2026-12-24T08:00:00Z', 7, 7, 99, '7', 1, NULL);
INSERT INTO boards VALUES (2, 1, 'g4 c1 c2 a6 d5', 0, 4);
INSERT INTO boards VALUES (2, 2, 'b3 d7 d8 c8 a1', NULL, 0);
)";

TEST_F(SqliteRecordTest, AnOlderFileIsReadAsItIsAndBroughtUpToDateWhenRecording) {
  fs::create_directories(fs::path(path_).parent_path());
  MakeDatabase(path_, kVersionOneTables);
  MakeDatabase(path_, kVersionOneSets);
  // The expected records are built by hand from the rows in kVersionOneSets, so the test does not
  // compare the reader with itself.
  SetRecord finished = SampleSet();
  finished.id = 1;
  finished.total = 26;
  finished.boards = {{1, "a2 h4 a8 c2 f8", {Asked(1, "e4", 3)}, true, 1}};
  SetRecord left = SampleSet(7);
  left.id = 2;
  left.playedAt = "2026-12-24T08:00:00Z";
  left.randomState = 99;
  left.name = "7";
  left.piecesShown = true;
  // The first board claims 4 questions although no question row belongs to it. The number is read
  // from the board's row, not counted. The second board was left open, so its result is absent.
  left.boards = {{1, "g4 c1 c2 a6 d5", {}, false, 4}, {2, "b3 d7 d8 c8 a1", {}, std::nullopt, 0}};
  const std::vector<SetRecord> before = {finished, left};
  // Taken before the first read, to show that not only the version but the file as a whole stays
  // as it was.
  const std::string bytes = ReadBytes(path_);
  {
    SqliteRecord reader(path_, SqliteRecord::Access::kRead);
    EXPECT_EQ(reader.ReadSets(), before);
    EXPECT_EQ(reader.Problem(), "");
  }
  EXPECT_EQ(ReadBytes(path_), bytes) << "reading leaves an older file as it is";
  {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    ASSERT_EQ(store.Problem(), "");
    SetRecord daily = SampleSet(0);
    daily.daily = "2027-01-02";
    // A day and a par have no column in the version 1 tables, so this set can only be kept once
    // the tables have been brought up to date.
    store.BeginSet(daily);
    store.EndSet(31);
    store.NotePar(store.SetId(), 30);
    EXPECT_EQ(store.Problem(), "");
  }
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> after = reader.ReadSets();
  ASSERT_EQ(after.size(), 3U);
  // The two old sets must be the same as before the change, with no day and no par made up for
  // them.
  EXPECT_EQ(std::vector<SetRecord>(after.begin(), after.begin() + 2), before);
  EXPECT_EQ(after[2].id, 3);
  EXPECT_EQ(after[2].daily, "2027-01-02");
  EXPECT_EQ(after[2].par, 30.0);
  EXPECT_EQ(QueryNumber(path_, "PRAGMA user_version"), kRecordSchemaVersion);
}

// A practice of board 2 of set 1 from its third question, as the recorder
// keeps it: its fields from the set practised, its board alone.
SetRecord SamplePractice() {
  SetRecord practice = SampleSet();
  practice.playedAt = "2026-12-24T09:00:00Z";
  practice.practice = PracticeOf{1, 2, 3};
  return practice;
}

TEST_F(SqliteRecordTest, APracticeIsReadBackAsPracticeAndIsNeverTheLastFinishedSet) {
  {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    store.BeginSet(SampleSet());
    store.BeginBoard(1, "a2 h4 a8 c2 f8");
    store.EndBoard(1, true, 4);
    store.EndSet(24);
    // Finished, and later than set 1, so going by order alone it would be the last finished set.
    // That makes the check on ReadLastFinishedSet below tell the difference.
    store.BeginSet(SamplePractice());
    store.BeginBoard(2, "g4 c1 c2 a6 d5");
    store.AppendQuestion(2, Asked(1, "e4", 3));
    store.EndBoard(2, false, 1);
    store.EndSet(21);
    // A practice of a set no longer kept names none.
    SetRecord orphan = SamplePractice();
    // Stored as a practice whose set is 0, which must come back as 0 with board and question kept,
    // and not as a fault.
    orphan.practice->set = 0;
    store.BeginSet(orphan);
    EXPECT_EQ(store.Problem(), "");
  }
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  EXPECT_EQ(reader.Problem(), "");
  ASSERT_EQ(sets.size(), 3U);
  EXPECT_FALSE(sets[0].practice.has_value());
  SetRecord practice = SamplePractice();
  practice.id = 2;
  practice.boards = {{2, "g4 c1 c2 a6 d5", {Asked(1, "e4", 3)}, false, 1}};
  practice.total = 21;
  EXPECT_EQ(sets[1], practice);
  EXPECT_EQ(sets[2].practice, (PracticeOf{0, 2, 3}));
  const std::optional<SetRecord> last = reader.ReadLastFinishedSet(std::nullopt);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->id, 1);
  // A practice is passed over just in the search for the last finished set. Asked for by its id,
  // it is read in full.
  EXPECT_EQ(reader.ReadSetOfId(2), practice);
}

// A practice killed on its board keeps every answer it showed, as a set
// does; on a full disk it stops recording and keeps what was written.
TEST_F(SqliteRecordTest, APracticeKilledOrOnAFullDiskKeepsWhatItRecorded) {
  struct Case {
    const char* what;
    bool fullDisk;
  };
  for (const Case& test : {Case{"killed", false}, Case{"full disk", true}}) {
    SCOPED_TRACE(test.what);
    fs::remove_all(folder_ + "/state");
    const ChildResult child = RunInChild([&](int end) {
      SqliteRecord store(path_, SqliteRecord::Access::kRecord);
      store.BeginSet(SamplePractice());
      store.BeginBoard(2, "g4 c1 c2 a6 d5");
      // As in the full disk test for a set, the limit comes after the board has begun, so the
      // questions are what it stops.
      if (test.fullDisk) {
        std::signal(SIGXFSZ, SIG_IGN);
        constexpr rlim_t kMostBytes = rlim_t{64} * 1024;
        const rlimit limit{kMostBytes, kMostBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      int answered = 0;
      // The case to be killed stops after 5 questions. In the other the store's problem ends the
      // loop, and 100000 is there in case it does not come.
      while (store.Problem().empty() && answered < (test.fullDisk ? 100000 : 5)) {
        store.AppendQuestion(2, Asked(answered + 1, "e4", 3));
        if (store.Problem().empty()) ++answered;
      }
      // Has to come before the kill. What is already in the pipe outlives the child, so the parent
      // can still read the count.
      Say(end, std::to_string(answered));
      if (!test.fullDisk) raise(SIGKILL);
    });
    EXPECT_EQ(child.status, test.fullDisk ? 0 : 128 + SIGKILL);
    const std::size_t answered = std::stoul(child.said);
    EXPECT_GT(answered, 0U);
    SqliteRecord reader(path_, SqliteRecord::Access::kRead);
    const std::vector<SetRecord> sets = reader.ReadSets();
    ASSERT_EQ(sets.size(), 1U);
    EXPECT_EQ(sets[0].practice, (PracticeOf{1, 2, 3}));
    ASSERT_EQ(sets[0].boards.size(), 1U);
    EXPECT_EQ(sets[0].boards[0].questions.size(), answered);
    EXPECT_FALSE(sets[0].total.has_value());
  }
}

// The tables as version 3 made them: each set's day and par, no practice.
constexpr const char* kVersionThreeChanges = R"(
CREATE INDEX questions_of_set ON questions (set_id, id);
ALTER TABLE sets ADD COLUMN daily TEXT;
ALTER TABLE sets ADD COLUMN par REAL;
INSERT INTO sets VALUES (3, '2027-01-02T07:00:00Z', 0, 20270102, 5, ' (Daily 2027-01-02)', 0, 40,
  '2027-01-02', 37.5);
INSERT INTO boards VALUES (3, 1, 'b3 d7 d8 c8 a1', 1, 8);
PRAGMA user_version = 3;
)";

TEST_F(SqliteRecordTest, AVersionThreeFileKeepsEverySetWhenAPracticeIsRecordedInIt) {
  fs::create_directories(fs::path(path_).parent_path());
  MakeDatabase(path_, kVersionOneTables);
  MakeDatabase(path_, kVersionOneSets);
  // Builds on the two calls before it. The sets already there get NULL for day and par, and a
  // third set is added with both filled in.
  MakeDatabase(path_, kVersionThreeChanges);
  std::vector<SetRecord> before;
  const std::string bytes = ReadBytes(path_);
  {
    SqliteRecord reader(path_, SqliteRecord::Access::kRead);
    before = reader.ReadSets();
    EXPECT_EQ(reader.Problem(), "");
  }
  EXPECT_EQ(ReadBytes(path_), bytes) << "reading leaves an older file as it is";
  ASSERT_EQ(before.size(), 3U);
  EXPECT_EQ(before[2].daily, "2027-01-02");
  EXPECT_EQ(before[2].par, 37.5);
  {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    // A practice needs columns that the version 3 tables lack, so recording it depends on the
    // tables having been changed first.
    store.BeginSet(SamplePractice());
    store.BeginBoard(2, "g4 c1 c2 a6 d5");
    EXPECT_EQ(store.Problem(), "");
  }
  EXPECT_EQ(QueryNumber(path_, "PRAGMA user_version"), kRecordSchemaVersion);
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> after = reader.ReadSets();
  EXPECT_EQ(reader.Problem(), "");
  ASSERT_EQ(after.size(), 4U);
  // The three earlier sets must equal what was read before the change, including the day and par
  // of the third. The practice follows them as the fourth.
  EXPECT_EQ(std::vector<SetRecord>(after.begin(), after.begin() + 3), before);
  EXPECT_EQ(after[3].practice, (PracticeOf{1, 2, 3}));
}

TEST(HistoryPath, FollowsTheStateHomeElseTheHome) {
  // An absolute state home wins, even when no home is set. If it is unset, empty or relative, the
  // path goes below `.local/state` in the home, and with a home that is unset or empty as well
  // there is no path.
  const std::vector<PathCase> cases = {
      {"/state", "/home/ann", "/state/sleuth/history.sqlite3"},
      {nullptr, "/home/ann", "/home/ann/.local/state/sleuth/history.sqlite3"},
      {"", "/home/ann", "/home/ann/.local/state/sleuth/history.sqlite3"},
      {"relative/state", "/home/ann", "/home/ann/.local/state/sleuth/history.sqlite3"},
      {"/state", nullptr, "/state/sleuth/history.sqlite3"},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
  };
  for (const PathCase& entry : cases) {
    // Streaming a null `const char*` is undefined, so the failure message puts "(unset)" in its
    // place.
    EXPECT_EQ(HistoryPath(entry.stateHome, entry.home), entry.path)
        << (entry.stateHome != nullptr ? entry.stateHome : "(unset)") << " "
        << (entry.home != nullptr ? entry.home : "(unset)");
  }
}

}  // namespace
}  // namespace sleuth
