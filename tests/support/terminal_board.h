// The board's frame as a UTF-8 terminal shows it.
#pragma once

#include <string>
#include <string_view>

namespace sleuth::support {

// A text written `times` times over.
std::string Repeat(std::string_view text, int times);

// Row 1 of the board: the frame's top, columns 1 to 44.
extern const std::string kTopBorder;
// Row 19: the frame's bottom with the file labels.
extern const std::string kBottomBorder;

// A screen row up to the first `stop` in it (the whole row without one).
std::string UpTo(const std::string& row, std::string_view stop);

}  // namespace sleuth::support
