#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/both_observers.h"
#include "game/daily.h"
#include "game/share_line.h"
#include "record/recorder.h"
#include "record/replay.h"
#include "record/scores.h"
#include "record_sqlite/sqlite_record.h"
#include "terminal/coach_panel.h"
#include "terminal/command_line.h"
#include "terminal/lesson_panel.h"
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

// Whether standard output's locale shows UTF-8: the chart's bars are block
// characters there, else plain ASCII.
bool Utf8Output() {
  std::setlocale(LC_ALL, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Reads the record and prints what `print` makes of its sets; status 1
// with the reason when the record cannot be read.
// The sets come without their questions, which `print` reads from the
// store where it needs them.
using Printer =
    std::function<std::string(sleuth::SqliteRecord&, const std::vector<sleuth::SetRecord>&)>;
int PrintFromRecord(const Printer& print, std::string_view none = "") {
  const std::optional<std::string> path = RecordPath();
  if (!path) {
    std::fprintf(stderr, "sleuth: cannot read games: %.*s\n", static_cast<int>(kNoFolder.size()),
                 kNoFolder.data());
    return 1;
  }
  sleuth::SqliteRecord store(*path, sleuth::SqliteRecord::Access::kRead);
  const std::vector<sleuth::SetRecord> sets = store.ReadSetsWithoutQuestions();
  std::string text;
  if (store.Problem().empty()) text = print(store, sets);
  if (!store.Problem().empty()) {
    std::fprintf(stderr, "sleuth: %s\n", store.Problem().c_str());
    return 1;
  }
  if (text.empty()) {
    std::fprintf(stderr, "sleuth: %.*s\n", static_cast<int>(none.size()), none.data());
    return 1;
  }
  std::fputs(text.c_str(), stdout);
  return 0;
}

int PrintScores(bool json) {
  const bool unicode = !json && Utf8Output();
  return PrintFromRecord(
      [json, unicode](sleuth::SqliteRecord& /*store*/, const std::vector<sleuth::SetRecord>& sets) {
        const sleuth::Scores scores = sleuth::TallyScores(sets, sleuth::LocalDateAt(SecondsNow()));
        return json ? sleuth::ScoresJson(scores) : sleuth::ScoresTable(scores, unicode);
      });
}

int PrintSets(bool json) {
  return PrintFromRecord(
      [json](sleuth::SqliteRecord& /*store*/, const std::vector<sleuth::SetRecord>& sets) {
        return json ? sleuth::SetsJson(sets) : sleuth::SetsTable(sets);
      });
}

// The report of one set: by its id, else the last of a game number and mode.
int PrintReport(const sleuth::CommandLine& line) {
  const sleuth::SetChoice choice{line.setId, line.gameNumber, line.piecesShown};
  const std::string none = sleuth::NoSetChosen(choice);
  return PrintFromRecord(
      [&](sleuth::SqliteRecord& store, const std::vector<sleuth::SetRecord>& sets) {
        const std::optional<std::size_t> index = sleuth::ChosenSet(sets, choice);
        if (!index) return std::string();
        const std::optional<sleuth::SetRecord> set = store.ReadSetOfId(sets[*index].id);
        if (!set) return std::string();
        return sleuth::HeadedReport(*set, sleuth::KindsOf(sets)[*index], line.json);
      },
      none);
}

// Tells how a practice went once it ends.
class PracticeEnd final : public sleuth::GameObserver {
 public:
  void OnBoardEnded(const sleuth::BoardEnded& event) override { ended_ = event; }
  const std::optional<sleuth::BoardEnded>& Ended() const { return ended_; }

 private:
  std::optional<sleuth::BoardEnded> ended_;
};

// Practises the costliest question of the last finished set (of a game
// number) with the coach beside the console. The practice is recorded as
// practice (unless told not to): it counts towards no best and has no
// share line.
int Retry(const sleuth::CommandLine& line) {
  const std::optional<std::string> path = RecordPath();
  if (!path) {
    std::fprintf(stderr, "sleuth: cannot read games: %.*s\n", static_cast<int>(kNoFolder.size()),
                 kNoFolder.data());
    return 1;
  }
  std::optional<sleuth::SetRecord> set;
  {
    sleuth::SqliteRecord store(*path, sleuth::SqliteRecord::Access::kRead);
    std::optional<double> game;
    if (!line.gameNumber.empty()) game = std::stod(line.gameNumber);
    set = store.ReadLastFinishedSet(game);
    if (!store.Problem().empty()) {
      std::fprintf(stderr, "sleuth: %s\n", store.Problem().c_str());
      return 1;
    }
  }
  if (!set) {
    const std::string none = sleuth::NoSetChosen({std::nullopt, line.gameNumber, std::nullopt});
    std::fprintf(stderr, "sleuth: %s\n", none.c_str());
    return 1;
  }
  const std::optional<sleuth::Practice> practice = sleuth::RetryOfSet(*set);
  if (!practice) {
    std::fputs("sleuth: the last set has no question to practise\n", stderr);
    return 1;
  }
  const int from = static_cast<int>(practice->before.size()) + 1;
  std::optional<sleuth::SqliteRecord> store;
  if (line.record) store.emplace(*path, sleuth::SqliteRecord::Access::kRecord);
  sleuth::Recorder recorder(store ? &*store : nullptr, SecondsNow);
  recorder.KeepAsPractice(sleuth::PracticeRecord(*set, practice->board, from));
  sleuth::CoachPanel panel;
  PracticeEnd end;
  sleuth::BothObservers told(end, panel);
  sleuth::BothObservers both(recorder, told);
  const int status = sleuth::PlayOnTerminal(both, "", &panel, std::nullopt, &*practice);
  if (end.Ended()) {
    const bool kept = store && store->Problem().empty();
    // The board's questions count those before the practice too: say how
    // many of them the practice asked.
    const int asked = end.Ended()->questions;
    const int practised = asked - (from - 1);
    const std::string ofThem =
        from == 1 ? "" : ", " + std::to_string(practised) + " of them in practice";
    std::printf("Practice of board %d from question %d: %s %d question%s%s (%s)\n", practice->board,
                from, end.Ended()->solved ? "solved in" : "given up after", asked,
                asked == 1 ? "" : "s", ofThem.c_str(),
                kept ? "recorded as practice" : "not recorded");
  }
  if (store && !store->Problem().empty())
    std::fprintf(stderr, "sleuth: %s\n", store->Problem().c_str());
  if (panel.WidthUnsaid()) {
    std::fprintf(stderr, "sleuth: the coach needs a terminal of %d columns or more\n",
                 sleuth::kCoachColumns);
  }
  if (!panel.Idle()) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

// The terminal's width in columns, or 0 where standard output is none.
int TerminalColumns() {
  winsize size{};
  if (isatty(STDOUT_FILENO) == 0 || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

// The guided first board with its lesson beside the console. Never
// recorded.
int Learn() {
  sleuth::Lesson lesson;
  sleuth::LessonPanel panel(lesson);
  const sleuth::Practice board = sleuth::LessonBoard();
  const int status = sleuth::PlayOnTerminal(lesson, "", &panel, std::nullopt, &board);
  if (lesson.Step() == sleuth::Lesson::StepCount()) {
    std::puts("Lesson done. Play a set: sleuth (or sleuth 42 for game 42).");
  } else {
    std::puts("Lesson left. Take it again with sleuth --learn.");
  }
  if (panel.WidthUnsaid()) {
    std::fprintf(stderr, "sleuth: the lesson needs a terminal of %d columns or more\n",
                 sleuth::kSideColumns);
  }
  return status;
}

// Plays, recording unless told not to; once the terminal is given back,
// prints the share line of each set finished and what kept the record from
// being written, if anything did.
int Play(const sleuth::CommandLine& line) {
  std::unique_ptr<sleuth::SqliteRecord> store;
  std::string problem;
  sleuth::Recorder recorder(nullptr, SecondsNow);
  // The record is opened once the first picture is on the terminal, which
  // then comes as soon as the terminal allows; no set begins before a key.
  const auto openRecord = [&] {
    if (!line.record) return;
    if (const std::optional<std::string> path = RecordPath()) {
      store = std::make_unique<sleuth::SqliteRecord>(*path, sleuth::SqliteRecord::Access::kRecord);
      recorder.KeepIn(store.get());
    } else {
      problem = "cannot record games: " + std::string(kNoFolder);
    }
  };
  const std::string typedAhead = line.gameNumber.empty() ? "" : line.gameNumber + "\r";
  std::optional<sleuth::CoachPanel> panel;
  std::optional<sleuth::BothObservers> both;
  sleuth::GameObserver* observer = &recorder;
  if (line.coach) observer = &both.emplace(recorder, panel.emplace());
  std::optional<sleuth::CivilDate> daily;
  if (line.daily) daily = sleuth::LocalDateAt(SecondsNow());
  const int status = sleuth::PlayOnTerminal(*observer, typedAhead, panel ? &*panel : nullptr, daily,
                                            nullptr, openRecord);
  // With the coach the sets' pars are known once it has counted them; the
  // end waits a little for the last board's, never long.
  constexpr std::chrono::milliseconds kParPatience{1500};
  const std::vector<double> pars = panel && !recorder.FinishedSets().empty()
                                       ? panel->SetPars(kParPatience)
                                       : std::vector<double>{};
  for (std::size_t index = 0; index < recorder.FinishedSets().size(); ++index) {
    std::optional<double> par;
    if (index < pars.size()) {
      par = pars[index];
      if (store != nullptr) store->NotePar(recorder.FinishedIds()[index], *par);
    }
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
  if (line.report) return PrintReport(line);
  if (line.sets) return PrintSets(line.json);
  // Where no terminal has room for the lesson beside the console, its
  // walk-through in plain text.
  if (line.learn && (isatty(STDIN_FILENO) == 0 || TerminalColumns() < sleuth::kSideColumns)) {
    std::fputs(sleuth::LessonWalkThrough().c_str(), stdout);
    return 0;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("sleuth: needs an interactive terminal\n", stderr);
    return 1;
  }
  if (line.learn) return Learn();
  return line.retry ? Retry(line) : Play(line);
}
