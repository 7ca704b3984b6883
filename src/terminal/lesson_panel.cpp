/*
 * Fits the lesson's lines to the terminal's current width and draws what has changed.
 */
#include "terminal/lesson_panel.h"

#include <curses.h>

#include <string_view>

namespace sleuth {

bool LessonPanel::Draw(bool redrawn) {
  constexpr std::string_view kNeedsWidth = "Lesson: needs 120 columns";
  return side_.Draw(side_.Fitting(COLS, lesson_.Lines(), kNeedsWidth), redrawn);
}

}  // namespace sleuth
