// The terminal front end: plays the game on the terminal of standard input
// and output.
#pragma once

#include <string_view>

#include "game/events.h"

namespace sleuth {

// Takes over the terminal, plays the game on it, telling `observer` what
// happens, gives the terminal back as it was and returns the exit status.
// `typedAhead` comes before the keyboard's keys, as if typed first. A
// terminal that cannot be driven gives one line on standard error and
// status 1.
int PlayOnTerminal(GameObserver& observer, std::string_view typedAhead = "");

}  // namespace sleuth
