// The game's entry: one run of the program on a console.
#pragma once

#include "console/console.h"
#include "random/random.h"

namespace sleuth {

// Plays the game on `console` until the program ends, and returns the exit
// status. `clock` gives the time of day that seeds a random set.
int RunGame(Console& console, const ClockSource& clock);

}  // namespace sleuth
