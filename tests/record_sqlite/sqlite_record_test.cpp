#include "record_sqlite/sqlite_record.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `work` in a child process and returns what it wrote to the pipe it
// is given, and how the child ended (128 + signal for a killed one).
struct ChildResult {
  int status = -1;
  std::string said;
};
// A child started and not yet waited for: its pid and the end of the pipe
// it writes to. Children are forked from the test's only thread: a child of
// a process with other threads may inherit a lock (the allocator's, under
// the sanitizers) that nobody will ever release.
struct Child {
  pid_t pid = -1;
  int said = -1;
};

// A gate, when given, is a pipe whose read end the child reads to its end
// before `work` starts: children started on the same gate go on together
// once the parent closes its write end.
using Gate = std::array<int, 2>;
Child StartChild(const std::function<void(int)>& work, const Gate* gate = nullptr) {
  std::array<int, 2> pipeEnds{};
  EXPECT_EQ(pipe(pipeEnds.data()), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (gate != nullptr) {
      close((*gate)[1]);
      char byte = 0;
      while (read((*gate)[0], &byte, 1) > 0) {
      }
    }
    work(pipeEnds[1]);
    _exit(0);
  }
  close(pipeEnds[1]);
  return {child, pipeEnds[0]};
}

ChildResult FinishChild(const Child& child) {
  ChildResult result;
  std::array<char, 512> buffer{};
  for (ssize_t got = 0; (got = read(child.said, buffer.data(), buffer.size())) > 0;) {
    result.said.append(buffer.data(), static_cast<std::size_t>(got));
  }
  close(child.said);
  int waitStatus = 0;
  waitpid(child.pid, &waitStatus, 0);
  result.status = WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
  return result;
}

ChildResult RunInChild(const std::function<void(int)>& work) {
  return FinishChild(StartChild(work));
}

void Say(int end, const std::string& text) {
  const ssize_t written = write(end, text.data(), text.size());
  static_cast<void>(written);
}

// A root user passes by the permission bits: the child gives up root first.
void BecomeNobody() {
  if (geteuid() != 0) return;
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
}

SetRecord SampleSet(double gameNumber = 42) {
  SetRecord set;
  set.playedAt = "2026-12-23T22:31:12Z";
  set.gameNumber = gameNumber;
  set.seed = gameNumber;
  set.randomState = 1234567;
  set.name = "42";
  set.piecesShown = false;
  return set;
}

QuestionRecord Asked(int number, const char* square, int count) {
  return {number, Answer::kCount, 0, square, count};
}
QuestionRecord Placed(int number, char piece, const char* square, Answer answer) {
  return {number, answer, piece, square, 0};
}

class SqliteRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sleuth-record-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/state/sleuth/history.sqlite3";
  }
  void TearDown() override {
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
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    ASSERT_EQ(store.Problem(), "");
    store.BeginSet(expected);
    store.BeginBoard(1, "a2 h4 a8 c2 f8");
    const std::vector<QuestionRecord> questions = {Asked(1, "e4", 3),
                                                   Placed(2, 'R', "a2", Answer::kFound),
                                                   Placed(2, 'N', "", Answer::kCancelled),
                                                   Placed(3, 'R', "a2", Answer::kAgain),
                                                   Placed(4, 'Q', "h8", Answer::kMissed),
                                                   Asked(5, "a1", 0)};
    for (const QuestionRecord& question : questions) store.AppendQuestion(1, question);
    store.EndBoard(1, false, 5);
    store.BeginBoard(2, "g4 c1 c2 a6 d5");
    store.AppendQuestion(2, Asked(1, "d4", 2));
    store.EndBoard(2, true, 1);
    store.EndSet(26);
    expected.boards = {{1, "a2 h4 a8 c2 f8", questions, false, 5},
                       {2, "g4 c1 c2 a6 d5", {Asked(1, "d4", 2)}, true, 1}};
    expected.total = 26;
    expected.id = store.SetId();
    store.NotePar(expected.id, 24.5);
    expected.par = 24.5;
    SetRecord daily = SampleSet(0);
    daily.daily = "2027-01-02";
    store.BeginSet(daily);
    EXPECT_EQ(store.SetId(), expected.id + 1);
    EXPECT_EQ(store.Problem(), "");
  }
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  ASSERT_EQ(sets.size(), 2U);
  EXPECT_EQ(sets[0], expected);
  EXPECT_EQ(sets[0].id, 1);
  SetRecord daily = SampleSet(0);
  daily.daily = "2027-01-02";
  daily.id = 2;
  EXPECT_EQ(sets[1], daily);
  EXPECT_EQ(reader.Problem(), "");
}

