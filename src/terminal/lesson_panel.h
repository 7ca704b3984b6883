// The lesson beside the console: the guided board's steps (game/lesson.h),
// told the game's events on the game's own thread and drawn right of the
// console where the terminal has room.
#pragma once

#include "game/lesson.h"
#include "terminal/side_lines.h"
#include "terminal/terminal.h"

namespace sleuth {

class LessonPanel final : public GameObserver, public SidePanel {
 public:
  void OnSquareAsked(const SquareAsked& event) override { lesson_.OnSquareAsked(event); }
  void OnPlacementTried(const PlacementTried& event) override { lesson_.OnPlacementTried(event); }
  void OnBoardEnded(const BoardEnded& event) override { lesson_.OnBoardEnded(event); }
  void OnPromptShown(const PromptShown& event) override { lesson_.OnPromptShown(event); }

  bool Draw(bool redrawn) override;
  bool WidthUnsaid() const { return side_.WidthUnsaid(); }
  const Lesson& lesson() const { return lesson_; }

 private:
  Lesson lesson_;
  SideLines side_;
};

}  // namespace sleuth
