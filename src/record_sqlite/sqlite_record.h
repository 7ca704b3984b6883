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

// The version of the tables this program writes, in PRAGMA user_version.
constexpr int kRecordSchemaVersion = 2;

// Where the record lives: $XDG_STATE_HOME/sleuth/history.sqlite3, or under
// ~/.local/state when XDG_STATE_HOME is unset, empty or not absolute.
// Nothing when neither gives a folder.
std::optional<std::string> HistoryPath(const char* stateHome, const char* home);

class SqliteRecord : public RecordStore {
 public:
  enum class Access {
    kRecord,  // creates the folders, the file and the tables where missing
    kRead,    // reads only; a missing file is an empty record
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

 private:
  void Open(Access access);
  enum class Checked { kDone, kBusy };
  void CheckSchema(bool mayCreate);
  Checked TryCheckSchema(bool mayCreate);
  bool CheckVersion(std::int64_t version);
  bool Busy() const;
  // Notes the first failure and closes the database: nothing more is written.
  void Fail(std::string_view what);
  void FailWithError();
  bool Usable() const { return database_ != nullptr; }

  std::string path_;
  std::string doing_;  // how Problem begins
  sqlite3* database_ = nullptr;
  std::int64_t set_ = 0;  // the row of the set being played
  std::int64_t version_ = 0;  // of the tables in the file, once checked
  std::string problem_;
};

}  // namespace sleuth
