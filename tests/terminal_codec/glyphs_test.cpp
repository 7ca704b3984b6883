/*
 * Checks what stands in for a glyph on a terminal without UTF-8: a line-drawing letter, or 0 where
 * there is none, and an ASCII character.
 */
#include "terminal_codec/glyphs.h"

#include <gtest/gtest.h>

namespace sleuth {
namespace {

TEST(Glyphs, StandInsWithoutUtf8) {
  struct Case {
    std::uint8_t glyph;
    char lineDrawing;
    char ascii;
  };
  for (const Case& test : {
           Case{'A', 0, 'A'},
           Case{0x00, 0, ' '},
           Case{0xC9, 'l', '+'},  // the frame's corners and lines
           Case{0xBB, 'k', '+'},
           Case{0xC8, 'm', '+'},
           Case{0xBC, 'j', '+'},
           Case{0xCD, 'q', '='},
           Case{0xBA, 'x', '|'},
           Case{0xDB, '0', '#'},  // the chequer
           Case{0xDC, 's', '_'},
           Case{0xDF, 'o', '"'},
           Case{0xEA, 0, 'O'},  // the piece marker
           Case{0x82, 0, 'e'},
       }) {
    // Without the cast the trace would print the byte as a raw character.
    SCOPED_TRACE(static_cast<int>(test.glyph));
    const StandIn standIn = GlyphStandIn(test.glyph);
    EXPECT_EQ(standIn.lineDrawing, test.lineDrawing);
    EXPECT_EQ(standIn.ascii, test.ascii);
  }
  // The counter is an int because a std::uint8_t can never exceed 0xFF, and the loop would not
  // end.
  for (int byte = 0; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    const char ascii = GlyphStandIn(static_cast<std::uint8_t>(byte)).ascii;
    EXPECT_TRUE(ascii >= ' ' && ascii <= '~');
  }
}

}  // namespace
}  // namespace sleuth
