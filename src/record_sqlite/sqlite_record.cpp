#include "record_sqlite/sqlite_record.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <variant>

namespace sleuth {
namespace {

// Long enough for another copy's write of one question, however slow its disk.
constexpr int kBusyMilliseconds = 10000;
constexpr int kSchemaRetryMilliseconds = 20;

// The tables step by step: step N takes a file of version N - 1 to version
// N, so that a file written by an older version is brought up to date in
// place, its sets kept.
constexpr std::array<std::string_view, kRecordSchemaVersion> kSchemaSteps = {R"(
CREATE TABLE IF NOT EXISTS sets (
  id INTEGER PRIMARY KEY,
  played_at TEXT NOT NULL,
  game_number REAL NOT NULL,
  seed REAL NOT NULL,
  random_state INTEGER NOT NULL,
  name TEXT NOT NULL,
  pieces_shown INTEGER NOT NULL,
  total INTEGER
);
CREATE TABLE IF NOT EXISTS boards (
  set_id INTEGER NOT NULL REFERENCES sets (id),
  board INTEGER NOT NULL,
  pieces TEXT NOT NULL,
  solved INTEGER,
  questions INTEGER,
  PRIMARY KEY (set_id, board)
);
CREATE TABLE IF NOT EXISTS questions (
  id INTEGER PRIMARY KEY,
  set_id INTEGER NOT NULL,
  board INTEGER NOT NULL,
  number INTEGER NOT NULL,
  answer TEXT NOT NULL,
  piece TEXT,
  square TEXT,
  count INTEGER,
  FOREIGN KEY (set_id, board) REFERENCES boards (set_id, board)
);
)",
                                                                              R"(
ALTER TABLE sets ADD COLUMN daily TEXT;
ALTER TABLE sets ADD COLUMN par REAL;
)"};

// The version from which the sets carry their day and par.
constexpr std::int64_t kDailyVersion = 2;

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string_view>;

// One prepared statement, finalized with its scope.
class Statement {
 public:
  Statement(sqlite3* database, std::string_view sql) {
    sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement_); }

  bool Prepared() const { return statement_ != nullptr; }

