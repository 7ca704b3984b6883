// The line editor that types one reply at the console cursor: the reply, the
// edit position in it and the place where the reply stands on the screen.
// Insert mode lives in the console, which shows it as the cursor's shape.
#pragma once

#include <cstddef>

#include "console/console.h"

namespace sleuth {

constexpr std::size_t kMaxReplyLength = 255;

struct LineEditor {
  Console* console = nullptr;
  Text reply;
  // Index of the character under the edit cursor; the reply's length when
  // the cursor stands behind it.
  std::size_t cursor = 0;
  // Where the cursor stood when the reply began (column 81 right after a
  // prompt that ended in column 80). The row moves up as the window scrolls;
  // row 25 lies outside the window and stays.
  int startRow = 1;
  int startColumn = 1;
  // The row of the reply's second screen row, below the start row. Past row
  // 24 it is not yet on the screen: the window scrolls when the reply gets
  // there. A reply begun on row 25 goes on at row 24 after one scroll.
  int wrapRow = 2;
  // Enter has ended the reply.
  bool entered = false;
};

// Starts an empty reply at the console cursor, in overwrite mode, with the
// cursor shown.
LineEditor StartEditing(Console& console);
// Applies one key to the reply and shows the result. Returns true once Enter
// has ended the reply; the cursor is hidden then. Ctrl+C and Ctrl+Break end
// the program with the break report.
bool EditReply(LineEditor& editor, Key key);

// Shows the key legend on row 25, keeping what it covers, or takes it away
// and puts that row back.
void ToggleLegend(Console& console);

}  // namespace sleuth
