// The coach for the page's worker: the game's events, as the page hands them
// on in their wire form, counted and rated by the report, and the panel's
// lines read back. A module of its own, without Asyncify: it never waits
// for anything. Where the page has share workers, the surveys of the work
// ahead are walked by them side by side, a share of the queen's squares
// each, while this worker stays free for the next answer.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coach/panel.h"
#include "coach/stage_survey.h"
#include "deduction/count.h"
#include "game/event_wire.h"
#include "game/share_line.h"
#include "json/json.h"
#include "record/record_check.h"
#include "record/record_text.h"
#include "record/replay.h"
#include "record/scores.h"
#include "web/joined_lines.h"

namespace {

// The panel, made afresh for the report of a recorded set.
std::optional<sleuth::coach::CoachPanelLines>& PanelSlot() {
  static std::optional<sleuth::coach::CoachPanelLines> panel{std::in_place};
  return panel;
}

sleuth::coach::CoachPanelLines& Panel() {
  return *PanelSlot();
}

sleuth::coach::CoachPanelLines::Step& LastStep() {
  static sleuth::coach::CoachPanelLines::Step step = sleuth::coach::CoachPanelLines::Step::kNone;
  return step;
}

std::string& LinesText() {
  static std::string text;
  return text;
}

std::string& ReaderText() {
  static std::string text;
  return text;
}

// Where each piece may still stand on the board in play, in the report's
// words, or null while that is being worked out.
void WriteSquaresLeft(sleuth::json::Writer& writer, const sleuth::report::ReportBuilder& report) {
  if (report.SquaresPending()) {
    writer.Null();
    return;
  }
  const std::vector<sleuth::report::QuestionReport>& asked = report.Current().questionReports;
  const std::array<sleuth::deduction::Bitboard, sleuth::kPieceCount> squares =
      asked.empty() ? report.SquaresAtStart() : asked.back().squaresLeft;
  const std::array<bool, sleuth::kPieceCount> found =
      asked.empty() ? std::array<bool, sleuth::kPieceCount>{} : asked.back().found;
  writer.Array();
  for (std::size_t piece = 0; piece < squares.size(); ++piece) {
    const sleuth::Piece named = sleuth::deduction::PieceOfIndex(static_cast<int>(piece));
    writer.Object().Key("piece").String(std::string(1, sleuth::LetterOf(named)));
    writer.Key("found").Bool(found[piece]);
    writer.Key("squares").String(sleuth::report::SquaresLeftWords(squares[piece], found[piece]));
    writer.End();
  }
  writer.End();
}

namespace deduction = sleuth::deduction;

// The page's share workers as the surveys see them: a survey taken is dealt
// out in a few shares a worker (more for a long survey, up to a few times
// as many), each queen's square to the share with the
// least work so far (a square's work weighed by its kept places of the line
// pieces, the costliest first); the shares wait here, the costliest first,
// for the worker's script to post each to a worker free, so that a worker
// slowed down by the device's other work takes fewer. Each share sent back
// waits until its survey takes it. One survey is out at a time: another
// waits for the farm, so that no long walk keeps this worker from the next
// answer.
class PageShareFarm : public deduction::ShareFarm {
 public:
  explicit PageShareFarm(int workers)
      : shares_(kSharesAWorker * static_cast<std::size_t>(workers)),
        most_(kMostSharesAWorker * static_cast<std::size_t>(workers)) {}

  bool Take(const deduction::Knowledge& knowledge, const deduction::Walks& from,
            deduction::Bitboard queens) override {
    // Busy with another survey, it takes this one once the shares out are
    // back, rather than leave a share to this worker.
    waited_ = true;
    if (out_ > 0) return true;
    walking_ = deduction::KnowledgeWords(knowledge);
    back_.clear();
    for (const deduction::Bitboard share : Dealt(from, queens)) {
      if (share == 0) continue;
      tasks_.push_back(deduction::ShareTask(knowledge, from, share));
      out_ += 1;
    }
    return true;
  }

  deduction::ShareWords Collect(const deduction::Knowledge& knowledge,
                                deduction::Bitboard queens) override {
    if (back_.empty() || deduction::KnowledgeWords(knowledge) != walking_) return {};
    const auto part = std::find_if(back_.begin(), back_.end(), [queens](const auto& found) {
      return (deduction::QueensOfShare(found) & ~queens) == 0;
    });
    if (part == back_.end()) return {};
    deduction::ShareWords found = std::move(*part);
    back_.erase(part);
    return found;
  }

  // The tasks to post, the first taken once posted.
  std::deque<deduction::ShareWords>& Tasks() { return tasks_; }
  // Room for a share sent back, and that share taken in.
  std::uint64_t* Room(std::size_t words) {
    room_.assign(words, 0);
    return room_.data();
  }
  void Back() {
    if (out_ > 0) out_ -= 1;
    back_.push_back(std::move(room_));
  }
  // Whether the last share of the work ahead waits for shares out.
  bool Waited() const { return waited_; }
  void Begin() { waited_ = false; }