  bool Bind(std::initializer_list<Value> values) {
    int index = 0;
    for (const Value& value : values) {
      ++index;
      int result = SQLITE_OK;
      if (const auto* number = std::get_if<std::int64_t>(&value)) {
        result = sqlite3_bind_int64(statement_, index, *number);
      } else if (const auto* real = std::get_if<double>(&value)) {
        result = sqlite3_bind_double(statement_, index, *real);
      } else if (const auto* text = std::get_if<std::string_view>(&value)) {
        result = sqlite3_bind_text(statement_, index, text->data(), static_cast<int>(text->size()),
                                   SQLITE_TRANSIENT);
      } else {
        result = sqlite3_bind_null(statement_, index);
      }
      if (result != SQLITE_OK) return false;
    }
    return true;
  }

  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return sqlite3_step(statement_); }

  std::int64_t Integer(int column) const { return sqlite3_column_int64(statement_, column); }
  double Real(int column) const { return sqlite3_column_double(statement_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::string String(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (text == nullptr) return {};
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
  }
  std::optional<int> OptionalInt(int column) const {
    if (IsNull(column)) return std::nullopt;
    return static_cast<int>(Integer(column));
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Runs one statement that returns no rows.
// Runs one statement to its end, passing over any rows it returns.
bool Execute(sqlite3* database, std::string_view sql, std::initializer_list<Value> values = {}) {
  Statement statement(database, sql);
  if (!statement.Prepared() || !statement.Bind(values)) return false;
  int result = SQLITE_ROW;
  while (result == SQLITE_ROW) result = statement.Step();
  return result == SQLITE_DONE;
}

std::optional<std::int64_t> QueryInteger(sqlite3* database, std::string_view sql) {
  Statement statement(database, sql);
  if (!statement.Prepared() || statement.Step() != SQLITE_ROW) return std::nullopt;
  return statement.Integer(0);
}

// Makes the folder and those above it that are missing, as mkdir -p does;
// 0, or the error that stopped it. Only what is missing is made: making a
// folder that is there fails in a read-only parent.
int MakeFolders(const std::string& folder) {
  struct stat status {};
  if (folder.empty() || stat(folder.c_str(), &status) == 0) return 0;
  if (const int error = MakeFolders(folder.substr(0, folder.rfind('/'))); error != 0) return error;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace

std::optional<std::string> HistoryPath(const char* stateHome, const char* home) {
  std::string folder;
  if (stateHome != nullptr && stateHome[0] == '/') {
    folder = stateHome;
  } else if (home != nullptr && home[0] != '\0') {
    folder = std::string(home) + (home[std::strlen(home) - 1] == '/' ? "" : "/") + ".local/state";
  } else {
    return std::nullopt;
  }
  if (folder.back() != '/') folder += '/';
  return folder + "sleuth/history.sqlite3";
}

SqliteRecord::SqliteRecord(std::string path, Access access)
    : path_(std::move(path)),
      doing_(access == Access::kRecord ? "cannot record games in " : "cannot read games from ") {
  Open(access);
}

SqliteRecord::~SqliteRecord() {
  sqlite3_close(database_);
}

void SqliteRecord::Open(Access access) {
  int flags = SQLITE_OPEN_READONLY;
  if (access == Access::kRecord) {
    if (const int error = MakeFolders(path_.substr(0, path_.rfind('/'))); error != 0) {
      return Fail(std::strerror(error));
    }
    flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  } else {
    struct stat status {};
    if (stat(path_.c_str(), &status) != 0 && errno == ENOENT) return;  // nothing recorded yet
  }
  const int opened = sqlite3_open_v2(path_.c_str(), &database_, flags, nullptr);
  if (opened != SQLITE_OK) {
    return Fail(database_ != nullptr ? sqlite3_errmsg(database_) : sqlite3_errstr(opened));
  }
  sqlite3_busy_timeout(database_, kBusyMilliseconds);
  CheckSchema(access == Access::kRecord);
}

// Checks that the file holds this program's tables, or nothing yet, and
// makes them where it may. It reads before it writes: a file that is no
// database, or holds other tables or tables of a newer version, is left as
// it is.
void SqliteRecord::CheckSchema(bool mayCreate) {
  for (int attempt = 0;; ++attempt) {
    const Checked checked = TryCheckSchema(mayCreate);
    if (checked != Checked::kBusy) return;
    // Another copy is making the tables or changing the journal: a lock the
    // busy timeout does not wait for.
    if (!Usable() || attempt * kSchemaRetryMilliseconds > kBusyMilliseconds) return FailWithError();
    Execute(database_, "ROLLBACK");
    sqlite3_sleep(kSchemaRetryMilliseconds);
  }
}

SqliteRecord::Checked SqliteRecord::TryCheckSchema(bool mayCreate) {
  // The version and the tables read in one transaction, so that another
  // copy making the tables cannot come in between.
  if (!Execute(database_, "BEGIN")) {
    return Busy() ? Checked::kBusy : (FailWithError(), Checked::kDone);
  }
  const std::optional<std::int64_t> version = QueryInteger(database_, "PRAGMA user_version");
  if (!version) return Busy() ? Checked::kBusy : (FailWithError(), Checked::kDone);
  if (!CheckVersion(*version)) return Checked::kDone;
  version_ = *version;
  if (!Execute(database_, "COMMIT")) {
    return Busy() ? Checked::kBusy : (FailWithError(), Checked::kDone);
  }
  if (!mayCreate) return Checked::kDone;
  if (!Execute(database_, "PRAGMA journal_mode = WAL") ||
      !Execute(database_, "PRAGMA synchronous = FULL")) {
    return Busy() ? Checked::kBusy : (FailWithError(), Checked::kDone);
  }
  if (*version == kRecordSchemaVersion) return Checked::kDone;
  // Another copy may be making the tables at this moment: the file is read
  // again inside the write transaction.
  if (!Execute(database_, "BEGIN IMMEDIATE")) {
    return Busy() ? Checked::kBusy : (FailWithError(), Checked::kDone);
  }
  const std::optional<std::int64_t> written = QueryInteger(database_, "PRAGMA user_version");
  if (!written) return Busy() ? Checked::kBusy : (FailWithError(), Checked::kDone);
  if (!CheckVersion(*written)) return Checked::kDone;
  for (std::int64_t step = *written; step < kRecordSchemaVersion; ++step) {
    const std::string sql = std::string(kSchemaSteps[static_cast<std::size_t>(step)]) +
                            "PRAGMA user_version = " + std::to_string(step + 1) + ";";
    if (sqlite3_exec(database_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      return Busy() ? Checked::kBusy : (FailWithError(), Checked::kDone);
    }
  }
  version_ = kRecordSchemaVersion;
  if (!Execute(database_, "COMMIT")) {
    return Busy() ? Checked::kBusy : (FailWithError(), Checked::kDone);
  }
  return Checked::kDone;
}

// Whether the tables of this version are ones this program can use: a
// newer version's, or an empty version on a file holding tables, are not.
bool SqliteRecord::CheckVersion(std::int64_t version) {
  if (version > kRecordSchemaVersion) {
    Fail("written by a newer version of sleuth (tables of version " + std::to_string(version) +
         ", this one knows " + std::to_string(kRecordSchemaVersion) + ")");
    return false;
  }
  if (version == 0 &&
      QueryInteger(database_, "SELECT count(*) FROM sqlite_master").value_or(1) != 0) {
    Fail("holds tables of another program");
    return false;
  }
  return true;
}

bool SqliteRecord::Busy() const {
  const int code = sqlite3_errcode(database_) & 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

void SqliteRecord::Fail(std::string_view what) {
  if (problem_.empty()) problem_ = doing_ + path_ + ": " + std::string(what);
  sqlite3_close(database_);
  database_ = nullptr;
}

void SqliteRecord::FailWithError() {
  std::string what = sqlite3_errmsg(database_);
  // "disk I/O error" alone does not say that the disk is full.
  if (const int error = sqlite3_system_errno(database_); error != 0) {
    what += " (" + std::string(std::strerror(error)) + ")";
  }
  Fail(what);
}

void SqliteRecord::BeginSet(const SetRecord& set) {
  if (!Usable()) return;
  const Value daily = set.daily.empty() ? Value(nullptr) : Value(std::string_view(set.daily));
  if (!Execute(database_,
               "INSERT INTO sets (played_at, game_number, seed, random_state, name, pieces_shown,"
               " daily) VALUES (?, ?, ?, ?, ?, ?, ?)",
               {std::string_view(set.playedAt), set.gameNumber, set.seed,
                static_cast<std::int64_t>(set.randomState), std::string_view(set.name),
                static_cast<std::int64_t>(set.piecesShown), daily})) {
    return FailWithError();
  }
  set_ = sqlite3_last_insert_rowid(database_);
}

void SqliteRecord::BeginBoard(int board, std::string_view pieces) {
  if (!Usable()) return;
  if (!Execute(database_, "INSERT INTO boards (set_id, board, pieces) VALUES (?, ?, ?)",
               {set_, static_cast<std::int64_t>(board), pieces})) {
    FailWithError();
  }
}

void SqliteRecord::AppendQuestion(int board, const QuestionRecord& question) {
  if (!Usable()) return;
  const Value piece = question.piece != 0 ? Value(std::string_view(&question.piece, 1)) : nullptr;
  const Value square =
      question.square.empty() ? Value(nullptr) : Value(std::string_view(question.square));
  const Value count = question.answer == Answer::kCount
                          ? Value(static_cast<std::int64_t>(question.count))
                          : Value(nullptr);
  if (!Execute(database_,
               "INSERT INTO questions (set_id, board, number, answer, piece, square, count)"
               " VALUES (?, ?, ?, ?, ?, ?, ?)",
               {set_, static_cast<std::int64_t>(board), static_cast<std::int64_t>(question.number),
                AnswerName(question.answer), piece, square, count})) {
    FailWithError();
  }
}

void SqliteRecord::EndBoard(int board, bool solved, int questions) {
  if (!Usable()) return;
  if (!Execute(database_,
               "UPDATE boards SET solved = ?, questions = ? WHERE set_id = ? AND board = ?",
               {static_cast<std::int64_t>(solved), static_cast<std::int64_t>(questions), set_,
                static_cast<std::int64_t>(board)})) {
    FailWithError();
  }
}

void SqliteRecord::EndSet(int total) {
  if (!Usable()) return;
  if (!Execute(database_, "UPDATE sets SET total = ? WHERE id = ?",
               {static_cast<std::int64_t>(total), set_})) {
    FailWithError();
  }
}

void SqliteRecord::NotePar(std::int64_t set, double par) {
  if (!Usable() || set <= 0) return;
  if (!Execute(database_, "UPDATE sets SET par = ? WHERE id = ?", {par, set})) FailWithError();
}

std::vector<SetRecord> SqliteRecord::ReadSets() {
  std::vector<SetRecord> sets;
  if (!Usable()) return sets;
  // One read transaction: a copy playing meanwhile cannot split a set.
  if (!Execute(database_, "BEGIN")) {
    FailWithError();
    return sets;
  }
  std::vector<std::int64_t> ids;
  {
    // A file of an older version, read only, lacks the later columns.
    Statement rows(database_, version_ >= kDailyVersion
                                  ? "SELECT id, played_at, game_number, seed, random_state, name,"
                                    " pieces_shown, total, daily, par FROM sets ORDER BY id"
                                  : "SELECT id, played_at, game_number, seed, random_state, name,"
                                    " pieces_shown, total, NULL, NULL FROM sets ORDER BY id");
    while (rows.Prepared() && rows.Step() == SQLITE_ROW) {
      ids.push_back(rows.Integer(0));
      SetRecord& set = sets.emplace_back();
      set.id = rows.Integer(0);
      set.daily = rows.String(8);
      if (!rows.IsNull(9)) set.par = rows.Real(9);
      set.playedAt = rows.String(1);
      set.gameNumber = rows.Real(2);
      set.seed = rows.Real(3);
      set.randomState = static_cast<std::uint32_t>(rows.Integer(4));
      set.name = rows.String(5);
      set.piecesShown = rows.Integer(6) != 0;
      set.total = rows.OptionalInt(7);
    }
  }
  for (std::size_t index = 0; index < sets.size(); ++index) {
    Statement boards(database_,
                     "SELECT board, pieces, solved, questions FROM boards WHERE set_id = ?"
                     " ORDER BY board");
    boards.Bind({ids[index]});
    while (boards.Prepared() && boards.Step() == SQLITE_ROW) {
      BoardRecord& board = sets[index].boards.emplace_back();
      board.board = static_cast<int>(boards.Integer(0));
      board.pieces = boards.String(1);
      if (!boards.IsNull(2)) board.solved = boards.Integer(2) != 0;
      board.questionCount = boards.OptionalInt(3).value_or(0);
    }
    Statement questions(database_,
                        "SELECT board, number, answer, piece, square, count FROM questions"
                        " WHERE set_id = ? ORDER BY id");
    questions.Bind({ids[index]});
    while (questions.Prepared() && questions.Step() == SQLITE_ROW) {
      QuestionRecord question;
      const auto board = static_cast<int>(questions.Integer(0));
      question.number = static_cast<int>(questions.Integer(1));
      question.answer = AnswerNamed(questions.String(2)).value_or(Answer::kCount);
      const std::string piece = questions.String(3);
      if (!piece.empty()) question.piece = piece.front();
      question.square = questions.String(4);
      question.count = questions.OptionalInt(5).value_or(0);
      for (BoardRecord& entry : sets[index].boards) {
        if (entry.board == board) entry.questions.push_back(question);
      }
    }
  }
  Execute(database_, "COMMIT");
  return sets;
}

}  // namespace sleuth
