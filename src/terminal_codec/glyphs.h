// How the code page 437 bytes of the screen look on a terminal without a
// UTF-8 locale. With one, a byte shows as its GlyphCodePoint
// (screen/codepage437.h).
#pragma once

#include <cstdint>

namespace sleuth {

// How a byte looks where no UTF-8 locale exists: a line-drawing character
// (the letter that names it in the VT100 alternate character set; 0 for
// none) and a plain ASCII character for terminals without line drawing.
struct StandIn {
  char lineDrawing = 0;
  char ascii = ' ';
};
StandIn GlyphStandIn(std::uint8_t glyph);

}  // namespace sleuth
