// What the program takes from the terminal's description (terminfo), read
// once ncurses has the description loaded.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sleuth::terminal {

// A capability string of the description, or nothing where it has none.
std::optional<std::string> Capability(const char* name);
// A capability's bytes with the padding of the description applied.
std::string Padded(const std::string& sequence);

// The cursor shapes (Ss) where the terminal has them: underline, block, and
// the terminal's own for the way out; all empty where it has none.
struct CursorShapes {
  std::string underline;
  std::string block;
  std::string own;
};

// What the program sends past ncurses, padded as the description says.
struct Description {
  // Keypad, attributes, colours and cursor back to the terminal's own.
  std::string reset;
  // The cursor to column 1 of each row of the console.
  std::vector<std::string> rowMoves;
  // Leaving the alternate screen that starting ncurses enters (rmcup).
  std::string leaveAlternate;
  CursorShapes shapes;
};

// Reads the terminal's description before ncurses starts on it, and refuses
// (throws std::runtime_error with the line to show) one that is missing or
// cannot place the cursor. From here on the size of the terminal is the one
// it reports, never LINES and COLUMNS of the environment.
Description ReadDescription();

// Empties in place the capabilities ncurses must never send.
void EmptyCapabilities();

}  // namespace sleuth::terminal
