#include "terminal/coach_panel.h"

#include <curses.h>
#include <pthread.h>

#include <csignal>

#include <algorithm>
#include <utility>

#include "console/console.h"
#include "terminal/give_back.h"

namespace sleuth {
namespace {

constexpr std::string_view kNeedsWidth = "Coach: needs 120 columns";

}  // namespace

CoachPanel::CoachPanel() : ready_(coach::WaitingLines()), worker_([this] { Work(); }) {}

CoachPanel::~CoachPanel() {
  {
    const std::scoped_lock lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

template <typename Event>
void CoachPanel::HandOver(void (coach::CoachPanelLines::*handler)(const Event&),
                          const Event& event) {
  // cppcheck-suppress constParameter
  Hand([handler, event](coach::CoachPanelLines& coach) { (coach.*handler)(event); });
}

void CoachPanel::OnSetBegan(const SetBegan& event) {
  HandOver(&coach::CoachPanelLines::OnSetBegan, event);
}
void CoachPanel::OnBoardBegan(const BoardBegan& event) {
  HandOver(&coach::CoachPanelLines::OnBoardBegan, event);
}
void CoachPanel::OnSquareAsked(const SquareAsked& event) {
  HandOver(&coach::CoachPanelLines::OnSquareAsked, event);
}
void CoachPanel::OnPlacementTried(const PlacementTried& event) {
  HandOver(&coach::CoachPanelLines::OnPlacementTried, event);
}
void CoachPanel::OnBoardEnded(const BoardEnded& event) {
  HandOver(&coach::CoachPanelLines::OnBoardEnded, event);
}
void CoachPanel::OnSetEnded(const SetEnded& event) {
  HandOver(&coach::CoachPanelLines::OnSetEnded, event);
}

void CoachPanel::Hand(std::function<void(coach::CoachPanelLines&)> work) {
  {
    const std::scoped_lock lock(mutex_);
    work_.push_back(std::move(work));
  }
  changed_.notify_all();
}

void CoachPanel::Work() {
  // The signals are the game's: their handlers run on its thread, where the
  // key wait sees them at once.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !work_.empty(); });
    if (stopping_) return;
    std::function<void(coach::CoachPanelLines&)> work = std::move(work_.front());
    work_.pop_front();
    busy_ = true;
    lock.unlock();
    work(coach_);
    std::vector<std::string> lines = coach_.Lines();
    std::vector<double> pars = coach_.SetPars();
    lock.lock();
    pars_ = std::move(pars);
    Show(std::move(lines));
    busy_ = false;
    // The work ahead (the ratings, the best next question, then the par of
    // the board in play, a share of a few milliseconds at a time) only while
    // every answer handed over is counted: a later answer would make the
    // best question stale before it is shown, and is taken before the next
    // share.
    while (work_.empty() && !stopping_ && coach_.WorkPending()) {
      searching_ = true;
      lock.unlock();
      coach_.WorkAhead();
      std::vector<std::string> rated = coach_.Lines();
      lock.lock();
      // The game's thread may have handed more over meanwhile; most shares
      // change nothing shown.
      // cppcheck-suppress knownConditionTrueFalse
      if (work_.empty() && rated != ready_) Show(std::move(rated));
      searching_ = false;
    }
    changed_.notify_all();
  }
}

// Under the lock: the lines go to the game's thread, whose key wait wakes
// to draw them.
void CoachPanel::Show(std::vector<std::string> lines) {
  ready_ = std::move(lines);
  terminal::WakeKeyWait();
}

std::vector<double> CoachPanel::SetPars(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, patience, [this] { return work_.empty() && !busy_; });
  return pars_;
}

bool CoachPanel::Idle() {
  const std::scoped_lock lock(mutex_);
  return work_.empty() && !busy_ && !searching_;
}

// What the side should show at this width.
std::vector<std::string> CoachPanel::Wanted(int columns) {
  std::vector<std::string> lines;
  if (columns >= kCoachColumns) {
    const std::scoped_lock lock(mutex_);
    lines = busy_ || !work_.empty() ? coach::CountingLines(ready_) : ready_;
  }
  return side_.Fitting(columns, std::move(lines), kNeedsWidth);
}

bool CoachPanel::Draw(bool redrawn) {
  return side_.Draw(Wanted(COLS), redrawn);
}

}  // namespace sleuth
