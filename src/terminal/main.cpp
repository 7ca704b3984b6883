#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/both_observers.h"
#include "game/share_line.h"
#include "record/recorder.h"
#include "record/scores.h"
#include "record_sqlite/sqlite_record.h"
#include "terminal/coach_panel.h"
#include "terminal/command_line.h"
#include "terminal/set_report.h"
#include "terminal/terminal.h"

namespace {

constexpr std::string_view kNoFolder = "neither XDG_STATE_HOME nor HOME names a folder";

std::optional<std::string> RecordPath() {
  return sleuth::HistoryPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

// Until the terminal front end puts its own in place: memory that runs out
// at the start ends the program as it does there, with status 1.
[[noreturn]] void EndForWantOfMemory() {
  constexpr std::string_view kMessage = "sleuth: not enough memory\n";
  const ssize_t ignored = write(STDERR_FILENO, kMessage.data(), kMessage.size());
  static_cast<void>(ignored);
  _exit(1);
}

std::int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int PrintScores(bool json) {
  const std::optional<std::string> path = RecordPath();
  if (!path) {
    std::fprintf(stderr, "sleuth: cannot read games: %.*s\n", static_cast<int>(kNoFolder.size()),
                 kNoFolder.data());
    return 1;
  }
  sleuth::SqliteRecord store(*path, sleuth::SqliteRecord::Access::kRead);
  const sleuth::Scores scores = sleuth::TallyScores(store.ReadSetsWithoutQuestions());
  if (!store.Problem().empty()) {
    std::fprintf(stderr, "sleuth: %s\n", store.Problem().c_str());
    return 1;
  }
  std::fputs((json ? sleuth::ScoresJson(scores) : sleuth::ScoresTable(scores)).c_str(), stdout);
  return 0;
}

// The report of the last set finished, of one game number if given.
int PrintReport(const std::string& gameNumber, bool json) {
  const std::optional<std::string> path = RecordPath();
  if (!path) {
    std::fprintf(stderr, "sleuth: cannot read games: %.*s\n", static_cast<int>(kNoFolder.size()),
                 kNoFolder.data());
    return 1;
  }
  std::optional<double> wanted;
  if (!gameNumber.empty()) {
    int number = 0;
    std::from_chars(gameNumber.data(), gameNumber.data() + gameNumber.size(), number);
    wanted = number;
  }
  sleuth::SqliteRecord store(*path, sleuth::SqliteRecord::Access::kRead);
  const std::optional<sleuth::SetRecord> set = store.ReadLastFinishedSet(wanted);
  if (!store.Problem().empty()) {
    std::fprintf(stderr, "sleuth: %s\n", store.Problem().c_str());
    return 1;
  }
  if (!set) {
    std::fputs("sleuth: no finished set in the record\n", stderr);
    return 1;
  }
  const sleuth::report::SetReport report = sleuth::ReportOfSet(*set);
  std::fputs(
      (json ? sleuth::report::FormatJson(report) + "\n" : sleuth::report::FormatTable(report))
          .c_str(),
      stdout);
  return 0;
}

// Plays, recording unless told not to; once the terminal is given back,
// prints the share line of each set finished and what kept the record from
// being written, if anything did.
int Play(const sleuth::CommandLine& line) {
  std::unique_ptr<sleuth::SqliteRecord> store;
  std::string problem;
  if (line.record) {
    if (const std::optional<std::string> path = RecordPath()) {
      store = std::make_unique<sleuth::SqliteRecord>(*path, sleuth::SqliteRecord::Access::kRecord);
    } else {
      problem = "cannot record games: " + std::string(kNoFolder);
    }
  }
  sleuth::Recorder recorder(store.get(), SecondsNow);
  const std::string typedAhead = line.gameNumber.empty() ? "" : line.gameNumber + "\r";
  std::optional<sleuth::CoachPanel> panel;
  std::optional<sleuth::BothObservers> both;
  sleuth::GameObserver* observer = &recorder;
  if (line.coach) observer = &both.emplace(recorder, panel.emplace());
  const int status = sleuth::PlayOnTerminal(*observer, typedAhead, panel ? &*panel : nullptr);
  // With the coach the sets' pars are known once it has counted them; the
  // end waits a little for the last board's, never long.
  constexpr std::chrono::milliseconds kParPatience{1500};
  const std::vector<double> pars = panel && !recorder.FinishedSets().empty()
                                       ? panel->SetPars(kParPatience)
                                       : std::vector<double>{};
  for (std::size_t index = 0; index < recorder.FinishedSets().size(); ++index) {
    std::optional<double> par;
    if (index < pars.size()) par = pars[index];
    std::puts(sleuth::ShareLine(recorder.FinishedSets()[index], par).c_str());
  }
  if (store != nullptr && problem.empty()) problem = store->Problem();
  // Only a game that began a set had anything to record.
  if (!problem.empty() && recorder.SetsBegun() > 0) {
    std::fprintf(stderr, "sleuth: %s\n", problem.c_str());
  }
  if (panel && panel->WidthUnsaid()) {
    std::fprintf(stderr, "sleuth: the coach needs a terminal of %d columns or more\n",
                 sleuth::kCoachColumns);
  }
  // A count still going on is left unfinished: everything the player made
  // is written (the record commits each answer), and the terminal is back.
  if (panel && !panel->Idle()) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(EndForWantOfMemory);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const sleuth::CommandLine line = sleuth::ReadCommandLine(arguments);
  if (line.answer) {
    std::fputs(line.answer->out.c_str(), stdout);
    std::fputs(line.answer->err.c_str(), stderr);
    return line.answer->status;
  }
  if (line.scores) return PrintScores(line.json);
  if (line.report) return PrintReport(line.gameNumber, line.json);
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("sleuth: needs an interactive terminal\n", stderr);
    return 1;
  }
  return Play(line);
}
