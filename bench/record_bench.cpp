// The record under a long history: what --scores and --report read from a
// file of many sets, each of five boards of eight questions. The goal:
// --scores within a second for 100,000 sets, and --report as quick for any
// number, as it reads the one set it reports.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/daily.h"
#include "record/scores.h"
#include "record_sqlite/sqlite_record.h"

namespace sleuth {
namespace {

namespace fs = std::filesystem;

constexpr int kBoards = 5;
constexpr int kQuestionsPerBoard = 8;

void Run(sqlite3* database, const char* sql) {
  if (sqlite3_exec(database, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::abort();
  }
}

// A record of `sets` sets played as the game records them, made once for
// each size in a folder of the run's own and removed at the end.
class LongRecords {
 public:
  LongRecords() {
    std::string pattern = (fs::temp_directory_path() / "sleuth-record-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
  }
  LongRecords(const LongRecords&) = delete;
  LongRecords& operator=(const LongRecords&) = delete;
  ~LongRecords() {
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  const std::string& PathOf(int sets) {
    auto found = paths_.find(sets);
    if (found != paths_.end()) return found->second;
    const std::string path = folder_ + "/" + std::to_string(sets) + ".sqlite3";
    Make(path, sets);
    return paths_.emplace(sets, path).first->second;
  }

 private:
  static void Make(const std::string& path, int sets) {
    { SqliteRecord store(path, SqliteRecord::Access::kRecord); }  // the tables
    sqlite3* database = nullptr;
    if (sqlite3_open(path.c_str(), &database) != SQLITE_OK) std::abort();
    Run(database, "BEGIN");
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* board = nullptr;
    sqlite3_stmt* question = nullptr;
    sqlite3_prepare_v2(
        database,
        "INSERT INTO sets (played_at, game_number, seed, random_state, name,"
        " pieces_shown, total) VALUES ('2026-12-23T22:31:12Z', ?1, ?1, 0, 'n', 1, 40)",
        -1, &set, nullptr);
    sqlite3_prepare_v2(database, "INSERT INTO boards VALUES (?1, ?2, 'a2 h4 a8 c2 f8', 1, 8)", -1,
                       &board, nullptr);
    sqlite3_prepare_v2(database,
                       "INSERT INTO questions (set_id, board, number, answer, square, count)"
                       " VALUES (?1, ?2, ?3, 'count', 'e4', 2)",
                       -1, &question, nullptr);
    for (int index = 1; index <= sets; ++index) {
      sqlite3_bind_int(set, 1, 1 + index % 9999);
      sqlite3_step(set);
      sqlite3_reset(set);
      const sqlite3_int64 id = sqlite3_last_insert_rowid(database);
      for (int number = 1; number <= kBoards; ++number) {
        sqlite3_bind_int64(board, 1, id);
        sqlite3_bind_int(board, 2, number);
        sqlite3_step(board);
        sqlite3_reset(board);
        for (int asked = 1; asked <= kQuestionsPerBoard; ++asked) {
          sqlite3_bind_int64(question, 1, id);
          sqlite3_bind_int(question, 2, number);
          sqlite3_bind_int(question, 3, asked);
          sqlite3_step(question);
          sqlite3_reset(question);
        }
      }
    }
    sqlite3_finalize(set);
    sqlite3_finalize(board);
    sqlite3_finalize(question);
    Run(database, "COMMIT");
    sqlite3_close(database);
  }

  std::string folder_;
  std::map<int, std::string> paths_;
};

LongRecords& Records() {
  static LongRecords records;
  return records;
}

// What --scores does: open, read the sets and their boards, tally, write.
void ScoresOfALongRecord(benchmark::State& state) {
  const std::string& path = Records().PathOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SqliteRecord reader(path, SqliteRecord::Access::kRead);
    const std::string table =
        ScoresTable(TallyScores(reader.ReadSetsWithoutQuestions(), CivilDate{2026, 12, 24}));
    if (!reader.Problem().empty()) state.SkipWithError(reader.Problem().c_str());
    benchmark::DoNotOptimize(table);
  }
  state.counters["sets"] = static_cast<double>(state.range(0));
}
BENCHMARK(ScoresOfALongRecord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What --report reads: the sets and boards (to find the set and tell its
// kind), then the one set with its questions.
void ReportedSetOfALongRecord(benchmark::State& state) {
  const std::string& path = Records().PathOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SqliteRecord reader(path, SqliteRecord::Access::kRead);
    const std::vector<SetRecord> sets = reader.ReadSetsWithoutQuestions();
    const std::optional<SetRecord> set =
        sets.empty() ? std::nullopt : reader.ReadSetOfId(sets.back().id);
    if (!set) state.SkipWithError("no set read");
    benchmark::DoNotOptimize(set);
  }
  state.counters["sets"] = static_cast<double>(state.range(0));
}
BENCHMARK(ReportedSetOfALongRecord)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The one set alone, by its id: the part of --report that reads questions.
void OneSetOfALongRecord(benchmark::State& state) {
  const std::string& path = Records().PathOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SqliteRecord reader(path, SqliteRecord::Access::kRead);
    const std::optional<SetRecord> set = reader.ReadSetOfId(state.range(0) / 2);
    if (!set) state.SkipWithError("no set read");
    benchmark::DoNotOptimize(set);
  }
  state.counters["sets"] = static_cast<double>(state.range(0));
}
BENCHMARK(OneSetOfALongRecord)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sleuth
