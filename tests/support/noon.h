// The fixed clock of tests that play a random set: always noon.
#pragma once

#include "random/random.h"

namespace sleuth::support {

inline TimeOfDay Noon() {
  return TimeOfDay{12, 0, 0, 0};
}

}  // namespace sleuth::support
