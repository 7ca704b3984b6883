#include "screen/codepage437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>
#include <string>

namespace sleuth {
namespace {

TEST(CodePage437, BytesThatTheBoardAndTheGameShow) {
  struct Case {
    std::uint8_t glyph;
    char32_t shown;
  };
  for (const Case& test : {
           Case{0x00, U' '},      Case{0x01, U'\u263A'}, Case{0x07, U'\u2022'},
           Case{0x1B, U'\u2190'}, Case{0x20, U' '},      Case{0x41, U'A'},
           Case{0x7E, U'~'},      Case{0x7F, U'\u2302'}, Case{0x80, U'\u00C7'},
           Case{0xB0, U'\u2591'}, Case{0xB3, U'\u2502'}, Case{0xBA, U'\u2551'},
           Case{0xBB, U'\u2557'}, Case{0xBC, U'\u255D'}, Case{0xC8, U'\u255A'},
           Case{0xC9, U'\u2554'}, Case{0xCD, U'\u2550'}, Case{0xDB, U'\u2588'},
           Case{0xDC, U'\u2584'}, Case{0xDF, U'\u2580'}, Case{0xE1, U'\u00DF'},
           Case{0xEA, U'\u03A9'}, Case{0xFE, U'\u25A0'}, Case{0xFF, U' '},
       }) {
    SCOPED_TRACE(static_cast<int>(test.glyph));
    EXPECT_EQ(GlyphCodePoint(test.glyph), test.shown);
  }
}

// Nothing on the screen can reach the terminal as a control character, and
// apart from the three blanks every byte has a glyph of its own.
TEST(CodePage437, EveryByteShowsAsAGraphicCharacterOfItsOwn) {
  std::set<char32_t> seen;
  for (int byte = 0; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    const char32_t shown = GlyphCodePoint(static_cast<std::uint8_t>(byte));
    EXPECT_GE(shown, U' ');
    EXPECT_FALSE(shown >= 0x7F && shown <= 0x9F);
    if (shown != U' ') {
      EXPECT_TRUE(seen.insert(shown).second);
    }
  }
  EXPECT_EQ(seen.size(), 256U - 3U);
}

// The terminal must give each glyph one cell, or the board would shift.
TEST(CodePage437, EveryGlyphIsOneCellWide) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int byte = 0; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(GlyphCodePoint(static_cast<std::uint8_t>(byte)))), 1);
  }
  std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(CodePage437, TypedCharactersBecomeTheirCodePageBytes) {
  struct Case {
    char32_t typed;
    std::uint8_t glyph;
  };
  for (const Case& test : {
           Case{U'a', 'a'}, Case{U' ', ' '}, Case{U'~', '~'}, Case{U'\u00E9', 0x82},  // é
           Case{U'\u00FC', 0x81},                                                     // ü
           Case{U'\u00F1', 0xA4},                                                     // ñ
           Case{U'\u00D1', 0xA5},                                                     // Ñ
           Case{U'\u00A3', 0x9C},                                                     // £
           Case{U'\u00BD', 0xAB},                                                     // ½
           Case{U'\u00DF', 0xE1},                                                     // ß
           Case{U'\u03B2', 0xE1},  // β, drawn alike
           Case{U'\u00A0', 0xFF},  // no-break space
       }) {
    SCOPED_TRACE(static_cast<std::uint32_t>(test.typed));
    EXPECT_EQ(TypedCodePageByte(test.typed), std::optional<std::uint8_t>(test.glyph));
  }
}

TEST(CodePage437, CharactersTheCodePageLacksAreRefused) {
  for (const char32_t typed : {
           U'\u20AC',      // euro sign
           U'\u0105',      // a with ogonek
           U'\u263A',      // the glyph of byte 1, a control character
           U'\u2302',      // the glyph of byte 127
           U'\x07',        // a control character
           U'\x7F',        // delete
           U'\U0001F600',  // beyond the basic plane
       }) {
    SCOPED_TRACE(static_cast<std::uint32_t>(typed));
    EXPECT_EQ(TypedCodePageByte(typed), std::nullopt);
  }
}

TEST(CodePage437, EveryUpperByteIsTypedBackAsItself) {
  for (int byte = 0x80; byte < 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    const auto glyph = static_cast<std::uint8_t>(byte);
    EXPECT_EQ(TypedCodePageByte(GlyphCodePoint(glyph)), std::optional<std::uint8_t>(glyph));
  }
}

}  // namespace
}  // namespace sleuth
