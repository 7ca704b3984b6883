// The terminal front end: plays the game on the terminal of standard input
// and output.
#pragma once

namespace sleuth {

// Takes over the terminal, plays the game on it, gives the terminal back as
// it was and returns the exit status. A terminal that cannot be driven gives
// one line on standard error and status 1.
int PlayOnTerminal();

}  // namespace sleuth