 private:
  std::vector<deduction::Bitboard> Dealt(const deduction::Walks& from,
                                         deduction::Bitboard queens) const {
    std::vector<std::pair<std::size_t, deduction::SquareIndex>> weighed;
    for (const deduction::SquareIndex queen : deduction::SquaresOf(queens)) {
      std::size_t work = 1;
      for (std::size_t word = 0; from.kept && word < deduction::kSquareCount; ++word)
        work += static_cast<std::size_t>(
            std::popcount(from.lineSquares[std::size_t{queen} * deduction::kSquareCount + word]));
      weighed.emplace_back(work, queen);
    }
    std::sort(weighed.rbegin(), weighed.rend());
    const std::size_t whole =
        std::accumulate(weighed.begin(), weighed.end(), std::size_t{0},
                        [](std::size_t sum, const auto& queen) { return sum + queen.first; });
    const std::size_t count = std::max(
        shares_, std::min({weighed.size(), (whole + kShareWeight - 1) / kShareWeight, most_}));
    std::vector<deduction::Bitboard> shares(count, 0);
    std::vector<std::size_t> work(count, 0);
    for (const auto& [cost, queen] : weighed) {
      const auto least =
          static_cast<std::size_t>(std::min_element(work.begin(), work.end()) - work.begin());
      shares[least] |= deduction::BitOf(queen);
      work[least] += cost;
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&work](std::size_t one, std::size_t other) { return work[one] > work[other]; });
    std::vector<deduction::Bitboard> costliestFirst(count, 0);
    std::transform(order.begin(), order.end(), costliestFirst.begin(),
                   [&shares](std::size_t share) { return shares[share]; });
    return costliestFirst;
  }

  static constexpr std::size_t kSharesAWorker = 3;
  // At least as many shares as make this many kept places each, a few
  // milliseconds of walk, so that no share keeps the best question
  // waiting long for the last one back.
  static constexpr std::size_t kShareWeight = 4000;
  // But no more than this many a worker: each share's findings wait here
  // until its survey takes them, some 7 KB each.
  static constexpr std::size_t kMostSharesAWorker = 4;
  std::size_t shares_;
  std::size_t most_;
  deduction::ShareWords walking_;  // the knowledge of the survey out
  std::size_t out_ = 0;            // its shares not yet back
  std::deque<deduction::ShareWords> tasks_;
  std::vector<deduction::ShareWords> back_;
  deduction::ShareWords room_;
  bool waited_ = false;
};

std::optional<PageShareFarm>& Farm() {
  static std::optional<PageShareFarm> farm;
  return farm;
}

// The surveys handed on to the page's own coach, and the words of the
// last one.
sleuth::coach::SurveysToSend& ToSend() {
  static sleuth::coach::SurveysToSend surveys;
  return surveys;
}

std::vector<std::uint32_t>& SurveySent() {
  static std::vector<std::uint32_t> words;
  return words;
}

}  // namespace

// A par's decimals as the record keeps it: those of a best play's expected
// questions, far beyond what any figure shows.
constexpr int kParDecimals = 6;

