#include "terminal_codec/palette.h"

#include <array>
#include <cstddef>

namespace sleuth {
namespace {

// The nearest entries of the 6x6x6 colour cube (16-231) and the grey ramp
// (232-255). Entries 0-15 are left out on purpose: themes repaint them.
constexpr std::array<int, 16> kFullColours = {16,  19, 34, 37, 124, 127, 130, 248,
                                              240, 63, 83, 87, 203, 207, 227, 231};

// ANSI numbers the red and blue bits the other way round from the PC.
constexpr std::array<int, 16> kAnsiColours = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

constexpr std::size_t kBrightBit = 8;
constexpr std::size_t kBlack = 0;
constexpr std::size_t kDarkGrey = 8;
constexpr std::size_t kLightGrey = 7;

}  // namespace

CellLook LookOfAttribute(std::uint8_t attribute, ColourDepth depth) {
  const std::size_t foreground = attribute & 0x0FU;
  const std::size_t background = (attribute >> 4U) & 0x07U;
  CellLook look;
  look.blink = (attribute & 0x80) != 0;
  switch (depth) {
    case ColourDepth::kFull:
      look.foreground = kFullColours[foreground];
      look.background = kFullColours[background];
      break;
    case ColourDepth::kSixteen:
      look.foreground = kAnsiColours[foreground];
      look.background = kAnsiColours[background];
      break;
    case ColourDepth::kEight:
      look.background = kAnsiColours[background];
      if (foreground == kDarkGrey && background == kBlack) {
        look.foreground = kAnsiColours[kLightGrey];
        look.dim = true;
        break;
      }
      look.foreground = kAnsiColours[foreground & ~kBrightBit];
      look.bold = foreground >= kBrightBit;
      break;
    case ColourDepth::kNone:
      break;
  }
  return look;
}

ColourDepth DepthOfColours(int colours) {
  if (colours >= 256) return ColourDepth::kFull;
  if (colours >= 16) return ColourDepth::kSixteen;
  if (colours >= 8) return ColourDepth::kEight;
  return ColourDepth::kNone;
}

}  // namespace sleuth
