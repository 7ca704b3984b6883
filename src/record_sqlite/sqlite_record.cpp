#include "record_sqlite/sqlite_record.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>
#include <variant>

#include "record/record_check.h"

namespace sleuth {
namespace {

// Long enough for another copy's write of one question, however slow its disk.
constexpr int kBusyMilliseconds = 10000;
// The pause between two tries at the tables. Tries are counted from 0 and stop once count times 20
// exceeds 10000, so number 501 is the last.
constexpr int kSchemaRetryMilliseconds = 20;

constexpr std::string_view kTables = R"(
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
)";

// What each version adds to the one before it; a file is brought from its
// version to this program's by the steps after it, in one transaction.
struct SchemaStep {
  int version;
  std::string_view sql;
};
constexpr std::array<SchemaStep, 4> kSchemaSteps = {{
    {1, kTables},
    // Reading a set's questions looks them up, not through every question.
    {2, "CREATE INDEX IF NOT EXISTS questions_of_set ON questions (set_id, id);"},
    // The day's set keeps its date; a set played with the coach its par.
    {3, "ALTER TABLE sets ADD COLUMN daily TEXT; ALTER TABLE sets ADD COLUMN par REAL;"},
    // A practice names the set, board and question it plays again; a set
    // played as usual has none of them.
    {4,
     "ALTER TABLE sets ADD COLUMN practice_of INTEGER;"
     " ALTER TABLE sets ADD COLUMN practice_board INTEGER;"
     " ALTER TABLE sets ADD COLUMN practice_question INTEGER;"},
}};
static_assert(kSchemaSteps.back().version == kRecordSchemaVersion);

// The columns each table has in every version, in their order.
struct TableColumns {
  std::string_view table;
  std::string_view columns;
};
constexpr std::array<TableColumns, 3> kTableColumns = {{
    {"sets", "id played_at game_number seed random_state name pieces_shown total"},
    {"boards", "set_id board pieces solved questions"},
    {"questions", "id set_id board number answer piece square count"},
}};

// The columns a later version adds behind a table's, in the order of the
// versions; a file of an older version, read only, is read with NULL in
// their place.
struct AddedColumns {
  std::int64_t version;
  std::string_view table;
  std::string_view columns;  // as pragma_table_info names them
  std::string_view read;     // as the sets' query reads them
  std::string_view missing;  // what the query reads in a file without them
};
constexpr std::array<AddedColumns, 2> kAddedColumns = {{
    {3, "sets", "daily par", ", daily, par", ", NULL, NULL"},
    {4, "sets", "practice_of practice_board practice_question",
     ", practice_of, practice_board, practice_question", ", NULL, NULL, NULL"},
}};
// The version from which the sets name the practice they are.
constexpr std::int64_t kPracticeVersion = 4;

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string_view>;

// One prepared statement, finalized with its scope.
class Statement {
 public:
  Statement(sqlite3* database, std::string_view sql) {
    // The length is passed because a view need not end in a null byte. A failed prepare leaves the
    // pointer null, which Prepared reports and sqlite3_finalize accepts.
    sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement_); }

  bool Prepared() const { return statement_ != nullptr; }

  // Binds the values to the question marks in order; SQLite counts these from 1, but the columns
  // of a result from 0.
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
        // SQLITE_TRANSIENT makes SQLite copy the text, so a view need only stay valid during this
        // call.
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
  int Parameters() const { return sqlite3_bind_parameter_count(statement_); }
  int Type(int column) const { return sqlite3_column_type(statement_, column); }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Runs one statement to its end, passing over any rows it returns.
bool Execute(sqlite3* database, std::string_view sql, std::initializer_list<Value> values = {}) {
  Statement statement(database, sql);
  if (!statement.Prepared() || !statement.Bind(values)) return false;
  int result = SQLITE_ROW;
  while (result == SQLITE_ROW) result = statement.Step();
  return result == SQLITE_DONE;
}

// Gives the first column of the first row, or nothing if the statement fails or has no rows. The
// statement is finalized on return, so it does not stay open across a later COMMIT.
std::optional<std::int64_t> QueryInteger(sqlite3* database, std::string_view sql) {
  Statement statement(database, sql);
  if (!statement.Prepared() || statement.Step() != SQLITE_ROW) return std::nullopt;
  return statement.Integer(0);
}

// Reads the columns of the row a statement stands on, noting the first
// value that is not of its column's kind or does not fit the field it is
// read into; what is read in its place is then 0 or empty.
class Row {
 public:
  explicit Row(const Statement& statement) : statement_(statement) {}

