/*
 * Drives a Console through the print, position and colour calls, then reads back its cells, cursor
 * and bell count. Rows and columns in those calls count from 1, while console.cells is indexed
 * from 0, so cells[23] is row 24. Calls that end the program throw ProgramEnd, which lets a test
 * catch the exit and look at the screen left behind.
 */
#include "console/output.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"
#include "support/scripted_keys.h"

namespace sleuth {
namespace {

using support::CellAt;
using support::RowFrom;
using support::RowText;

struct Cursor {
  int row;
  int column;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

Cursor CursorOf(const Console& console) {
  return {console.row, console.column};
}

// Filling the last column leaves the cursor at column 81, a pending state: the move to row 2 comes
// with the next character printed.
TEST(ConsoleOutput, ColumnEightyOneWaitsForTheNextCharacter) {
  Console console;
  const std::string full(80, 'a');
  PrintText(console, full);
  EXPECT_EQ(CursorOf(console), (Cursor{1, 81}));
  PrintText(console, "b");
  EXPECT_EQ(RowFrom(console, 2, 1), "b");

  // A line end after a full row leaves no empty row.
  Console other;
  PrintTextLine(other, full);
  PrintText(other, "c");
  EXPECT_EQ(RowText(other, 1), full);
  EXPECT_EQ(RowFrom(other, 2, 1), "c");
}

// A line end on row 24 shifts rows 1 to 24 up by one and drops the top one, while row 25 stays
// put. From row 25 it scrolls the same way and brings the cursor back to row 24.
TEST(ConsoleOutput, LineEndScrollsRowsOneToTwentyFourOnly) {
  struct Case {
    const char* name;
    int startRow;
  };
  for (const Case& test : {Case{"from row 24", 24}, Case{"from row 25", 25}}) {
    SCOPED_TRACE(test.name);
    Console console;
    Locate(console, 1, 1);
    PrintText(console, "top");
    Locate(console, 2, 1);
    PrintText(console, "second");
    Locate(console, 24, 1);
    PrintText(console, "bottom");
    Locate(console, 25, 1);
    PrintText(console, "outside");
    Locate(console, static_cast<float>(test.startRow), 8);
    LineEnd(console);
    EXPECT_EQ(RowFrom(console, 1, 1), "second");
    EXPECT_EQ(RowFrom(console, 23, 1), "bottom");
    EXPECT_EQ(RowFrom(console, 24, 1), "");
    EXPECT_EQ(RowFrom(console, 25, 1), "outside");
    EXPECT_EQ(CursorOf(console), (Cursor{24, 1}));
  }
}

// The attribute byte holds the background in its high half and the foreground in its low half: 14
// on 1 is 0x1E. The line end moves x from row 24 to row 23, and the new blank row is filled with
// that byte.
TEST(ConsoleOutput, ScrolledInRowTakesTheCurrentColours) {
  Console console;
  SetColour(console, 14, 1);
  Locate(console, 24, 1);
  PrintTextLine(console, "x");
  EXPECT_EQ(console.cells[23][0], (Cell{' ', 0x1E}));
  EXPECT_EQ(console.cells[22][0], (Cell{'x', 0x1E}));
}

// An item fits when its column plus its length less one is at most 80: 50 + 31 - 1 is 80, but 32
// characters would reach 81 and go to row 6 whole. An item longer than 80 fits on no row, so it
// stays if it is already at column 1.
TEST(ConsoleOutput, FitRuleMovesAnItemThatDoesNotFit) {
  struct Case {
    const char* name;
    int column;
    std::string item;
    // A number is measured with its sign place and trailing blank, so 57 takes four columns and
    // fits from 77 to 80.
    bool asNumber;
    Cursor start;  // where the item's first character lands
  };
  const Case cases[] = {
      {"31 characters at column 50 fit", 50, std::string(31, 'x'), false, {5, 50}},
      {"32 characters at column 50 move", 50, std::string(32, 'x'), false, {6, 1}},
      {"a number of four characters at column 77 fits", 77, "57", true, {5, 77}},
      {"a number of four characters at column 78 moves", 78, "57", true, {6, 1}},
      {"an item longer than a row at column 1 stays", 1, std::string(90, 'x'), false, {5, 1}},
      {"an item longer than a row at column 2 moves", 2, std::string(90, 'x'), false, {6, 1}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Console console;
    Locate(console, 5, static_cast<float>(test.column));
    if (test.asNumber) {
      PrintNumber(console, std::stof(test.item));
    } else {
      PrintText(console, test.item);
    }
    const char expected = test.asNumber ? ' ' : 'x';
    EXPECT_EQ(CellAt(console.cells, test.start.row, test.start.column).glyph, expected);
    if (test.start.row == 6) {
      EXPECT_EQ(RowFrom(console, 5, 1), "");
    }
  }
}

TEST(ConsoleOutput, LongItemWrapsOntoTheNextRow) {
  Console console;
  PrintText(console, std::string(90, 'x'));
  EXPECT_EQ(RowText(console, 1), std::string(80, 'x'));
  EXPECT_EQ(RowFrom(console, 2, 1), std::string(10, 'x'));
  EXPECT_EQ(CursorOf(console), (Cursor{2, 11}));
}

// At most seven significant digits are shown, and 10000000 already takes an exponent. Floats from
// 8388608 to 16777216 are one apart, so 9999999.5F is stored as 10000000 before it is formatted.
TEST(ConsoleOutput, NumberFormat) {
  struct Case {
    float number;
    const char* text;
  };
  const Case cases[] = {
      {0.0F, " 0"},
      {-0.0F, " 0"},
      {5.0F, " 5"},
      {-5.0F, "-5"},
      {-3.0F, "-3"},
      {0.5F, " .5"},
      {57.0F, " 57"},
      {1234.0F, " 1234"},
      {1200.0F, " 1200"},
      {0.001F, " .001"},
      {123.456F, " 123.456"},
      {9999.0F, " 9999"},
      {1234567.0F, " 1234567"},
      {10000000.0F, " 1E+07"},
      {12345678.0F, " 1.234568E+07"},
      // Exactly half of the last digit rounds up.
      {12345685.0F, " 1.234569E+07"},
      {9999999.5F, " 1E+07"},
      {-12345678.0F, "-1.234568E+07"},
      {0.00000001F, " 1E-08"},
      {0.0000001F, " .0000001"},
      {0.1F, " .1"},
      {1.0F / 3.0F, " .3333333"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(FormatNumber(test.number), test.text) << "number " << test.number;
  }
}

// One blank follows a number, so 0 takes three characters and 57 takes four; the eighth character
// compared is an unwritten cell.
TEST(ConsoleOutput, PrintNumberAddsOneBlank) {
  Console console;
  PrintNumber(console, 0);
  PrintNumberLine(console, 57);
  EXPECT_EQ(RowText(console, 1).substr(0, 8), " 0  57  ");
  EXPECT_EQ(CursorOf(console), (Cursor{2, 1}));
}

// Halves go to the even neighbour, so 2.5 gives row 2 but 3.5 gives column 4, and 80.5 stays on
// the row as 80. SetColour without a background keeps the one set before.
TEST(ConsoleOutput, PositionsAndColoursRoundHalvesToEven) {
  Console console;
  Locate(console, 2.5F, 3.5F);
  EXPECT_EQ(CursorOf(console), (Cursor{2, 4}));
  Locate(console, 1.4F, 80.5F);
  EXPECT_EQ(CursorOf(console), (Cursor{1, 80}));
  SetColour(console, 14.5F, 6.5F);
  EXPECT_EQ(console.foreground, 14);
  EXPECT_EQ(console.background, 6);
  SetColour(console, 31.4F);
  EXPECT_EQ(console.foreground, 31);
  EXPECT_EQ(console.background, 6);
}

// A foreground above 15 is a colour plus 16 for blinking, which sets the top bit of the byte: 20
// on 9 has colour 4 in the low half and is 0x94 in all.
TEST(ConsoleOutput, AttributeCombinesColoursAndBlink) {
  struct Case {
    float foreground;
    float background;
    std::uint8_t attr;
  };
  const Case cases[] = {
      {7, 0, 0x07}, {14, 7, 0x7E}, {10, 0, 0x0A}, {20, 9, 0x94}, {31, 15, 0xFF},
  };
  for (const Case& test : cases) {
    Console console;
    SetColour(console, test.foreground, test.background);
    EXPECT_EQ(CurrentAttribute(console), test.attr) << test.foreground << " on " << test.background;
  }
}

TEST(ConsoleOutput, ClearScreenFillsWithTheCurrentColours) {
  Console console;
  PrintText(console, "old");
  SetColour(console, 14, 7);
  ClearScreen(console);
  for (const auto& row : console.cells) {
    // cppcheck-suppress useStlAlgorithm
    for (const Cell& cell : row) ASSERT_EQ(cell, (Cell{' ', 0x7E}));
  }
  EXPECT_EQ(CursorOf(console), (Cursor{1, 1}));
}

TEST(ConsoleOutput, WrittenTextKeepsItsColours) {
  Console console;
  SetColour(console, 10, 0);
  PrintText(console, "a");
  SetColour(console, 14, 7);
  PrintText(console, "b");
  EXPECT_EQ(console.cells[0][0], (Cell{'a', 0x0A}));
  EXPECT_EQ(console.cells[0][1], (Cell{'b', 0x7E}));
}

TEST(ConsoleOutput, BeepRingsWithoutTouchingTheScreen) {
  Console console;
  PrintText(console, "ab");
  const ScreenCells before = console.cells;
  Beep(console);
  EXPECT_EQ(console.bellsRung, 1);
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(CursorOf(console), (Cursor{1, 3}));
}

TEST(ConsoleOutput, EndProgramEndsWithStatusZero) {
  Console console;
  try {
    EndProgram(console);
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    return;
  }
  ADD_FAILURE() << "EndProgram returned";
}

// Runs a call that must end the program with the fatal report, and returns
// the status it ended with.
template <typename Call>
int StatusOfFatalCall(Call call) {
  try {
    call();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  ADD_FAILURE() << "the call did not end the program";
  return -1;
}

// The cases lie outside the accepted ranges: rows end at 25, columns at 80, foregrounds at 31 and
// backgrounds at 15.
TEST(ConsoleOutput, IllegalCallsEndWithTheFatalReport) {
  struct Case {
    const char* name;
    void (*call)(Console&);
    const char* where;
  };
  const Case cases[] = {
      {"row 0", [](Console& c) { Locate(c, 0, 1); }, "Illegal function call in Locate"},
      {"row 26", [](Console& c) { Locate(c, 26, 1); }, "Illegal function call in Locate"},
      {"column 81", [](Console& c) { Locate(c, 1, 81); }, "Illegal function call in Locate"},
      {"column 81.5", [](Console& c) { Locate(c, 1, 81.5F); }, "Illegal function call in Locate"},
      {"foreground 32", [](Console& c) { SetColour(c, 32); }, "Illegal function call in SetColour"},
      {"foreground -1", [](Console& c) { SetColour(c, -1, 0); },
       "Illegal function call in SetColour"},
      {"background 16", [](Console& c) { SetColour(c, 7, 16); },
       "Illegal function call in SetColour"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ScriptedKeys keys("typed ahead{Pause}k");
    Console console;
    console.keys = &keys;
    // The report starts on a new row below the cursor: from row 10 it prints on row 11, leaves 12
    // empty, asks for a key on 13 and ends on 14.
    Locate(console, 10, 30);
    EXPECT_EQ(StatusOfFatalCall([&] { test.call(console); }), 0);
    EXPECT_EQ(RowFrom(console, 11, 1), test.where);
    EXPECT_EQ(RowFrom(console, 12, 1), "");
    EXPECT_EQ(RowFrom(console, 13, 1), "Hit any key to return to system");
    EXPECT_EQ(CursorOf(console), (Cursor{14, 1}));
    // The keys typed before the report are dropped; the one after it is taken.
    EXPECT_TRUE(keys.Empty());
  }
}

TEST(ConsoleOutput, RowTwentyFiveIsOffLimitsWhileTheLegendIsShown) {
  ScriptedKeys keys("{Pause}k");
  Console console;
  console.keys = &keys;
  // This call succeeds because the legend is not shown yet, so the failure of the same call below
  // comes from the flag alone.
  Locate(console, 25, 1);
  console.legendShown = true;
  EXPECT_EQ(StatusOfFatalCall([&] { Locate(console, 25, 1); }), 0);
}

}  // namespace
}  // namespace sleuth
