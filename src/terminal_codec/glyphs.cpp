/*
 * Gives each code page 437 byte its look for terminals without a UTF-8 locale. GlyphStandIn
 * returns an ASCII character for every byte and, for those listed in kLineDrawings, a VT100
 * line-drawing letter as well. Terminal::DrawCell prefers the letter and falls back on the ASCII
 * character when it is 0.
 */
#include "terminal_codec/glyphs.h"

#include <array>
#include <string_view>

namespace sleuth {
namespace {

// ASCII stand-ins for every byte, in rows of 16.
constexpr std::string_view kAsciiStandIns =
    " @@v***o#o#mfdd*"
    "><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_[]\""
    "aBGpSsutF0Od8oen"
    "=+><()/~o..vn2# ";
// The byte itself is the index, so a row one character short would shift all that follow; an
// escaped quote or backslash counts as one.
static_assert(kAsciiStandIns.size() == 256);

// Bytes that the VT100 line-drawing set can show; the double lines of the
// code page become single ones.
struct LineDrawing {
  std::uint8_t glyph;
  char letter;
};
constexpr std::array<LineDrawing, 60> kLineDrawings = {{
    {0x04, '`'}, {0x07, '~'}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'}, {0x1B, ','}, {0x9C, '}'},
    {0xB0, 'h'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xB3, 'x'}, {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'}, {0xBA, 'x'}, {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'},
    {0xBE, 'j'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'},
    {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'}, {0xC8, 'm'}, {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'},
    {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xD1, 'w'}, {0xD2, 'w'},
    {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'}, {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'},
    {0xDA, 'l'}, {0xDB, '0'}, {0xDC, 's'}, {0xDD, '0'}, {0xDE, '0'}, {0xDF, 'o'}, {0xE3, '{'},
    {0xF1, 'g'}, {0xF2, 'z'}, {0xF3, 'y'}, {0xF8, 'f'},
}};

}  // namespace

StandIn GlyphStandIn(std::uint8_t glyph) {
  StandIn standIn;
  // Byte 0x41 is row 4, column 1 of the table: 'A', with no line-drawing letter.
  standIn.ascii = kAsciiStandIns[glyph];
  for (const LineDrawing& drawing : kLineDrawings) {
    // Each byte is listed once at most, so the order of the table does not matter.
    if (drawing.glyph == glyph) standIn.lineDrawing = drawing.letter;
  }
  return standIn;
}

}  // namespace sleuth
