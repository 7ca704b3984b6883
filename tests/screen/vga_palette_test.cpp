#include "screen/vga_palette.h"

#include <gtest/gtest.h>

namespace sleuth {
namespace {

// The VGA's text colours: bit 0 blue, bit 1 green, bit 2 red at AA, bit 3
// adding 55 to each primary; colour 6 is brown, its green only at 55.
TEST(VgaPalette, LevelsOfEachColourNumber) {
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(colour);
    const int bright = (colour & 8) != 0 ? 0x55 : 0;
    const auto level = [bright](bool on) { return (on ? 0xAA : 0) + bright; };
    Rgb wanted{level((colour & 4) != 0), level((colour & 2) != 0), level((colour & 1) != 0)};
    if (colour == 6) wanted.green = 0x55;
    EXPECT_EQ(kVgaPalette[static_cast<std::size_t>(colour)], wanted);
  }
}

TEST(VgaPalette, TheColoursOfTheBoard) {
  EXPECT_EQ(kVgaPalette[0], (Rgb{0x00, 0x00, 0x00}));   // dark squares
  EXPECT_EQ(kVgaPalette[6], (Rgb{0xAA, 0x55, 0x00}));   // brown
  EXPECT_EQ(kVgaPalette[7], (Rgb{0xAA, 0xAA, 0xAA}));   // light squares
  EXPECT_EQ(kVgaPalette[10], (Rgb{0x55, 0xFF, 0x55}));  // the status texts
  EXPECT_EQ(kVgaPalette[14], (Rgb{0xFF, 0xFF, 0x55}));  // counts and letters
}

}  // namespace
}  // namespace sleuth
