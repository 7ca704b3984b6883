// The game's events told to the page, which says them in words to a screen
// reader and knows from them where a square may be typed.
#pragma once

#include "game/events.h"

namespace sleuth {

class PageEvents final : public GameObserver {
 public:
  void OnSetBegan(const SetBegan& event) override;
  void OnBoardBegan(const BoardBegan& event) override;
  void OnSquareAsked(const SquareAsked& event) override;
  void OnPlacementTried(const PlacementTried& event) override;
  void OnBoardEnded(const BoardEnded& event) override;
  void OnSetEnded(const SetEnded& event) override;
  void OnPromptShown(const PromptShown& event) override;
  void OnProgramEnded(const ProgramEnded& event) override;
};

}  // namespace sleuth
