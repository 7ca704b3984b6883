// The 16 colours of the PC text attributes as the VGA shows them: levels
// 00, 55, AA and FF of each primary, with brown as AA5500. Shared by every
// front end that shows the console.
#pragma once

#include <array>

namespace sleuth {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Indexed by the colour number of an attribute's foreground (0-15) or
// background (0-7).
extern const std::array<Rgb, 16> kVgaPalette;

}  // namespace sleuth