  std::int64_t Integer(int column, std::string_view what, std::int64_t low, std::int64_t high) {
    if (statement_.Type(column) != SQLITE_INTEGER) {
      Note(std::string(what) + " that is no whole number");
      return 0;
    }
    const std::int64_t value = statement_.Integer(column);
    if (value < low || value > high) {
      Note(std::string(what) + " of " + std::to_string(value));
      return 0;
    }
    return value;
  }
  int Int(int column, std::string_view what) {
    return static_cast<int>(
        Integer(column, what, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  std::optional<int> OptionalInt(int column, std::string_view what) {
    if (statement_.IsNull(column)) return std::nullopt;
    return Int(column, what);
  }
  bool Flag(int column, std::string_view what) { return Integer(column, what, 0, 1) != 0; }
  std::optional<bool> OptionalFlag(int column, std::string_view what) {
    if (statement_.IsNull(column)) return std::nullopt;
    return Flag(column, what);
  }
  double Real(int column, std::string_view what) {
    const int type = statement_.Type(column);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
      Note(std::string(what) + " that is no number");
      return 0;
    }
    return statement_.Real(column);
  }
  std::string Text(int column, std::string_view what) {
    if (statement_.Type(column) != SQLITE_TEXT) {
      Note(std::string(what) + " that is no text");
      return {};
    }
    return statement_.String(column);
  }
  std::string OptionalText(int column, std::string_view what) {
    return statement_.IsNull(column) ? std::string() : Text(column, what);
  }

  const std::string& Fault() const { return fault_; }

 private:
  void Note(std::string fault) {
    if (fault_.empty()) fault_ = std::move(fault);
  }

  const Statement& statement_;
  std::string fault_;
};

// Makes the folder and those above it that are missing, as mkdir -p does;
// 0, or the error that stopped it. Only what is missing is made: making a
// folder that is there fails in a read-only parent.
int MakeFolders(const std::string& folder) {
  struct stat status {};
  if (folder.empty() || stat(folder.c_str(), &status) == 0) return 0;
  // Parents come first: for a missing "/a/b" the calls go to "/a" and then to the empty string,
  // which ends the recursion, and the folders are made on the way back.
  if (const int error = MakeFolders(folder.substr(0, folder.rfind('/'))); error != 0) return error;
  // EEXIST is no error here, since another process may have made the folder after the stat. Mode
  // 0700 keeps it to its owner.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

// Makes the empty file, for its owner alone; 0, or the error that stopped
// it. A file another copy has just made is taken as it is.
int MakeFile(const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) return errno == EEXIST ? 0 : errno;
  close(file);
  return 0;
}

// The path as an SQLite URI: every byte but letters, digits and "/._-~"
// written as %XX, so that "?", "#" and "%" in a folder's name stay its own.
std::string UriOf(const std::string& path) {
  std::string uri = "file:";
  for (const char character : path) {
    const auto byte = static_cast<unsigned char>(character);
    if (std::isalnum(byte) != 0 || std::strchr("/._-~", character) != nullptr) {
      uri += character;
    } else {
      std::array<char, 4> code{};
      std::snprintf(code.data(), code.size(), "%%%02X", byte);
      uri += code.data();
    }
  }
  return uri;
}

// What a path that is there but no regular file is, for the message.
struct FileKind {
  mode_t type;
  // cppcheck-suppress unusedStructMember
  std::string_view said;
};
constexpr std::array<FileKind, 6> kFileKinds = {{
    {S_IFLNK, "is a symbolic link, which the record is never read or written through"},
    {S_IFDIR, "is a folder, not a file"},
    {S_IFIFO, "is a named pipe, not a file"},
    {S_IFSOCK, "is a socket, not a file"},
    {S_IFCHR, "is a device, not a file"},
    {S_IFBLK, "is a device, not a file"},
}};

std::string_view KindOf(mode_t mode) {
  const auto* kind =
      std::find_if(kFileKinds.begin(), kFileKinds.end(),
                   [mode](const FileKind& entry) { return (mode & S_IFMT) == entry.type; });
  return kind != kFileKinds.end() ? kind->said : "is not a regular file";
}

}  // namespace

std::optional<std::string> HistoryPath(const char* stateHome, const char* home) {
  std::string folder;
  // A state folder that is not an absolute path is passed over as if unset. "/s" gives
  // "/s/sleuth/history.sqlite3"; with only a home of "/h" the result is
  // "/h/.local/state/sleuth/history.sqlite3".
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
  // Opening waits for the body because a failure in it already builds its message from path_ and
  // doing_.
  Open(access);
}

SqliteRecord::~SqliteRecord() {
  sqlite3_close_v2(database_);
}

void SqliteRecord::Open(Access access) {
  const std::size_t slash = path_.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : path_.substr(0, std::max<std::size_t>(slash, 1));
  const std::string name = path_.substr(slash == std::string::npos ? 0 : slash + 1);
  if (access == Access::kRecord) {
    if (const int error = MakeFolders(folder); error != 0) return Fail(std::strerror(error));
  }
  // The folders may be links (a home elsewhere); the file itself may not.
  // SQLite's own no-follow open refuses a link anywhere in the path, so it
  // is given the folder's path with its links resolved.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(folder.c_str(), nullptr),
                                                       &std::free);
  if (resolved == nullptr) {
    if (errno == ENOENT && access == Access::kRead) return;  // nothing recorded yet
    return Fail(std::strerror(errno));
  }
  const std::string realFolder = resolved.get();
  const std::string file = realFolder + (realFolder.back() == '/' ? "" : "/") + name;
  struct stat status {};
  if (lstat(file.c_str(), &status) != 0) {
    if (errno != ENOENT) return Fail(std::strerror(errno));
    if (access == Access::kRead) return;  // nothing recorded yet
    if (const int error = MakeFile(file); error != 0) return Fail(std::strerror(error));
  } else if (!S_ISREG(status.st_mode)) {
    return Fail(KindOf(status.st_mode));
  }
  std::string uri = UriOf(file);
  int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW;
  if (access == Access::kRecord) {
    flags |= SQLITE_OPEN_READWRITE;
  } else {
    flags |= SQLITE_OPEN_READONLY;
    // Reading a record of write-ahead logging needs its -shm file, which
    // cannot be made in a folder that cannot be written. With no log left
    // there (the last writer merged it in), the file alone is the record.
    struct stat log {};
    if (::access(realFolder.c_str(), W_OK) != 0 && lstat((file + "-wal").c_str(), &log) != 0) {
      uri += "?immutable=1";
    }
  }
  const int opened = sqlite3_open_v2(uri.c_str(), &database_, flags, nullptr);
  if (opened != SQLITE_OK) {
    return Fail(database_ != nullptr ? sqlite3_errmsg(database_) : sqlite3_errstr(opened));
  }
  sqlite3_busy_timeout(database_, kBusyMilliseconds);
  CheckSchema(access == Access::kRecord);
}

// Checks that the file holds this program's tables, or nothing yet, and
// makes them where it may. It reads before it writes: a file that is no
// database, or holds other tables or tables of a newer version, is left as
// it is, its journal too.
void SqliteRecord::CheckSchema(bool mayCreate) {
  for (int attempt = 0;; ++attempt) {
    const Checked checked = TryCheckSchema(mayCreate);
    if (checked != Checked::kBusy) return;
    // Another copy is making the tables or changing the journal: a lock the
    // busy timeout does not wait for.
    if (!Usable() || attempt * kSchemaRetryMilliseconds > kBusyMilliseconds) return FailWithError();
    // A busy try can leave its transaction open, and the next BEGIN would fail inside it. When
    // none is open the ROLLBACK itself fails, which does no harm, so the result is ignored.
    Execute(database_, "ROLLBACK");
    sqlite3_sleep(kSchemaRetryMilliseconds);
  }
}

SqliteRecord::Checked SqliteRecord::Retry() {
  if (Busy()) return Checked::kBusy;
  FailWithError();
  return Checked::kDone;
}

SqliteRecord::Checked SqliteRecord::TryCheckSchema(bool mayCreate) {
  // The version and the tables read in one transaction, so that another
  // copy making the tables cannot come in between.
  if (!Execute(database_, "BEGIN")) return Retry();
  const std::optional<std::int64_t> version = QueryInteger(database_, "PRAGMA user_version");
  if (!version) return Retry();
  const Shape shape = CheckTables(*version);
  if (shape != Shape::kUsable) return shape == Shape::kUnread ? Retry() : Checked::kDone;
  version_ = *version;
  if (!Execute(database_, "COMMIT")) return Retry();
  if (!mayCreate) return Checked::kDone;
  if (!Execute(database_, "PRAGMA journal_mode = WAL") ||
      !Execute(database_, "PRAGMA synchronous = FULL")) {
    return Retry();
  }
  if (*version == kRecordSchemaVersion) return Checked::kDone;
  // Another copy may be making the tables at this moment: the file is read
  // again inside the write transaction.
  if (!Execute(database_, "BEGIN IMMEDIATE")) return Retry();
  const std::optional<std::int64_t> written = QueryInteger(database_, "PRAGMA user_version");
  if (!written) return Retry();
  const Shape writtenShape = CheckTables(*written);
  if (writtenShape != Shape::kUsable) {
    return writtenShape == Shape::kUnread ? Retry() : Checked::kDone;
  }
  if (!Upgrade(*written) || !Execute(database_, "COMMIT")) return Retry();
  version_ = kRecordSchemaVersion;
  return Checked::kDone;
}

// Whether the tables of this version are ones this program can use: a
// newer version's, tables where the version says there are none, or tables
// of other columns than the version's, are not.
SqliteRecord::Shape SqliteRecord::CheckTables(std::int64_t version) {
  if (version > kRecordSchemaVersion) {
    Fail("written by a newer version of sleuth (tables of version " + std::to_string(version) +
         ", this one knows " + std::to_string(kRecordSchemaVersion) + ")");
    return Shape::kRefused;
  }
  const std::optional<std::int64_t> tables =
      QueryInteger(database_, "SELECT count(*) FROM sqlite_master");
  if (!tables) return Shape::kUnread;
  if (version < 0 || (version == 0 && *tables != 0)) {
    Fail("holds tables of another program");
    return Shape::kRefused;
  }
  if (version == 0) return Shape::kUsable;
  for (const TableColumns& table : kTableColumns) {
    Statement columns(database_, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
    if (!columns.Prepared() || !columns.Bind({table.table})) return Shape::kUnread;
    std::string names;
    int result = SQLITE_ROW;
    while ((result = columns.Step()) == SQLITE_ROW) {
      if (!names.empty()) names += ' ';
      names += columns.String(0);
    }
    if (result != SQLITE_DONE) return Shape::kUnread;
    std::string wanted(table.columns);
    for (const AddedColumns& added : kAddedColumns) {
      if (added.table == table.table && version >= added.version) {
        wanted += " " + std::string(added.columns);
      }
    }
    if (names != wanted) {
      Fail("holds tables of another shape than a record of version " + std::to_string(version) +
           " (table " + std::string(table.table) + ")");
      return Shape::kRefused;
    }
  }
  return Shape::kUsable;
}

bool SqliteRecord::Upgrade(std::int64_t version) {
  for (const SchemaStep& step : kSchemaSteps) {
    if (step.version <= version) continue;
    if (sqlite3_exec(database_, std::string(step.sql).c_str(), nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
      return false;
    }
  }
  return Execute(database_, "PRAGMA user_version = " + std::to_string(kRecordSchemaVersion));
}

bool SqliteRecord::Busy() const {
  // The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
  // 517 & 0xff is 5, SQLITE_BUSY. The code is that of the latest call on the connection, so ask
  // before making another.
  const int code = sqlite3_errcode(database_) & 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

void SqliteRecord::Fail(std::string_view what) {
  if (problem_.empty()) problem_ = doing_ + path_ + ": " + std::string(what);
  // A read that fails part way still holds its statement: the database is
  // closed once that is finalized (sqlite3_close would leave it open).
  sqlite3_close_v2(database_);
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
  Value practiced = nullptr;
  Value board = nullptr;
  Value question = nullptr;
  if (set.practice) {
    if (set.practice->set > 0) practiced = set.practice->set;
    board = static_cast<std::int64_t>(set.practice->board);
    question = static_cast<std::int64_t>(set.practice->question);
  }
  if (!Execute(database_,
               "INSERT INTO sets (played_at, game_number, seed, random_state, name, pieces_shown,"
               " daily, practice_of, practice_board, practice_question)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {std::string_view(set.playedAt), set.gameNumber, set.seed,
                static_cast<std::int64_t>(set.randomState), std::string_view(set.name),
                static_cast<std::int64_t>(set.piecesShown), daily, practiced, board, question})) {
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
  // The view points at the character inside `question`, which outlives the statement. A piece of 0
  // is stored as null.
  const Value piece = question.piece != 0 ? Value(std::string_view(&question.piece, 1)) : nullptr;
  const Value square =
      question.square.empty() ? Value(nullptr) : Value(std::string_view(question.square));
  // Placements store null, because 0 is a real count for a square that no piece attacks.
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
  // The set and board together are the table's primary key, so at most one row changes.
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

namespace {

// The sets read so far and their rows, in the order of the rows.
struct SetsRead {
  std::vector<std::int64_t> ids;
  std::vector<SetRecord> sets;
  std::string fault;  // the first fault found, with the set it is in

  // The set of a row, by its id; nothing, with the fault noted, for none.
  SetRecord* SetOf(std::int64_t id, std::string_view what) {
    const auto found = std::lower_bound(ids.begin(), ids.end(), id);
    if (found != ids.end() && *found == id)
      return &sets[static_cast<std::size_t>(found - ids.begin())];
    Note(id, std::string(what) + " of a set the record does not have");
    return nullptr;
  }
  void Note(std::int64_t id, const std::string& what) {
    if (fault.empty()) fault = "set " + std::to_string(id) + ": " + what;
  }
};

// Each step reads the rows of one table into the sets; false when a row is
// not what the table holds (the fault noted) or a statement fails.
void ReadSetRow(const Statement& rows, SetsRead& read) {
  Row row(rows);
  const std::int64_t id = rows.Integer(0);
  SetRecord& set = read.sets.emplace_back();
  read.ids.push_back(id);
  set.playedAt = row.Text(1, "a time of play");
  set.gameNumber = row.Real(2, "a game number");
  set.seed = row.Real(3, "a seed");
  set.randomState = static_cast<std::uint32_t>(
      row.Integer(4, "a generator state", 0, std::numeric_limits<std::uint32_t>::max()));
  set.name = row.Text(5, "a name");
  set.piecesShown = row.Flag(6, "a mode");
  set.total = row.OptionalInt(7, "a total");
  set.id = id;
  set.daily = row.OptionalText(8, "a day");
  if (!rows.IsNull(9)) set.par = row.Real(9, "a par");
  // A practice is known by its board; the set it practised may be gone.
  if (!rows.IsNull(11)) {
    PracticeOf& practice = set.practice.emplace();
    if (!rows.IsNull(10)) {
      practice.set =
          row.Integer(10, "a set practised", 1, std::numeric_limits<std::int64_t>::max());
    }
    practice.board = row.Int(11, "a board practised");
    practice.question = row.Int(12, "a question practised");
  } else if (!rows.IsNull(10) || !rows.IsNull(12)) {
    read.Note(id, "a practice that names no board");
  }
  if (!row.Fault().empty()) read.Note(id, row.Fault());
}

void ReadBoardRow(const Statement& rows, SetsRead& read) {
  Row row(rows);
  const std::int64_t id = rows.Integer(0);
  BoardRecord board;
  board.board = row.Int(1, "a board number");
  board.pieces = row.Text(2, "the pieces of a board");
  board.solved = row.OptionalFlag(3, "a board's end");
  board.questionCount = row.OptionalInt(4, "a board's questions").value_or(0);
  if (!row.Fault().empty()) return read.Note(id, row.Fault());
  if (SetRecord* set = read.SetOf(id, "a board")) set->boards.push_back(std::move(board));
}

void ReadQuestionRow(const Statement& rows, SetsRead& read) {
  Row row(rows);
  const std::int64_t id = rows.Integer(0);
  const int boardNumber = row.Int(1, "a question's board");
  QuestionRecord question;
  question.number = row.Int(2, "a question's number");
  const std::string answer = row.Text(3, "an answer");
  const std::string piece = row.OptionalText(4, "a question's piece");
  question.square = row.OptionalText(5, "a question's square");
  const std::optional<int> count = row.OptionalInt(6, "a count");
  if (!row.Fault().empty()) return read.Note(id, row.Fault());
  const std::string where =
      "board " + std::to_string(boardNumber) + ", question " + std::to_string(question.number);
  const std::optional<Answer> named = AnswerNamed(answer);
  if (!named) return read.Note(id, where + ": an answer '" + answer + "' no game gives");
  question.answer = *named;
  if (piece.size() > 1) return read.Note(id, where + ": a piece '" + piece + "'");
  if (!piece.empty()) question.piece = piece.front();
  if (question.answer == Answer::kCount && !count) return read.Note(id, where + ": no count");
  question.count = count.value_or(0);
  SetRecord* set = read.SetOf(id, "a question");
  if (set == nullptr) return;
  const auto board =
      std::find_if(set->boards.begin(), set->boards.end(),
                   [boardNumber](const BoardRecord& entry) { return entry.board == boardNumber; });
  if (board == set->boards.end())
    return read.Note(id, where + ": a question of a board the set does not have");
  board->questions.push_back(std::move(question));
}

using RowReader = void (*)(const Statement&, SetsRead&);

constexpr std::string_view kBoardColumns =
    "SELECT set_id, board, pieces, solved, questions FROM boards";
constexpr std::string_view kQuestionColumns =
    "SELECT set_id, board, number, answer, piece, square, count FROM questions";

}  // namespace

// The statements a read runs, one a table, in the order of the tables; an
// empty one is left out. ?1 is the game number asked for, else null.
struct SqliteRecord::Queries {
  std::string sets;
  std::string boards;
  std::string questions;
  // Whether the boards and questions are those of the one set read (?1
  // their set's id), not of every set.
  bool oneSet = false;
};

std::vector<SetRecord> SqliteRecord::Read(const Queries& queries,
                                          std::optional<double> gameNumber) {
  if (!Usable()) return {};
  // One read transaction: a copy playing meanwhile cannot split a set.
  if (!Execute(database_, "BEGIN")) {
    FailWithError();
    return {};
  }
  SetsRead read;
  const std::array<std::pair<const std::string*, RowReader>, 3> steps = {{
      {&queries.sets, ReadSetRow},
      {&queries.boards, ReadBoardRow},
      {&queries.questions, ReadQuestionRow},
  }};
  for (const auto& [sql, reader] : steps) {
    if (sql->empty()) continue;
    const bool setsStep = sql == &queries.sets;
    if (!setsStep && queries.oneSet && read.ids.empty()) break;  // no set, so nothing of it
    Statement rows(database_, *sql);
    const Value parameter = setsStep         ? (gameNumber ? Value(*gameNumber) : Value(nullptr))
                            : queries.oneSet ? Value(read.ids.front())
                                             : Value(nullptr);
    if (!rows.Prepared() || (rows.Parameters() > 0 && !rows.Bind({parameter}))) {
      FailWithError();
      return {};
    }
    int result = SQLITE_ROW;
    while (read.fault.empty() && (result = rows.Step()) == SQLITE_ROW) reader(rows, read);
    if (!read.fault.empty()) {
      Fail(read.fault);
      return {};
    }
    if (result != SQLITE_DONE) {
      FailWithError();
      return {};
    }
  }
  Execute(database_, "COMMIT");
  for (std::size_t index = 0; index < read.sets.size(); ++index) {
    if (const std::string fault = FaultOf(read.sets[index]); !fault.empty()) {
      Fail("set " + std::to_string(read.ids[index]) + ": " + fault);
      return {};
    }
  }
  return std::move(read.sets);
}

std::string SqliteRecord::SetColumns() const {
  std::string sql =
      "SELECT id, played_at, game_number, seed, random_state, name, pieces_shown, total";
  for (const AddedColumns& added : kAddedColumns) {
    if (added.table == "sets") sql += version_ >= added.version ? added.read : added.missing;
  }
  return sql + " FROM sets";
}

std::vector<SetRecord> SqliteRecord::ReadSets() {
  return Read(
      {SetColumns() + " ORDER BY id", std::string(kBoardColumns) + " ORDER BY set_id, board",
       std::string(kQuestionColumns) + " ORDER BY set_id, id"},
      std::nullopt);
}

std::vector<SetRecord> SqliteRecord::ReadSetsWithoutQuestions() {
  return Read(
      {SetColumns() + " ORDER BY id", std::string(kBoardColumns) + " ORDER BY set_id, board", ""},
      std::nullopt);
}

std::optional<SetRecord> SqliteRecord::ReadLastFinishedSet(std::optional<double> gameNumber) {
  std::vector<SetRecord> sets =
      Read({SetColumns() + " WHERE total IS NOT NULL AND (?1 IS NULL OR game_number = ?1)" +
                (version_ >= kPracticeVersion ? " AND practice_board IS NULL" : "") +
                " ORDER BY id DESC LIMIT 1",
            std::string(kBoardColumns) + " WHERE set_id = ?1 ORDER BY board",
            std::string(kQuestionColumns) + " WHERE set_id = ?1 ORDER BY id", true},
           gameNumber);
  if (sets.empty()) return std::nullopt;
  return std::move(sets.front());
}

std::optional<SetRecord> SqliteRecord::ReadSetOfId(std::int64_t id) {
  std::vector<SetRecord> sets =
      Read({SetColumns() + " WHERE id = ?1",
            std::string(kBoardColumns) + " WHERE set_id = ?1 ORDER BY board",
            std::string(kQuestionColumns) + " WHERE set_id = ?1 ORDER BY id", true},
           static_cast<double>(id));
  if (sets.empty()) return std::nullopt;
  return std::move(sets.front());
}

}  // namespace sleuth
