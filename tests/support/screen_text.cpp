#include "support/screen_text.h"

namespace sleuth::support {

Text TextAt(const Console& console, int row, int column, std::size_t length) {
  const auto& cells = console.cells[static_cast<std::size_t>(row - 1)];
  Text text;
  for (std::size_t at = 0; at < length; ++at) {
    text += static_cast<char>(cells[static_cast<std::size_t>(column - 1) + at].glyph);
  }
  return text;
}

Text RowText(const Console& console, int row) {
  return TextAt(console, row, 1, kScreenColumns);
}

Text RowFrom(const Console& console, int row, int column) {
  Text text = RowText(console, row).substr(static_cast<std::size_t>(column - 1));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace sleuth::support
