/*
 * Checks how a PC text attribute byte becomes a terminal look, and how a terminal's colour count
 * picks the depth used for that. At full depth the chosen entry is turned back into RGB by
 * CubeOrGrey and compared with kVgaPalette, so any near enough entry passes. The other two tests
 * are tables of exact expected results.
 */
#include "terminal_codec/palette.h"

#include "screen/vga_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sleuth {
namespace {

// The colour that xterm-compatible terminals give entries 16-255: a 6x6x6
// cube of levels 0, 95, 135, ..., 255, then 24 greys from 8 in steps of 10.
Rgb CubeOrGrey(int entry) {
  // Entries below 16 must not come here: they have no fixed colour, and the cube index would go
  // negative.
  if (entry >= 232) {
    const int grey = 8 + 10 * (entry - 232);
    return {grey, grey, grey};
  }
  const auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
  // Red is the most significant base-6 digit: entry 214 gives index 198, digits 5, 3, 0 and so the
  // colour 255, 175, 0.
  const int index = entry - 16;
  return {level(index / 36), level(index / 6 % 6), level(index % 6)};
}

// Background must be 0-7, because 8 would spill into the blink bit. Attribute(15, 6, true) is
// 0xEF.
std::uint8_t Attribute(int foreground, int background, bool blink = false) {
  return static_cast<std::uint8_t>((blink ? 0x80 : 0) + background * 16 + foreground);
}

// Themes repaint entries 0-15; the fixed entries must stay close to the PC's
// own colours.
TEST(Palette, FullColourEntriesAreFixedAndCloseToTheVgaColours) {
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(colour);
    const CellLook look = LookOfAttribute(Attribute(colour, 0), ColourDepth::kFull);
    // These stop the test at once, since CubeOrGrey's result means nothing outside 16-255.
    ASSERT_GE(look.foreground, 16);
    ASSERT_LE(look.foreground, 255);
    const Rgb shown = CubeOrGrey(look.foreground);
    const Rgb wanted = kVgaPalette[static_cast<std::size_t>(colour)];
    EXPECT_LE(std::abs(shown.red - wanted.red), 10);
    EXPECT_LE(std::abs(shown.green - wanted.green), 10);
    EXPECT_LE(std::abs(shown.blue - wanted.blue), 10);
    // The entry itself carries the brightness, so colours 8-15 need no bold here.
    EXPECT_FALSE(look.bold);
  }
}

TEST(Palette, AttributesOnEachDepth) {
  struct Case {
    const char* name;
    std::uint8_t attribute;
    ColourDepth depth;
    CellLook look;
  };
  for (const Case& test : {
           // PC colours hold blue in bit 0 and red in bit 2, ANSI the reverse, so yellow 14 (1110)
           // becomes 11 (1011). With eight colours, bold replaces the bright bit; dark grey on
           // black is dim light grey instead, as bold black could vanish there. The flags after
           // the two colours are bold, blink and dim.
           Case{"light grey on black, 16", Attribute(7, 0), ColourDepth::kSixteen, {7, 0}},
           Case{"blue is ANSI 4", Attribute(1, 0), ColourDepth::kSixteen, {4, 0}},
           Case{"red is ANSI 1", Attribute(4, 0), ColourDepth::kSixteen, {1, 0}},
           Case{"brown is ANSI 3", Attribute(6, 0), ColourDepth::kSixteen, {3, 0}},
           Case{"cyan is ANSI 6", Attribute(3, 0), ColourDepth::kSixteen, {6, 0}},
           Case{"light blue is ANSI 12", Attribute(9, 0), ColourDepth::kSixteen, {12, 0}},
           Case{"light red is ANSI 9", Attribute(12, 0), ColourDepth::kSixteen, {9, 0}},
           Case{"yellow on blue", Attribute(14, 1), ColourDepth::kSixteen, {11, 4}},
           Case{"dark grey on black, 8: dim light grey",
                Attribute(8, 0),
                ColourDepth::kEight,
                {7, 0, false, false, true}},
           Case{"dark grey on blue, 8", Attribute(8, 1), ColourDepth::kEight, {0, 4, true}},
           Case{"blinking dark grey on black, 8",
                Attribute(8, 0, true),
                ColourDepth::kEight,
                {7, 0, false, true, true}},
           Case{"dark grey on black, 16", Attribute(8, 0), ColourDepth::kSixteen, {8, 0}},
           Case{"light cyan, 8", Attribute(11, 0), ColourDepth::kEight, {6, 0, true}},
           Case{"magenta, 8", Attribute(5, 0), ColourDepth::kEight, {5, 0, false}},
           Case{"yellow on red, 8", Attribute(14, 4), ColourDepth::kEight, {3, 1, true}},
           Case{"blinking white on brown",
                Attribute(15, 6, true),
                ColourDepth::kSixteen,
                {15, 3, false, true}},
           Case{"blinking, 256", Attribute(7, 0, true), ColourDepth::kFull, {248, 16, false, true}},
           Case{"no colours", Attribute(14, 1), ColourDepth::kNone, {-1, -1}},
           Case{"no colours, blinking", 0x8E, ColourDepth::kNone, {-1, -1, false, true}},
       }) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(LookOfAttribute(test.attribute, test.depth), test.look);
  }
}

TEST(Palette, DepthOfTheTerminalsColours) {
  struct Case {
    int colours;
    ColourDepth depth;
  };
  // Counts between the steps round down: 88 gets sixteen colours, because the 6x6x6 cube needs 256
  // entries.
  for (const Case& test :
       {Case{0, ColourDepth::kNone}, Case{2, ColourDepth::kNone}, Case{8, ColourDepth::kEight},
        Case{16, ColourDepth::kSixteen}, Case{88, ColourDepth::kSixteen},
        Case{256, ColourDepth::kFull}, Case{0x1000000, ColourDepth::kFull}}) {
    SCOPED_TRACE(test.colours);
    EXPECT_EQ(DepthOfColours(test.colours), test.depth);
  }
}

}  // namespace
}  // namespace sleuth
