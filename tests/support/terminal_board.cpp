/*
 * Builds the frame's borders as UTF-8 strings and cuts screen rows.
 */
#include "support/terminal_board.h"

namespace sleuth::support {

std::string Repeat(std::string_view text, int times) {
  std::string repeated;
  for (int count = 0; count < times; ++count) repeated += text;
  return repeated;
}

// Two corners and 42 lines fill 44 columns but take 132 bytes, three for each glyph.
const std::string kTopBorder = "╔" + Repeat("═", 42) + "╗";
const std::string kBottomBorder = "╚═══A════B════C════D════E════F════G════H═══╝";

std::string UpTo(const std::string& row, std::string_view stop) {
  return row.substr(0, row.find(stop));
}

}  // namespace sleuth::support
