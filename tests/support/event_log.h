// The game's events written down as lines of text, for tests to compare.
#pragma once

#include <string>
#include <vector>

#include "game/events.h"

namespace sleuth::support {

// One line an event, squares by name: "set '42' number 42 seed 42 state 3ff074
// shown", "board 1 A2 H4 A8 C2 F8",
// "ask E4 2 #1", "place R A2 found #2", "place Q cancelled #3",
// "solved 1 in 5", "given up 2 after 3", "total 57", "prompt question",
// "prompt position Rook", "end left 0". Prompts are kept only when asked for.
class EventLog : public GameObserver {
 public:
  explicit EventLog(bool withPrompts = false) : withPrompts_(withPrompts) {}

  std::vector<std::string> lines;

  void OnSetBegan(const SetBegan& event) override;
  void OnBoardBegan(const BoardBegan& event) override;
  void OnSquareAsked(const SquareAsked& event) override;
  void OnPlacementTried(const PlacementTried& event) override;
  void OnBoardEnded(const BoardEnded& event) override;
  void OnSetEnded(const SetEnded& event) override;
  void OnPromptShown(const PromptShown& event) override;
  void OnProgramEnded(const ProgramEnded& event) override;

 private:
  bool withPrompts_;
};

}  // namespace sleuth::support
