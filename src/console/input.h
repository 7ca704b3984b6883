// Keyboard and replies: the line editor that reads every reply, single keys,
// and the reading of numbers from replies.
#pragma once

#include "console/console.h"

namespace sleuth {

// Shows `prompt` (and "? " with `questionMark`), lets the player type and edit
// one line, and returns it as one text item. A line that is no single item is
// refused with "Redo from start" and asked for again on the rows below. With
// `lineEnd` a line end follows the reply. Ctrl+C or Ctrl+Break ends the program
// with the break report.
Text InputLine(Console& console, const Text& prompt, bool questionMark, bool lineEnd);

// The next key as a text, blocking (without using the CPU) until one comes:
// one character for an ordinary key, code 0 and the scan code for an
// extended one. The game's one single-key read, after a set's summary.
Text WaitForKey(Console& console);

// The number at the start of a reply; 0 when there is none.
double ParseNumber(const Text& text);

}  // namespace sleuth
