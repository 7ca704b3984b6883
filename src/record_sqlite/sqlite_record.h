// The record of sets in an SQLite database file: each call is committed
// before it returns (write-ahead log), so a killed program loses nothing it
// had shown, and two programs at once wait for each other's writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"

struct sqlite3;

namespace sleuth {

// The version of the tables this program writes, in PRAGMA user_version:
// 1 the tables, 2 an index of each set's questions, 3 each set's day and
// par, 4 which set, board and question a practice plays again. An older
// file is brought up to it when it is next recorded in.
constexpr int kRecordSchemaVersion = 4;

// Where the record lives: $XDG_STATE_HOME/sleuth/history.sqlite3, or under
// ~/.local/state when XDG_STATE_HOME is unset, empty or not absolute.
// Nothing when neither gives a folder.
std::optional<std::string> HistoryPath(const char* stateHome, const char* home);

// Only a regular file is opened, never one through a symbolic link, and a
// file made is readable by its owner alone. Every value read is checked
// (record/record_check.h): a file changed outside the game is refused with
// a message naming the set, as is one whose tables have another shape.
class SqliteRecord : public RecordStore {
 public:
  enum class Access {
    kRecord,  // creates the folders, the file and the tables where missing
    // Reads only; a missing file is an empty record. Where the folder cannot
    // be written (a read-only disk), the file is read as it stands.
    kRead,
  };
  SqliteRecord(std::string path, Access access);
  SqliteRecord(const SqliteRecord&) = delete;
  SqliteRecord& operator=(const SqliteRecord&) = delete;
  ~SqliteRecord() override;

  void BeginSet(const SetRecord& set) override;
  void BeginBoard(int board, std::string_view pieces) override;
  void AppendQuestion(int board, const QuestionRecord& question) override;
  void EndBoard(int board, bool solved, int questions) override;
  void EndSet(int total) override;
  std::vector<SetRecord> ReadSets() override;
  std::string Problem() const override { return problem_; }
  std::int64_t SetId() const override { return set_; }
  void NotePar(std::int64_t set, double par) override;

  // The sets with their boards but without the questions: what the scores
  // need, read in one pass however long the record.
  std::vector<SetRecord> ReadSetsWithoutQuestions();
  // The last finished set that is no practice, of the game number when
  // one is given, read alone; nothing when there is none or the record cannot be read.
  std::optional<SetRecord> ReadLastFinishedSet(std::optional<double> gameNumber);
  // The set of an id, read alone, questions and all; nothing when there is
  // none or the record cannot be read.
  std::optional<SetRecord> ReadSetOfId(std::int64_t id);

 private:
  void Open(Access access);
  enum class Checked { kDone, kBusy };
  void CheckSchema(bool mayCreate);
  Checked TryCheckSchema(bool mayCreate);
  // Whether this program can use the tables of the version (a problem is
  // noted when not), or they could not be read.
  enum class Shape { kUsable, kRefused, kUnread };
  Shape CheckTables(std::int64_t version);
  Checked Retry();
  bool Upgrade(std::int64_t version);
  struct Queries;
  // The columns of the sets as the version of the file has them.
  std::string SetColumns() const;
  std::vector<SetRecord> Read(const Queries& queries, std::optional<double> gameNumber);
  bool Busy() const;
  // Notes the first failure and closes the database: nothing more is written.
  void Fail(std::string_view what);
  void FailWithError();
  bool Usable() const { return database_ != nullptr; }

  std::string path_;
  std::string doing_;  // how Problem begins
  sqlite3* database_ = nullptr;
  std::int64_t set_ = 0;      // the row of the set being played
  std::int64_t version_ = 0;  // of the tables in the file, once checked
  std::string problem_;
};

}  // namespace sleuth
