// Console output: positioning, colours, writing texts and numbers, the bell,
// the end of the program and the fatal-error report.
//
// Rows, columns and colours arrive as the game's single-precision numbers and
// are rounded to the nearest whole number, halves to the even neighbour.
#pragma once

#include <concepts>

#include "console/console.h"

namespace sleuth {

// All 25 rows blank in the current colours; cursor to row 1, column 1.
void ClearScreen(Console& console);
// Row 1..25 (25 only while the key legend is hidden), column 1..80.
void Locate(Console& console, float row, float column);
// Foreground 0..31; the background stays as it is.
void SetColour(Console& console, float foreground);
// Foreground 0..31, background 0..15.
void SetColour(Console& console, float foreground, float background);

// Writes a text at the cursor, after the fit rule.
void PrintText(Console& console, const Text& text);
// PrintText, then a line end.
void PrintTextLine(Console& console, const Text& text);
// Writes a number in the console number format and one blank, after the fit rule.
void PrintNumber(Console& console, float number);
// PrintNumber, then a line end.
void PrintNumberLine(Console& console, float number);
// The console number format: a blank or "-", at most 7 significant digits.
Text FormatNumber(float number);

// The same for the game's whole numbers: rows, columns, colours and counts,
// all small enough to be exact in single precision.
// The two-argument forms take whole numbers only when both are, so that a
// row and a column of mixed types still mean the single-precision form.
template <std::same_as<int> Row, std::same_as<int> Column>
void Locate(Console& console, Row row, Column column) {
  Locate(console, static_cast<float>(row), static_cast<float>(column));
}
inline void SetColour(Console& console, int foreground) {
  SetColour(console, static_cast<float>(foreground));
}
template <std::same_as<int> Foreground, std::same_as<int> Background>
void SetColour(Console& console, Foreground foreground, Background background) {
  SetColour(console, static_cast<float>(foreground), static_cast<float>(background));
}
inline void PrintNumber(Console& console, int number) {
  PrintNumber(console, static_cast<float>(number));
}
inline void PrintNumberLine(Console& console, int number) {
  PrintNumberLine(console, static_cast<float>(number));
}
inline Text FormatNumber(int number) {
  return FormatNumber(static_cast<float>(number));
}

// Sounds the bell; screen and cursor stay as they are.
void Beep(Console& console);
// Ends the program with status 0, leaving the screen as it is.
[[noreturn]] void EndProgram(Console& console);
// Ends the program with the fatal-error report: `message` and `where` on one
// row, then "Hit any key to return to system" and a wait for a key.
[[noreturn]] void ReportFatalError(Console& console, const Text& message, const Text& where);
// The tail of the fatal-error report, from "Hit any key to return to system"
// on; a break typed during a reply ends the program here.
[[noreturn]] void ReportEndAndWait(Console& console);

// The building blocks that the line editor shares with the output above.
// Writes one character at the cursor with the current attribute (no fit rule).
void WriteCharacter(Console& console, std::uint8_t glyph);
// Writes each character of a text with WriteCharacter (no fit rule).
void WriteCharacters(Console& console, const Text& text);
// Cursor to column 1 of the next row, scrolling rows 1-24 at the bottom.
void LineEnd(Console& console);
// The attribute that the current colours give a written character.
std::uint8_t CurrentAttribute(const Console& console);

}  // namespace sleuth
