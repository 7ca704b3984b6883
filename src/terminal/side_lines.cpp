/*
 * Picks the lines that the terminal's width allows and draws them beside the console. The lines
 * and width last drawn are kept, so a later call rewrites only rows that differ.
 */
#include "terminal/side_lines.h"

#include <curses.h>

#include <algorithm>
#include <utility>

namespace sleuth {

std::vector<std::string> SideLines::Fitting(int columns, std::vector<std::string> lines,
                                            std::string_view needsWidth) {
  if (columns >= kSideColumns) return lines;
  // The 25 characters of "Lesson: needs 120 columns" fit from kSideFirstColumn + 25 columns on.
  if (columns >= kSideFirstColumn + static_cast<int>(needsWidth.size())) {
    return {std::string(needsWidth)};
  }
  if (columns > kScreenColumns) widthUnsaid_ = true;
  return {};
}

bool SideLines::Draw(std::vector<std::string> lines, bool redrawn) {
  const int columns = COLS;
  if (columns <= kSideFirstColumn) {
    widthUnsaid_ = true;
    drawn_.clear();
    return false;
  }
  if (!redrawn && columns == drawnColumns_ && lines == drawn_) return false;
  const auto lineAt = [](const std::vector<std::string>& of, std::size_t index) {
    // Past the end a line counts as empty, so when five lines shrink to three, rows 3 and 4 differ
    // and are cleared.
    return index < of.size() ? of[index] : std::string();
  };
  const bool all = redrawn || columns != drawnColumns_;
  const int rows = std::min(LINES, kScreenRows);
  for (int row = 0; row < rows; ++row) {
    const auto index = static_cast<std::size_t>(row);
    const std::string line = lineAt(lines, index);
    if (!all && line == lineAt(drawn_, index)) continue;
    move(row, kSideFirstColumn);
    clrtoeol();
    addnstr(line.c_str(), columns - kSideFirstColumn);
  }
  drawn_ = std::move(lines);
  drawnColumns_ = columns;
  return true;
}

}  // namespace sleuth