TEST_F(SqliteRecordTest, SchemaCarriesItsVersion) {
  { SqliteRecord store(path_, SqliteRecord::Access::kRecord); }
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database, "PRAGMA user_version", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), kRecordSchemaVersion);
  sqlite3_finalize(statement);
  sqlite3_close(database);
}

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
    raise(SIGKILL);
  });
  EXPECT_EQ(child.status, 128 + SIGKILL);
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  ASSERT_EQ(sets.size(), 1U);
  ASSERT_EQ(sets[0].boards.size(), 1U);
  EXPECT_EQ(sets[0].boards[0].questions.size(), 7U);
  EXPECT_FALSE(sets[0].boards[0].solved.has_value());
  EXPECT_FALSE(sets[0].total.has_value());
}

TEST_F(SqliteRecordTest, TwoProgramsAtOnceBothRecordFully) {
  constexpr int kQuestionsPerBoard = 40;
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
      store.EndSet(5 * kQuestionsPerBoard);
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
  close(gate[1]);
  for (const Child& child : {first, second}) {
    const ChildResult result = FinishChild(child);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.said, "");
  }
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  ASSERT_EQ(sets.size(), 2U);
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
  std::string problem;
};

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
         const std::string sql = "CREATE TABLE sets (id INTEGER PRIMARY KEY, more TEXT);"
                                 "PRAGMA user_version = " +
                                 std::to_string(kRecordSchemaVersion + 1) + ";";
         MakeDatabase(path, sql.c_str());
       },
       "written by a newer version of sleuth (tables of version " +
           std::to_string(kRecordSchemaVersion + 1) + ", this one knows " +
           std::to_string(kRecordSchemaVersion) + ")"},
      {"another program's tables",
       [](const std::string& path) { MakeDatabase(path, "CREATE TABLE notes (text TEXT);"); },
       "holds tables of another program"},
  };
  fs::create_directories(fs::path(path_).parent_path());
  for (const ForeignFile& file : files) {
    SCOPED_TRACE(file.what);
    fs::remove(path_);
    file.make(path_);
    const std::string before = ReadBytes(path_);
    for (const auto access : {SqliteRecord::Access::kRecord, SqliteRecord::Access::kRead}) {
      SqliteRecord store(path_, access);
      store.BeginSet(SampleSet());
      store.BeginBoard(1, "a2 h4 a8 c2 f8");
      store.AppendQuestion(1, Asked(1, "e4", 3));
      EXPECT_TRUE(store.ReadSets().empty());
      const std::string doing = access == SqliteRecord::Access::kRecord ? "cannot record games in "
                                                                        : "cannot read games from ";
      EXPECT_EQ(store.Problem(), doing + path_ + ": " + file.problem);
    }
    EXPECT_EQ(ReadBytes(path_), before);
    EXPECT_EQ(fs::directory_iterator(fs::path(path_).parent_path())->path(), path_);
  }
}

