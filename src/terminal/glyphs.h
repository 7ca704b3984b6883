// How the code page 437 bytes of the screen look on a real terminal, and
// which byte a character typed on it stands for.
#pragma once

#include <cstdint>
#include <optional>

namespace sleuth {

// The Unicode character that shows a code page 437 byte: the graphic glyphs
// for 0x01-0x1F and 0x7F, a blank for 0x00 and 0xFF.
char32_t GlyphCodePoint(std::uint8_t glyph);

// The code page byte of a typed character: printable ASCII stands for
// itself, other characters for the byte whose glyph they are. Nothing for a
// character the code page lacks, and for control characters, which are keys.
std::optional<std::uint8_t> TypedCodePageByte(char32_t codePoint);

// How a byte looks where no UTF-8 locale exists: a line-drawing character
// (the letter that names it in the VT100 alternate character set; 0 for
// none) and a plain ASCII character for terminals without line drawing.
struct StandIn {
  char lineDrawing = 0;
  char ascii = ' ';
};
StandIn GlyphStandIn(std::uint8_t glyph);

}  // namespace sleuth
