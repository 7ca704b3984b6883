// Two observers told of every event of one game, the first first.
#pragma once

#include "game/events.h"

namespace sleuth {

// Each override passes its event and the matching member pointer to Tell, which calls the first
// observer and then the second with the same event object. An exception from the first keeps the
// event from the second. An event added to GameObserver needs an override here too, or the empty
// base handler swallows it.
class BothObservers final : public GameObserver {
 public:
  BothObservers(GameObserver& first, GameObserver& second) : first_(first), second_(second) {}

  void OnSetBegan(const SetBegan& event) override { Tell(&GameObserver::OnSetBegan, event); }
  void OnBoardBegan(const BoardBegan& event) override { Tell(&GameObserver::OnBoardBegan, event); }
  void OnSquareAsked(const SquareAsked& event) override {
    Tell(&GameObserver::OnSquareAsked, event);
  }
  void OnPlacementTried(const PlacementTried& event) override {
    Tell(&GameObserver::OnPlacementTried, event);
  }
  void OnBoardEnded(const BoardEnded& event) override { Tell(&GameObserver::OnBoardEnded, event); }
  void OnSetEnded(const SetEnded& event) override { Tell(&GameObserver::OnSetEnded, event); }
  void OnPromptShown(const PromptShown& event) override {
    Tell(&GameObserver::OnPromptShown, event);
  }
  void OnProgramEnded(const ProgramEnded& event) override {
    Tell(&GameObserver::OnProgramEnded, event);
  }

 private:
  // A handler that does not take this event type fails to compile. Calls through the pointer stay
  // virtual, so each observer's own override runs.
  template <typename Event>
  void Tell(void (GameObserver::*handler)(const Event&), const Event& event) {
    (first_.*handler)(event);
    (second_.*handler)(event);
  }

  // Not owned: both observers must outlive this object.
  GameObserver& first_;
  GameObserver& second_;
};

}  // namespace sleuth
