/*
 * Every reader here goes through CellAt, which turns the 1-based row and column into array
 * indexes.
 */
#include "support/screen_text.h"

namespace sleuth::support {

const Cell& CellAt(const ScreenCells& cells, int row, int column) {
  return cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

Text TextAt(const Console& console, int row, int column, std::size_t length) {
  Text text;
  for (std::size_t at = 0; at < length; ++at) {
    text += static_cast<char>(CellAt(console.cells, row, column + static_cast<int>(at)).glyph);
  }
  return text;
}

Text RowText(const Console& console, int row) {
  return TextAt(console, row, 1, kScreenColumns);
}

Text RowFrom(const Console& console, int row, int column) {
  Text text = RowText(console, row).substr(static_cast<std::size_t>(column - 1));
  // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace sleuth::support
