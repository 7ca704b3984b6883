// A record made by hand: the input is either a whole database file (it
// begins with SQLite's header) or SQL run on a record of two sets played as
// the game records them (an unfinished one hidden, then one shown), as an editor of the file would
// change it. Then the file is read as --scores and --report read it. Nothing may crash or hang, and
// what is read must hold together: a read that succeeds gives only sets that pass the record's
// checks; when every set reads, the sets without their questions are those sets less their
// questions, and the last set read alone by its id is the last of them all, its report made;
// reading never changes the file.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "game/daily.h"
#include "record/record_check.h"
#include "record/scores.h"
#include "record_sqlite/sqlite_record.h"
#include "terminal/set_report.h"

namespace sleuth::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader{"SQLite format 3\0", 16};

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder of the run's own, in memory where the system has a place for it.
std::string Folder() {
  const fs::path base =
      fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "sleuth-record-fuzz-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr, "a folder for the record");
  return pattern;
}

// The record the SQL inputs change, made once: an unfinished set of game
// 42 with the pieces hidden, then a finished one with the marks shown.
std::string PlayedRecord(const std::string& path) {
  {
    SqliteRecord store(path, SqliteRecord::Access::kRecord);
    SetRecord set;
    set.playedAt = "2026-12-23T22:31:12Z";
    set.gameNumber = 42;
    set.seed = 42;
    set.name = "42";
    set.piecesShown = false;
    store.BeginSet(set);
    store.BeginBoard(1, "h1 g3 b7 d4 e8");
    store.AppendQuestion(1, {1, Answer::kCount, 0, "e5", 3});
    // The last set read alone has the marks shown: its report is quick to
    // make, so the runs are many.
    set.piecesShown = true;
    set.playedAt = "2026-12-24T08:00:00Z";
    store.BeginSet(set);
    store.BeginBoard(1, "a2 h4 a8 c2 f8");
    const std::vector<QuestionRecord> questions = {
        {1, Answer::kCount, 0, "e4", 2},    {2, Answer::kFound, 'R', "a2", 0},
        {3, Answer::kMissed, 'N', "b2", 0}, {4, Answer::kCancelled, 'Q', "", 0},
        {5, Answer::kAgain, 'R', "a2", 0},  {6, Answer::kFound, 'B', "a8", 0},
        {7, Answer::kFound, 'N', "h4", 0},  {8, Answer::kFound, 'Q', "c2", 0}};
    for (const QuestionRecord& question : questions) store.AppendQuestion(1, question);
    store.EndBoard(1, true, 8);
    store.BeginBoard(2, "g4 c1 c2 a6 d5");
    store.AppendQuestion(2, {1, Answer::kCount, 0, "d4", 1});
    store.EndBoard(2, false, 1);
    store.EndSet(29);
    Check(store.Problem().empty(), "the record to change is made");
  }
  return ReadBytes(path);
}

// Runs the SQL on the record alone: no other file is attached, and no
// VACUUM INTO writes one elsewhere.
void Execute(const std::string& path, std::string_view sql) {
  std::string lower(sql);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char letter) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  });
  if (lower.find("vacuum") != std::string::npos || lower.find("attach") != std::string::npos)
    return;
  sqlite3* database = nullptr;
  if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_limit(database, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_exec(database, std::string(sql).c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(database);
}

void RemoveRecord(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix);
}

std::vector<SetRecord> WithoutQuestions(std::vector<SetRecord> sets) {
  for (SetRecord& set : sets) {
    for (BoardRecord& board : set.boards) board.questions.clear();
  }
  return sets;
}

void ReadRecord(const std::string& path) {
  const std::string before = ReadBytes(path);
  SqliteRecord reader(path, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> sets = reader.ReadSets();
  const bool allRead = reader.Problem().empty();
  for (const SetRecord& set : sets) Check(FaultOf(set).empty(), "a set read passes the checks");
  // The scores and the list of sets as --scores and --sets write them,
  // whatever the sets hold.
  const Scores scores = TallyScores(sets, CivilDate{2026, 12, 24});
  static_cast<void>(ScoresTable(scores, true));
  static_cast<void>(ScoresJson(scores));
  static_cast<void>(SetsTable(sets));
  static_cast<void>(SetsJson(sets));

  SqliteRecord summaryReader(path, SqliteRecord::Access::kRead);
  const std::vector<SetRecord> summaries = summaryReader.ReadSetsWithoutQuestions();
  if (allRead) {
    Check(summaryReader.Problem().empty(), "the sets without questions read as the sets do");
    Check(summaries == WithoutQuestions(sets), "the sets without questions are the sets' own");
  }
  // As --report reads a set: alone, by its id.
  const std::int64_t lastId = sets.empty() ? 1 : sets.back().id;
  SqliteRecord oneReader(path, SqliteRecord::Access::kRead);
  const std::optional<SetRecord> one = oneReader.ReadSetOfId(lastId);
  if (one) {
    Check(FaultOf(*one).empty(), "the set read alone passes the checks");
    ReportOfSet(*one, {false, false});
  }
  if (allRead) {
    Check(oneReader.Problem().empty(), "a set reads alone when every set does");
    Check(sets.empty() ? !one : one == sets.back(), "the set read alone is the one of them all");
  }
  Check(ReadBytes(path) == before, "reading leaves the file as it was");
}

}  // namespace
}  // namespace sleuth::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sleuth::fuzz;
  static const std::string folder = Folder();
  static const std::string path = folder + "/history.sqlite3";
  static const std::string played = [] {
    RemoveRecord(path);
    return PlayedRecord(path);
  }();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  RemoveRecord(path);
  if (input.substr(0, kHeader.size()) == kHeader) {
    WriteBytes(path, input);
  } else {
    WriteBytes(path, played);
    Execute(path, input);
  }
  ReadRecord(path);
  return 0;
}
