// The PC text colours on terminals of 256, 16 or 8 colours.
#pragma once

#include <cstdint>

namespace sleuth {

enum class ColourDepth { kNone, kEight, kSixteen, kFull };

// What a PC attribute byte looks like on a terminal of the given depth:
// terminal colour numbers, bold for the bright foregrounds of eight-colour
// terminals, blink for bit 7. Dark grey on black, which would be bold black
// on black there, is dim white instead: many terminals no longer brighten
// bold, and black on black shows nothing. With no colours only the blink is
// kept.
struct CellLook {
  int foreground = -1;  // -1: the terminal's own colour
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool dim = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook LookOfAttribute(std::uint8_t attribute, ColourDepth depth);

// The depth a terminal that reports `colours` colours is driven with.
ColourDepth DepthOfColours(int colours);

}  // namespace sleuth
