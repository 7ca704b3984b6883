// Lines drawn in the columns right of the console, from column 82 of a
// terminal of 120 or more: what a side panel (the coach, the lesson) shows,
// redrawn only where it changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace sleuth {

// The narrowest terminal with room for a side panel, and the panel's first
// column, counted from 0.
constexpr int kSideColumns = 120;
constexpr int kSideFirstColumn = kScreenColumns + 1;

class SideLines {
 public:
  // The lines for a terminal `columns` wide: `lines` where there is room,
  // else `needsWidth` where that fits, else none (and the width is then
  // unsaid, for the front end to say once the terminal is back).
  std::vector<std::string> Fitting(int columns, std::vector<std::string> lines,
                                   std::string_view needsWidth);
  // Draws `lines` from the panel's first column, every row when `redrawn`
  // (the terminal was cleared) or the width changed, else the rows that
  // changed; true when it drew anything.
  bool Draw(std::vector<std::string> lines, bool redrawn);
  bool WidthUnsaid() const { return widthUnsaid_; }

 private:
  std::vector<std::string> drawn_;
  int drawnColumns_ = 0;
  bool widthUnsaid_ = false;
};

}  // namespace sleuth
