// The coach on the page's own thread: told the game's events as the game
// emits them, inside the task of the key that made them, it counts each
// answer at once, so that the panel shows the count in the frame of the
// console's own answer; a browser holds a worker's reply until the frame
// after the key has been drawn. It never works ahead: the best question,
// the squares left, the grades and the reasons come from the coach's
// worker, whose lines take over as soon as they reflect as many events.
// When the worker has surveyed a stage of the board, it hands the survey
// on (coach/stage_survey.h): the next answer is counted and its question
// rated from it here at once, as the worker does, and a question the
// worker rated from it is rated here too.
//
// Only the board in play is followed: a board's end, which would rate
// every question at once and play the par out, leaves this coach aside
// (the worker's report shows) until the next board begins.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "coach/panel.h"
#include "coach/stage_survey.h"
#include "game/event_wire.h"
#include "web/joined_lines.h"

namespace {

using sleuth::coach::CoachPanelLines;

// The panel of the board in play, and the set's beginning, told again to
// each fresh panel.
class PageCoach final : public sleuth::GameObserver {
 public:
  void OnSetBegan(const sleuth::SetBegan& event) override {
    set_ = event;
    givenUp_ = false;
    Fresh();
  }
  void OnBoardBegan(const sleuth::BoardBegan& event) override {
    if (!panel_) Fresh();
    panel_->OnBoardBegan(event);
    inPlay_ = true;
    // The worker's panel keeps the report of a board given up until this
    // board's first question: so do these lines stand aside until then.
    shown_ = !givenUp_;
  }
  void OnSquareAsked(const sleuth::SquareAsked& event) override {
    if (!inPlay_) return;
    panel_->OnSquareAsked(event);
    shown_ = true;
  }
  void OnPlacementTried(const sleuth::PlacementTried& event) override {
    if (!inPlay_) return;
    panel_->OnPlacementTried(event);
    shown_ = true;
  }
  void OnBoardEnded(const sleuth::BoardEnded& event) override {
    givenUp_ = !event.solved;
    Aside();
  }
  void OnSetEnded(const sleuth::SetEnded&) override { Aside(); }

  // Whether a board is in play, and whether the lines are its, to be shown.
  bool InPlay() const { return inPlay_; }
  bool Shown() const { return inPlay_ && shown_; }
  const CoachPanelLines& Panel() const { return *panel_; }
  CoachPanelLines& Panel() { return *panel_; }

 private:
  void Fresh() {
    panel_.emplace(sleuth::coach::kCountingAlone);
    inPlay_ = false;
    shown_ = false;
    if (set_) panel_->OnSetBegan(*set_);
  }
  void Aside() {
    panel_.reset();
    inPlay_ = false;
    shown_ = false;
  }

  std::optional<sleuth::SetBegan> set_;
  std::optional<CoachPanelLines> panel_;
  bool inPlay_ = false;
  bool shown_ = false;
  bool givenUp_ = false;  // the last board ended was given up
};

PageCoach& Coach() {
  static PageCoach coach;
  return coach;
}

std::string& LinesText() {
  static std::string text;
  return text;
}

std::vector<std::uint32_t>& SurveyRoom() {
  static std::vector<std::uint32_t> words;
  return words;
}

}  // namespace

// NOLINTBEGIN(readability-identifier-naming): the names the page calls
extern "C" {

// One of the game's events as its wire text (game/event_wire.h): 1 when
// the panel's lines are then this coach's to show, 0 when they are not
// (between boards, or a text that holds no event).
EMSCRIPTEN_KEEPALIVE int page_coach_event(const char* wire) {
  return sleuth::TellWireText(wire, Coach()) && Coach().Shown() ? 1 : 0;
}

// The panel's lines, one a line feed, as the coach's worker sends them.
EMSCRIPTEN_KEEPALIVE const char* page_coach_lines() {
  return sleuth::web::JoinedLines(LinesText(), Coach().Panel().AllLines());
}

// Whether the next answer is counted at once, from the survey of the board
// as it stands or from walks kept: else the count walks from scratch, tens
// of milliseconds on a board of many arrangements, too long to hold the
// key's frame for.
EMSCRIPTEN_KEEPALIVE int page_coach_counts_quickly() {
  if (!Coach().InPlay()) return 1;
  const std::vector<const sleuth::deduction::BoardDeduction*> stages =
      Coach().Panel().Report().Deductions();
  return stages.empty() || stages.front()->SurveyMade() != nullptr || stages.front()->WalksKept()
             ? 1
             : 0;
}

// Room for a stage's survey of `words` words (coach/stage_survey.h), and
// that survey taken for the board in play: 1 when a stage of it took it.
EMSCRIPTEN_KEEPALIVE std::uint32_t* page_coach_survey_room(int words) {
  SurveyRoom().assign(static_cast<std::size_t>(words), 0);
  return SurveyRoom().data();
}
EMSCRIPTEN_KEEPALIVE int page_coach_take_survey() {
  if (!Coach().InPlay()) return 0;
  const std::optional<sleuth::coach::StageSurvey> stage =
      sleuth::coach::StageSurveyOfWords(SurveyRoom());
  if (!stage) return 0;
  Coach().Panel().TakeSurvey(stage->knowledge, stage->survey);
  return 1;
}
}
// NOLINTEND(readability-identifier-naming)
