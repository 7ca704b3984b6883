// The lesson beside the console: the guided board's steps (game/lesson.h),
// the lesson told the game's events on the game's own thread, and drawn
// right of the console where the terminal has room.
#pragma once

#include "game/lesson.h"
#include "terminal/side_lines.h"
#include "terminal/terminal.h"

namespace sleuth {

class LessonPanel final : public SidePanel {
 public:
  explicit LessonPanel(const Lesson& lesson) : lesson_(lesson) {}

  bool Draw(bool redrawn) override;
  bool WidthUnsaid() const { return side_.WidthUnsaid(); }

 private:
  const Lesson& lesson_;
  SideLines side_;
};

}  // namespace sleuth
