// Squares by the names a player types: a file letter A to H and a rank digit.
#pragma once

#include <string>
#include <string_view>

#include "chess/chess.h"

namespace sleuth::support {

// The square named like "E4" (capital file letter).
Square SquareNamed(std::string_view name);

}  // namespace sleuth::support
