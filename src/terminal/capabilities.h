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

// Reads the terminal's description before ncurses starts on it, and refuses
// (throws std::runtime_error with the line to show) one that is missing or
// cannot place the cursor.
void CheckTerminalType();

// Empties in place the capabilities ncurses must never send; returns rmcup
// as it was, to leave the alternate screen that starting ncurses enters.
std::string EmptyCapabilities();

// The cursor shapes (Ss) where the terminal has them: underline, block, and
// the terminal's own for the way out; all empty where it has none.
struct CursorShapes {
  std::string underline;
  std::string block;
  std::string own;
};
CursorShapes CursorShapesOf();

// Keypad, attributes, colours and cursor back to the terminal's own.
std::string ResetSequence();
// The cursor to column 1 of each of `rows` rows; none where the terminal
// cannot place the cursor.
std::vector<std::string> RowMoves(int rows);

}  // namespace sleuth::terminal
