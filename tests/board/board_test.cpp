/*
 * Draws the board on a fresh console and compares the resulting screen with pictures held as text.
 * GlyphOf and ColourOf each turn one picture character into a byte, ExpectedBoard joins these into
 * whole cells, and FirstDifference turns a mismatch into a readable place. The DrawBoard tests
 * look at the full screen, at the cursor and colour left behind, and at a redraw over old text.
 * The WriteCell tests start from a drawn board and check the text, its surroundings and the state
 * left for the next print.
 */
#include "board/board.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/output.h"
#include "support/screen_text.h"

namespace sleuth {
namespace {

// The finished board, rows 1 to 20, columns 1 to 44. Glyphs:
// [ ] { } corners, = and | double lines, # full block, _ lower half block,
// ^ upper half block; letters, digits and blanks stand for themselves.
constexpr std::array<const char*, 20> kBoardGlyphs = {
    "[==========================================]", "| _____     _____     _____     _____      |",
    "8 #####     #####     #####     #####      |", "| ^^^^^_____^^^^^_____^^^^^_____^^^^^_____ |",
    "7      #####     #####     #####     ##### |", "| _____^^^^^_____^^^^^_____^^^^^_____^^^^^ |",
    "6 #####     #####     #####     #####      |", "| ^^^^^_____^^^^^_____^^^^^_____^^^^^_____ |",
    "5      #####     #####     #####     ##### |", "| _____^^^^^_____^^^^^_____^^^^^_____^^^^^ |",
    "4 #####     #####     #####     #####      |", "| ^^^^^_____^^^^^_____^^^^^_____^^^^^_____ |",
    "3      #####     #####     #####     ##### |", "| _____^^^^^_____^^^^^_____^^^^^_____^^^^^ |",
    "2 #####     #####     #####     #####      |", "| ^^^^^_____^^^^^_____^^^^^_____^^^^^_____ |",
    "1      #####     #####     #####     ##### |", "|      ^^^^^     ^^^^^     ^^^^^     ^^^^^ |",
    "{===A====B====C====D====E====F====G====H===}", " Sleuth - ask squares, find the five pieces ",
};

// The foreground of each of those cells on black: m magenta, g light grey,
// c light cyan, d dark grey.
constexpr std::array<const char*, 20> kBoardColours = {
    "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", "mmggggggggggggggggggggggggggggggggggggggggmm",
    "cmggggggggggggggggggggggggggggggggggggggggmm", "mmggggggggggggggggggggggggggggggggggggggggmm",
    "cmggggggggggggggggggggggggggggggggggggggggmm", "mmggggggggggggggggggggggggggggggggggggggggmm",
    "cmggggggggggggggggggggggggggggggggggggggggmm", "mmggggggggggggggggggggggggggggggggggggggggmm",
    "cmggggggggggggggggggggggggggggggggggggggggmm", "mmggggggggggggggggggggggggggggggggggggggggmm",
    "cmggggggggggggggggggggggggggggggggggggggggmm", "mmggggggggggggggggggggggggggggggggggggggggmm",
    "cmggggggggggggggggggggggggggggggggggggggggmm", "mmggggggggggggggggggggggggggggggggggggggggmm",
    "cmggggggggggggggggggggggggggggggggggggggggmm", "mmggggggggggggggggggggggggggggggggggggggggmm",
    "cmggggggggggggggggggggggggggggggggggggggggmm", "mmggggggggggggggggggggggggggggggggggggggggmm",
    "mmmmcmmmmcmmmmcmmmmcmmmmcmmmmcmmmmcmmmmcmmmm", "dddddddddddddddddddddddddddddddddddddddddddd",
};

// Bytes are those of code page 437. It agrees with ASCII on letters, digits, blanks and the
// hyphen, so these pass through unchanged; a character with its own case, such as '=' or '_',
// can't appear in the picture as itself.
std::uint8_t GlyphOf(char symbol) {
  switch (symbol) {
    case '[':
      return 0xC9;
    case ']':
      return 0xBB;
    case '{':
      return 0xC8;
    case '}':
      return 0xBC;
    case '=':
      return 0xCD;
    case '|':
      return 0xBA;
    case '#':
      return 0xDB;
    case '_':
      return 0xDC;
    case '^':
      return 0xDF;
    default:
      return static_cast<std::uint8_t>(symbol);
  }
}

// The colour number serves as the whole attribute byte, since a black background leaves the upper
// four bits 0. An unlisted letter gives 0xFF, which equals none of the four colours, so a slip in
// the picture shows up as a difference.
std::uint8_t ColourOf(char symbol) {
  switch (symbol) {
    case 'm':
      return 5;
    case 'g':
      return 7;
    case 'c':
      return 11;
    case 'd':
      return 8;
    default:
      return 0xFF;
  }
}

// The whole screen the board must give after a ClearScreen in light grey on
// black: the picture above, blank light grey on black everywhere else.
ScreenCells ExpectedBoard() {
  // Cells outside the picture keep Cell's default value, so the comparison holds only while that
  // equals a cleared cell in light grey on black.
  ScreenCells cells{};
  // Indexes start at 0 here but screen places at 1: the '8' in kBoardGlyphs[2][0] belongs to row
  // 3, column 1.
  for (std::size_t row = 0; row < 20; ++row) {
    for (std::size_t column = 0; column < 44; ++column) {
      cells[row][column] =
          Cell{GlyphOf(kBoardGlyphs[row][column]), ColourOf(kBoardColours[row][column])};
    }
  }
  return cells;
}

// Where two screens first differ, or the empty text when they are the same.
std::string FirstDifference(const ScreenCells& actual, const ScreenCells& expected) {
  // Counts from 1, as CellAt does, so the message gives the place as Locate would take it.
  // Comparing the result with the empty text makes a failing test name one cell instead of two
  // whole screens.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& got = support::CellAt(actual, row, column);
      const Cell& want = support::CellAt(expected, row, column);
      if (got != want) {
        return "row " + std::to_string(row) + ", column " + std::to_string(column) + ": glyph " +
               std::to_string(got.glyph) + " attr " + std::to_string(got.attr) +
               ", expected glyph " + std::to_string(want.glyph) + " attr " +
               std::to_string(want.attr);
      }
    }
  }
  return "";
}

