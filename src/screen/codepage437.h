// The code page 437 character set of the console's cells: the Unicode
// character each byte shows as, and the byte a typed character stands for.
// Shared by every front end that shows the console.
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

}  // namespace sleuth