// NOLINTBEGIN(readability-identifier-naming): the names the worker calls
extern "C" {

// One of the game's events as its wire text (game/event_wire.h), as the
// page hands it on; 0 for a text that holds no event.
EMSCRIPTEN_KEEPALIVE int coach_event(const char* wire) {
  return sleuth::TellWireText(wire, Panel()) ? 1 : 0;
}

// A set kept in the record, as its lines of the record's text (one set's
// S, B and Q lines, record_text.h), told to a fresh panel as it was played:
// its report follows as the work ahead is done. 0 when the text holds no
// one sound set.
EMSCRIPTEN_KEEPALIVE int coach_replay(const char* recordText) {
  const std::vector<sleuth::SetRecord> sets = sleuth::ReadRecordText(recordText);
  if (sets.size() != 1 || !sleuth::FaultOf(sets.front()).empty()) return 0;
  PanelSlot().emplace();
  sleuth::ReplaySet(sets.front(), Panel());
  // A set left before its end is reported as far as it went.
  if (!sets.front().total) Panel().OnSetEnded({sleuth::StandingOf(sets.front()).total});
  return 1;
}

// The whole report of the set replayed, within the panel's width, as far
// as the work ahead has gone.
EMSCRIPTEN_KEEPALIVE const char* coach_report_text() {
  return sleuth::web::JoinedLines(LinesText(),
                                  sleuth::coach::SetReportLines(Panel().Report().report()));
}

// Whether the best next question or the board's par is still to work out,
// and the next share of that work: 1 when it waits for the share workers,
// who have the tasks of coach_share_tasks to walk.
EMSCRIPTEN_KEEPALIVE int coach_work_pending() {
  return Panel().WorkPending() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int coach_work_ahead() {
  if (Farm()) Farm()->Begin();
  LastStep() = Panel().WorkAhead();
  // The squares left are found here while the shares are out.
  return Farm() && Farm()->Waited() && !Panel().Report().SquaresPending() ? 1 : 0;
}

// What the last share of the work ahead was, in words, for the page's
// benchmark.
EMSCRIPTEN_KEEPALIVE const char* coach_last_step() {
  return sleuth::coach::NameOfStep(LastStep()).data();
}

// Whether the board's end would still rate questions or play its par out
// at once, work that the share workers could do first.
EMSCRIPTEN_KEEPALIVE int coach_end_pending() {
  const sleuth::report::ReportBuilder& report = Panel().Report();
  return report.SquaresPending() || report.RatingsPending() || report.ParPending() ? 1 : 0;
}

// The surveys of the work ahead walked by `workers` share workers, or here
// alone (0).
EMSCRIPTEN_KEEPALIVE void coach_use_shares(int workers) {
  sleuth::deduction::WalkSharesOn(nullptr);
  Farm().reset();
  if (workers <= 0) return;
  Farm().emplace(workers);
  sleuth::deduction::WalkSharesOn(&*Farm());
}

// The tasks waiting for a share worker free, each its words: how many,
// where the words of the first are and how many, and that it was posted.
EMSCRIPTEN_KEEPALIVE int coach_share_tasks() {
  return Farm() ? static_cast<int>(Farm()->Tasks().size()) : 0;
}
EMSCRIPTEN_KEEPALIVE const std::uint64_t* coach_share_task() {
  return Farm()->Tasks().front().data();
}
EMSCRIPTEN_KEEPALIVE int coach_share_task_words() {
  return static_cast<int>(Farm()->Tasks().front().size());
}
EMSCRIPTEN_KEEPALIVE void coach_share_posted() {
  Farm()->Tasks().pop_front();
}

// Room for a share a worker sent back, of `words` words, and that share
// written there.
EMSCRIPTEN_KEEPALIVE std::uint64_t* coach_share_room(int words) {
  return Farm()->Room(static_cast<std::size_t>(words));
}
EMSCRIPTEN_KEEPALIVE void coach_share_back() {
  Farm()->Back();
}

// The next survey made of a stage of the board in play that the page's own
// coach has not been sent: how many words it is (coach/stage_survey.h),
// 0 when there is none, and where they are.
EMSCRIPTEN_KEEPALIVE int coach_next_survey() {
  std::optional<std::vector<std::uint32_t>> next = ToSend().Next(Panel().Report());
  if (!next) return 0;
  SurveySent() = std::move(*next);
  return static_cast<int>(SurveySent().size());
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* coach_survey_words() {
  return SurveySent().data();
}

// What the page's reader says with the coach's help, as JSON: the board in
// play, where each of its pieces may still stand (rook to king), and the
// last board ended with its score and par, the set's par once it ended;
// and for the page's retry the costliest question of the boards ended so
// far (by its board's and its own number), null before any was graded.
EMSCRIPTEN_KEEPALIVE const char* coach_reader() {
  const sleuth::report::ReportBuilder& report = Panel().Report();
  sleuth::json::Writer writer;
  writer.Object().Key("board").Integer(report.Current().board).Key("squaresLeft");
  WriteSquaresLeft(writer, report);
  writer.Key("ended");
  const std::vector<sleuth::report::BoardReport>& boards = report.report().boards;
  if (boards.empty()) {
    writer.Null();
  } else {
    const sleuth::report::BoardReport& board = boards.back();
    writer.Object().Key("board").Integer(board.board).Key("score").Integer(board.score);
    writer.Key("par").Fixed(board.par, 1).End();
  }
  // The set's par once its end is told (a set's total, five boards' scores,
  // is never 0 then), as a number to keep and in the words the share line
  // writes it with; null before.
  writer.Key("setEnded");
  if (report.report().total > 0) {
    const double par = report.report().par;
    writer.Object().Key("par").Fixed(par, kParDecimals).Key("parText").String(sleuth::ParText(par));
    writer.End();
  } else {
    writer.Null();
  }
  writer.Key("retry");
  if (const std::optional<sleuth::report::Costliest> costliest =
          sleuth::report::CostliestQuestion(report.report())) {
    const sleuth::report::BoardReport& board = boards[costliest->board];
    writer.Object().Key("board").Integer(board.board);
    writer.Key("question").Integer(board.questionReports[costliest->question].number).End();
  } else {
    writer.Null();
  }
  writer.End();
  ReaderText() = std::move(writer).Text();
  return ReaderText().c_str();
}

// A number that changes whenever the panel's lines, the report or what the
// reader says may have: while it stays, none of them is made again.
EMSCRIPTEN_KEEPALIVE double coach_changes() {
  return static_cast<double>(Panel().Changes());
}

// The reasons the panel's lines will show once another answer comes,
// before its own are found, one a line feed: the page's own coach, which
// counts that answer and finds no reasons, shows these.
EMSCRIPTEN_KEEPALIVE const char* coach_reasons_kept() {
  static std::string text;
  return sleuth::web::JoinedLines(text, Panel().ReasonsAfterAnotherAnswer());
}

// The panel's lines, one a line feed.
EMSCRIPTEN_KEEPALIVE const char* coach_lines() {
  // All of them: the page's panel scrolls.
  return sleuth::web::JoinedLines(LinesText(), Panel().AllLines());
}
}
// NOLINTEND(readability-identifier-naming)