TEST(DrawBoard, DrawsThePictureCellByCell) {
  Console console;
  DrawBoard(console);
  EXPECT_EQ(FirstDifference(console.cells, ExpectedBoard()), "");
}

// The caption fills columns 1 to 44 of row 20, which leaves the cursor in column 45 and the
// caption's dark grey in force.
TEST(DrawBoard, LeavesCursorAndColourForTheSetup) {
  Console console;
  DrawBoard(console);
  EXPECT_EQ(console.row, 20);
  EXPECT_EQ(console.column, 45);
  EXPECT_EQ(console.foreground, 8);
  EXPECT_EQ(console.background, 0);
}

// Both stray texts lie outside the 20 by 44 picture, so drawing over the old picture would not
// remove them; the screen must be cleared. As DrawBoard leaves colour 8 behind, a second call
// without the reset would clear to attribute 8 instead of 7.
TEST(DrawBoard, WipesWhatWasThereAndDrawsTheSameEachTime) {
  Console console;
  DrawBoard(console);
  const ScreenCells first = console.cells;
  Locate(console, 1, 50);
  PrintText(console, "Set #42");
  Locate(console, 23, 1);
  PrintText(console, "Another round?");
  // The screen is cleared in the colours in force; start from the same ones.
  SetColour(console, 7, 0);
  DrawBoard(console);
  EXPECT_EQ(FirstDifference(console.cells, first), "");
}

TEST(SquareShade, LightWhereRowPlusColumnIsEven) {
  struct Case {
    Square square;
    int shade;
  };
  const Case cases[] = {
      {{0, 0}, 1}, {{7, 7}, 1}, {{0, 1}, 0}, {{7, 0}, 0}, {{3, 4}, 0}, {{4, 3}, 0}, {{4, 4}, 1},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(SquareShade(test.square), test.shade) << test.square.row << "," << test.square.column;
  }
}

// A square's text starts at screen row 3 + 2 * row and column 5 + 5 * column, so E4 at {4, 4}
// lands on row 11, column 25. The attribute is 16 * background + foreground: 16 * 7 + 14 = 0x7E on
// a light square, 0x0E on a dark one.
TEST(WriteCell, WritesYellowOnTheSquaresShade) {
  struct Case {
    const char* square;
    Square at;
    int screenRow;
    int screenColumn;
    std::uint8_t attr;  // yellow on light grey, or yellow on black
  };
  const Case cases[] = {
      {"A8", {0, 0}, 3, 5, 0x7E},  {"B8", {0, 1}, 3, 10, 0x0E},  {"E4", {4, 4}, 11, 25, 0x7E},
      {"A1", {7, 0}, 17, 5, 0x0E}, {"H1", {7, 7}, 17, 40, 0x7E},
  };
  const CellColours colours{14, 7, 0};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.square);
    Console console;
    DrawBoard(console);
    WriteCell(console, colours, test.at, "R3");
    const auto cellAt = [&test](const ScreenCells& cells, int offset) {
      return support::CellAt(cells, test.screenRow, test.screenColumn + offset);
    };
    EXPECT_EQ(cellAt(console.cells, 0), (Cell{'R', test.attr}));
    EXPECT_EQ(cellAt(console.cells, 1), (Cell{'3', test.attr}));
    // The square's other cells of the row are untouched, so it looks unbroken.
    EXPECT_EQ(cellAt(console.cells, 2), cellAt(ExpectedBoard(), 2));
    // The cursor ends at the start of the next row, and the square's colours stay in force for
    // whatever is printed next.
    EXPECT_EQ(console.row, test.screenRow + 1);
    EXPECT_EQ(console.column, 1);
    EXPECT_EQ(CurrentAttribute(console), test.attr);
  }
}

// Even without text the colours are set and the line is ended: A8 is on row 3, so the cursor goes
// to row 4.
TEST(WriteCell, EmptyTextOnlyMovesTheCursor) {
  const CellColours colours{14, 7, 0};
  Console console;
  DrawBoard(console);
  const ScreenCells before = console.cells;
  WriteCell(console, colours, Square{0, 0}, "");
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(console.row, 4);
  EXPECT_EQ(CurrentAttribute(console), 0x7E);
}

}  // namespace
}  // namespace sleuth
