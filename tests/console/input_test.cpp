/*
 * Runs InputLine and WaitForKey against a scripted keyboard and checks the reply, the cells left
 * on the screen and where the cursor stands. The screen is filled with dots first, so a dot next
 * to the expected text shows that nothing was written there. Rows and columns count from 1.
 * InputLine's two flags put a question mark and a space behind the prompt and a line end behind
 * the reply; a reply with a comma is refused and asked for again below a message.
 */
#include "console/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output.h"
#include "support/screen_text.h"
#include "support/scripted_keys.h"

namespace sleuth {
namespace {

// A console whose keyboard plays a script, with every row filled with dots
// so that untouched cells show.
struct ScriptedConsole {
  Console console;
  ScriptedKeys keys;

  explicit ScriptedConsole(const std::string& script) : keys(script) {
    // The console points at the keys in this same object. A copy would still point at the keys of
    // the original, so objects of this type are made in place and not copied.
    console.keys = &keys;
    for (auto& row : console.cells) row.fill(Cell{'.', 0x07});
  }
  Text Read(int row, int column, std::size_t length) const {
    return support::TextAt(console, row, column, length);
  }
  Text Row(int row) const { return support::RowText(console, row); }
};

TEST(InputLine, QuestionMarkThenReplyThenCursorBehindIt) {
  ScriptedConsole screen("e4\r");
  Locate(screen.console, 3, 50);
  SetColour(screen.console, 14, 1);
  EXPECT_EQ(InputLine(screen.console, "", true, false), "e4");
  EXPECT_EQ(screen.Read(3, 49, 6), ".? e4.");
  // The cells count from 0, so this is row 3, column 52, where the e stands. The attribute holds
  // background 1 in its high four bits and foreground 14 in the low ones: 0x1E.
  EXPECT_EQ(screen.console.cells[2][51].attr, 0x1E);
  EXPECT_EQ(screen.console.row, 3);
  EXPECT_EQ(screen.console.column, 54);
  EXPECT_FALSE(screen.console.cursorShown);
  EXPECT_TRUE(screen.keys.Empty());
}

TEST(InputLine, RefusedReplyIsAskedForAgainBelowTheMessage) {
  ScriptedConsole screen("1,2\r7\r");
  Locate(screen.console, 3, 50);
  EXPECT_EQ(InputLine(screen.console, "", true, false), "7");
  // The refused reply stays on the screen. The message takes the next row and the new question
  // mark starts in column 1 of the row below it.
  EXPECT_EQ(screen.Read(3, 50, 6), "? 1,2.");
  EXPECT_EQ(screen.Row(4), "Redo from start" + Text(65, '.'));
  EXPECT_EQ(screen.Read(5, 1, 4), "? 7.");
  EXPECT_EQ(screen.console.row, 5);
  EXPECT_EQ(screen.console.column, 4);
}

TEST(InputLine, WithLineEndARefusalLeavesARowUntouched) {
  ScriptedConsole screen("a,b\re4\r");
  Locate(screen.console, 12, 50);
  EXPECT_EQ(InputLine(screen.console, "Square or Piece:", false, true), "e4");
  EXPECT_EQ(screen.Read(12, 50, 20), "Square or Piece:a,b.");
  // The line end behind the reply moves to row 13 and the message moves down once more, so it
  // lands on row 14 and row 13 keeps its dots.
  EXPECT_EQ(screen.Row(13), Text(80, '.'));
  EXPECT_EQ(screen.Read(14, 1, 16), "Redo from start.");
  EXPECT_EQ(screen.Read(15, 1, 19), "Square or Piece:e4.");
  EXPECT_EQ(screen.console.row, 16);
  EXPECT_EQ(screen.console.column, 1);
}

struct LineEndCase {
  std::string script;
  int startColumn;
  int rowAfter;
};

// The line end after Enter leaves from where the cursor stood: behind a reply
// that ends in column 80 it leaves no empty row, and from a cursor moved back
// to an earlier row it lands inside the reply.
TEST(InputLine, LineEndAfterEnterStartsWhereTheCursorStood) {
  // From row 5, 80 letters end in column 80 and the line end goes to row 6; the 81st letter stands
  // on row 6 and leads to row 7. Ten letters from column 75 put six on row 5 and four on row 6, so
  // the end is row 7, or row 6 when Home has taken the cursor back to row 5.
  const std::vector<LineEndCase> cases = {
      {Text(80, 'a') + "\r", 1, 6},
      {Text(81, 'a') + "\r", 1, 7},
      {"abcdefghij{Home}\r", 75, 6},
      {"abcdefghij\r", 75, 7},
  };
  for (const LineEndCase& expected : cases) {
    SCOPED_TRACE(expected.script);
    ScriptedConsole screen(expected.script);
    Locate(screen.console, 5, static_cast<float>(expected.startColumn));
    InputLine(screen.console, "", false, true);
    EXPECT_EQ(screen.console.row, expected.rowAfter);
    EXPECT_EQ(screen.console.column, 1);
  }
}

TEST(InputLine, PromptIsWrittenWithoutTheFitRuleAndTheReplyWrapsAtColumn80) {
  ScriptedConsole screen("xyz\r");
  Locate(screen.console, 1, 70);
  EXPECT_EQ(InputLine(screen.console, "Show Pieces? (Y/n)", false, false), "xyz");
  // The prompt is cut at column 80 instead of moving down whole: 11 characters fit from column 70
  // and the other 7 go on row 2, so the reply starts in column 8 and the cursor ends in column 11.
  EXPECT_EQ(screen.Read(1, 69, 12), ".Show Pieces");
  EXPECT_EQ(screen.Read(2, 1, 11), "? (Y/n)xyz.");
  EXPECT_EQ(screen.console.column, 11);
}

TEST(InputLine, ReplyAfterAPromptEndingInColumn80StartsOnTheNextRow) {
  // The prompt fills columns 77 to 80. Home must go to the start of the reply on row 2, where x
  // overwrites a.
  ScriptedConsole screen("ab{Home}x\r");
  Locate(screen.console, 1, 77);
  EXPECT_EQ(InputLine(screen.console, "Go: ", false, false), "xb");
  EXPECT_EQ(screen.Read(1, 76, 5), ".Go: ");
  EXPECT_EQ(screen.Read(2, 1, 3), "xb.");
}

// A reply that runs past row 24 scrolls the window; editing afterwards still
// finds its characters, now one row higher.
TEST(InputLine, ReplyThatScrollsTheWindowIsEditedWhereItMovedTo) {
  // Columns 70 to 80 take 11 letters and the other three wrap, which scrolls the window by one
  // row. Home then has to find the start on row 23, and Backspace at the end removes the n from
  // row 24.
  ScriptedConsole screen("abcdefghijklmn{Home}X{End}{Backspace}\r");
  Locate(screen.console, 24, 70);
  EXPECT_EQ(InputLine(screen.console, "", false, false), "Xbcdefghijklm");
  EXPECT_EQ(screen.Read(23, 69, 12), ".Xbcdefghijk");
  EXPECT_EQ(screen.Read(24, 1, 4), "lm  ");
  EXPECT_EQ(screen.console.row, 24);
  EXPECT_EQ(screen.console.column, 3);
  // A second scroll would have carried the reply up to this row.
  EXPECT_EQ(screen.Read(22, 70, 1), ".");
}

TEST(InputLine, DeletedCharactersAreBlankedOnScreen) {
  ScriptedConsole screen("abcdef{Home}{CtrlE}z\r");
  Locate(screen.console, 2, 1);
  EXPECT_EQ(InputLine(screen.console, "", false, false), "z");
  // Blanks cover the five columns the longer reply had used; the dot behind them is left alone.
  EXPECT_EQ(screen.Read(2, 1, 7), "z     .");
}

// Ctrl+C or Ctrl+Break drops the keys typed ahead, writes "*Break*" at the
// cursor and ends the program after the report and one more key.
TEST(InputLine, BreakEndsTheProgramWithTheReport) {
  for (const std::string breakKey : {"{CtrlC}", "{Break}"}) {
    SCOPED_TRACE(breakKey);
    // The zz is typed ahead and dropped. The q comes after the pause, so it is still there to
    // serve as the key that ends the program.
    ScriptedConsole screen("ab" + breakKey + "zz{Pause}q");
    Locate(screen.console, 10, 50);
    try {
      InputLine(screen.console, "", true, false);
      // InputLine must leave by the exception here; coming back with a reply is a failure.
      ADD_FAILURE() << "the reply came back";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(screen.Read(10, 50, 12), "? ab*Break*.");
    EXPECT_EQ(screen.Read(11, 1, 32), "Hit any key to return to system.");
    EXPECT_EQ(screen.console.row, 12);
    EXPECT_EQ(screen.console.column, 1);
    EXPECT_FALSE(screen.console.cursorShown);
    EXPECT_TRUE(screen.keys.Empty());
  }
}

struct KeyCase {
  std::string script;
  Text key;
};

TEST(WaitForKey, GivesOneCharacterOrCodeZeroAndTheScanCode) {
  // The two-character keys are built with an explicit length, since a text made from a plain
  // literal would end at its leading zero.
  const std::vector<KeyCase> cases = {
      {"a", "a"},
      {"{Enter}", "\r"},
      {"{Esc}", "\x1B"},
      {"{Backspace}", "\b"},
      {"{Left}", Text("\0K", 2)},
      {"{F1}", Text("\0;", 2)},
  };
  for (const KeyCase& expected : cases) {
    SCOPED_TRACE(expected.script);
    ScriptedConsole screen(expected.script);
    EXPECT_EQ(WaitForKey(screen.console), expected.key);
    EXPECT_TRUE(screen.keys.Empty());
  }
}

TEST(WaitForKey, WaitsPastAPauseForTheNextKey) {
  ScriptedConsole screen("{Pause}n{Pause}{Home}");
  EXPECT_EQ(WaitForKey(screen.console), "n");
  EXPECT_EQ(WaitForKey(screen.console), Text("\0G", 2));
  // The script is used up, and the scripted keyboard throws instead of letting the wait go on for
  // ever.
  EXPECT_THROW(WaitForKey(screen.console), KeysRanOut);
}

}  // namespace
}  // namespace sleuth
