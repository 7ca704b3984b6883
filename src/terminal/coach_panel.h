// The coach beside the console: the game's events are counted and rated on
// a thread of their own, so that typing never waits for them, and what they
// found is drawn in the columns right of the console once it is ready.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "coach/panel.h"
#include "game/events.h"
#include "terminal/side_lines.h"
#include "terminal/terminal.h"

namespace sleuth {

// The narrowest terminal with room for the panel.
constexpr int kCoachColumns = kSideColumns;

class CoachPanel final : public GameObserver, public SidePanel {
 public:
  CoachPanel();
  CoachPanel(const CoachPanel&) = delete;
  CoachPanel& operator=(const CoachPanel&) = delete;
  ~CoachPanel() override;

  void OnSetBegan(const SetBegan& event) override;
  void OnBoardBegan(const BoardBegan& event) override;
  void OnSquareAsked(const SquareAsked& event) override;
  void OnPlacementTried(const PlacementTried& event) override;
  void OnBoardEnded(const BoardEnded& event) override;
  void OnSetEnded(const SetEnded& event) override;

  bool Draw(bool redrawn) override;

  // The par of each set ended that the worker has counted, waiting up to
  // `patience` for it to count what was handed over.
  std::vector<double> SetPars(std::chrono::milliseconds patience);
  // Whether the worker has counted everything handed over. A worker still
  // busy at the end cannot be stopped in the middle of a count: the program
  // then ends without waiting for it.
  bool Idle();

  // The terminal was at some time too narrow to say even which width the
  // panel needs: that is said once the terminal is given back.
  bool WidthUnsaid() const { return side_.WidthUnsaid(); }

 private:
  void Hand(std::function<void(coach::CoachPanelLines&)> work);
  void Work();
  void Show(std::vector<std::string> lines);
  template <typename Event>
  void HandOver(void (coach::CoachPanelLines::*handler)(const Event&), const Event& event);
  std::vector<std::string> Wanted(int columns);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void(coach::CoachPanelLines&)>> work_;
  bool busy_ = false;       // counting an answer
  bool searching_ = false;  // finding the best next question
  bool stopping_ = false;
  std::vector<std::string> ready_;  // the lines of the last count finished
  std::vector<double> pars_;        // the sets' pars as last counted
  coach::CoachPanelLines coach_;    // the worker's alone
  std::thread worker_;

  // The game thread's alone: what the terminal shows.
  SideLines side_;
};

}  // namespace sleuth