TEST_F(SqliteRecordTest, AReadOnlyFolderRecordsNothingAndSaysWhere) {
  fs::create_directories(fs::path(path_).parent_path());
  // The folders above stay open to everyone: only the last is read-only.
  for (const std::string& folder : {folder_, folder_ + "/state"}) {
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  {
    SqliteRecord store(path_, SqliteRecord::Access::kRecord);
    store.BeginSet(SampleSet());
  }
  const std::string before = ReadBytes(path_);
  fs::permissions(fs::path(path_).parent_path(),
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                      fs::perms::others_read | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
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
    constexpr rlim_t kMostBytes = rlim_t{64} * 1024;
    const rlimit limit{kMostBytes, kMostBytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    int answered = 0;
    while (store.Problem().empty() && answered < 100000) {
      store.AppendQuestion(1, Asked(answered + 1, "e4", 3));
      if (store.Problem().empty()) ++answered;
    }
    Say(end, std::to_string(answered) + "\n" + store.Problem());
  });
  const std::size_t lineEnd = child.said.find('\n');
  ASSERT_NE(lineEnd, std::string::npos) << child.said;
  const int answered = std::stoi(child.said.substr(0, lineEnd));
  EXPECT_EQ(child.said.substr(lineEnd + 1, 23 + path_.size() + 2),
            "cannot record games in " + path_ + ": ");
  EXPECT_GT(answered, 0);
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  ASSERT_EQ(sets.size(), 1U);
  ASSERT_EQ(sets[0].boards.size(), 1U);
  EXPECT_EQ(sets[0].boards[0].questions.size(), static_cast<std::size_t>(answered));
}

struct PathCase {
  const char* stateHome;
  const char* home;
  std::optional<std::string> path;
};

// The tables as the first version wrote them, with one finished set and
// one left during its second board.
constexpr const char* kFirstVersionFile = R"(
CREATE TABLE sets (id INTEGER PRIMARY KEY, played_at TEXT NOT NULL, game_number REAL NOT NULL,
  seed REAL NOT NULL, random_state INTEGER NOT NULL, name TEXT NOT NULL,
  pieces_shown INTEGER NOT NULL, total INTEGER);
CREATE TABLE boards (set_id INTEGER NOT NULL REFERENCES sets (id), board INTEGER NOT NULL,
  pieces TEXT NOT NULL, solved INTEGER, questions INTEGER, PRIMARY KEY (set_id, board));
CREATE TABLE questions (id INTEGER PRIMARY KEY, set_id INTEGER NOT NULL, board INTEGER NOT NULL,
  number INTEGER NOT NULL, answer TEXT NOT NULL, piece TEXT, square TEXT, count INTEGER,
  FOREIGN KEY (set_id, board) REFERENCES boards (set_id, board));
INSERT INTO sets VALUES (1, '2026-12-23T22:31:12Z', 42, 42, 1234567, '42', 0, 26);
INSERT INTO boards VALUES (1, 1, 'a2 h4 a8 c2 f8', 1, 1);
INSERT INTO questions VALUES (1, 1, 1, 1, 'count', NULL, 'e4', 3);
INSERT INTO sets VALUES (2, '2026-12-24T08:00:00Z', 7, 7, 99, '7', 1, NULL);
INSERT INTO boards VALUES (2, 1, 'g4 c1 c2 a6 d5', 0, 4);
INSERT INTO boards VALUES (2, 2, 'b3 d7 d8 c8 a1', NULL, 0);
PRAGMA user_version = 1;
)";

TEST_F(SqliteRecordTest, AnOlderFileIsReadAsItIsAndBroughtUpToDateWhenRecording) {
  fs::create_directories(fs::path(path_).parent_path());
  MakeDatabase(path_, kFirstVersionFile);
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
  left.boards = {{1, "g4 c1 c2 a6 d5", {}, false, 4}, {2, "b3 d7 d8 c8 a1", {}, std::nullopt, 0}};
  const std::vector<SetRecord> before = {finished, left};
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
    store.BeginSet(daily);
    store.EndSet(31);
    store.NotePar(store.SetId(), 30);
    EXPECT_EQ(store.Problem(), "");
  }
  SqliteRecord reader(path_, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> after = reader.ReadSets();
  ASSERT_EQ(after.size(), 3U);
  EXPECT_EQ(std::vector<SetRecord>(after.begin(), after.begin() + 2), before);
  EXPECT_EQ(after[2].id, 3);
  EXPECT_EQ(after[2].daily, "2027-01-02");
  EXPECT_EQ(after[2].par, 30.0);
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database, "PRAGMA user_version", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), kRecordSchemaVersion);
  sqlite3_finalize(statement);
  sqlite3_close(database);
}

TEST(HistoryPath, FollowsTheStateHomeElseTheHome) {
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
    EXPECT_EQ(HistoryPath(entry.stateHome, entry.home), entry.path)
        << (entry.stateHome != nullptr ? entry.stateHome : "(unset)") << " "
        << (entry.home != nullptr ? entry.home : "(unset)");
  }
}

}  // namespace
}  // namespace sleuth
