/*
 * Feeds keys one by one to EditReply and checks the reply, the cursor's offset in it, the insert
 * mode and the bell. StartEditing takes the console's cursor as the start of the reply, so Locate
 * has to come before it. Typing overwrites until Insert is pressed, and many of the moving and
 * erasing keys go back to overwriting. Enter makes EditReply return true, while the help legend is
 * switched on and off without ending the reply.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/output.h"
#include "support/screen_text.h"
#include "support/scripted_keys.h"

namespace sleuth {
namespace {

struct Edited {
  Text reply;
  std::size_t cursor = 0;
  bool insertMode = false;
  int bellsRung = 0;
  bool cursorShown = false;
};

// Types a script of keys (without Enter) into a fresh reply at row 5,
// column 1, and reports what the editor is left with.
Edited Type(const std::string& script) {
  Console console;
  ScriptedKeys keys(script);
  console.keys = &keys;
  // Starting in column 1 makes offsets in the reply and screen columns run together, so the tab
  // cases can be read as plain multiples of 8.
  Locate(console, 5, 1);
  LineEditor editor = StartEditing(console);
  while (const std::optional<Key> key = keys.PollKey()) EditReply(editor, *key);
  return {editor.reply, editor.cursor, console.insertMode, console.bellsRung, console.cursorShown};
}

struct EditCase {
  std::string script;
  Text reply;
  std::size_t cursor;
  bool insertMode;
  int bellsRung;
};

// The longest reply the editor takes; one more character is refused with a bell.
const std::string kFull(255, 'a');

TEST(LineEditor, KeySequencesLeaveReplyCursorAndMode) {
  // Backspace at the start removes the character under the cursor, and Right at the end adds a
  // space. Words are runs of letters and digits, and with no further word the cursor stays put.
  // Tab writes spaces up to the next multiple of 8, over existing text unless inserting. From 250
  // characters it needs 6 spaces to reach 256: five fit and the sixth rings once. The literal with
  // control codes is split before its b, which would otherwise be read as part of the hexadecimal
  // escape.
  const std::vector<EditCase> cases = {
      {"ab{Home}x", "xb", 1, false, 0},
      {"abc{Home}{Backspace}", "bc", 0, false, 0},
      {"abc{Backspace}", "ab", 2, false, 0},
      {"abc{Left}{Backspace}", "ac", 1, false, 0},
      {"{Backspace}", "", 0, false, 0},
      {"abc{Left}{Delete}", "ab", 2, false, 0},
      {"abc{Delete}", "abc", 3, false, 0},
      {"a{Left}{Left}", "a", 0, false, 0},
      {"ab{CtrlRightBracket}x", "ax", 2, false, 0},
      {"e4{Right}", "e4 ", 3, false, 0},
      {"ab{Home}{Right}", "ab", 1, false, 0},
      {"ab{Home}{CtrlBackslash}x", "ax", 2, false, 0},
      {"ab{Home}{End}c", "abc", 3, false, 0},
      {"ab{CtrlK}{CtrlN}c", "abc", 3, false, 0},
      {"abc{Home}{Insert}xy", "xyabc", 2, true, 0},
      {"abc{Home}{CtrlR}x", "xabc", 1, true, 0},
      {"abc{Home}{Insert}{Insert}x", "xbc", 1, false, 0},
      {"ab cd{CtrlLeft}", "ab cd", 3, false, 0},
      {"ab cd{CtrlLeft}{CtrlLeft}", "ab cd", 0, false, 0},
      {"ab,-c9d{CtrlB}", "ab,-c9d", 4, false, 0},
      {"  {CtrlLeft}", "  ", 2, false, 0},
      {"ab cd{Home}{CtrlRight}", "ab cd", 3, false, 0},
      {"ab cd{Home}{CtrlF}{CtrlF}", "ab cd", 3, false, 0},
      {"ab+ cd{Home}{Right}{CtrlRight}", "ab+ cd", 4, false, 0},
      {"abcd{Left}{Left}{CtrlEnd}", "ab", 2, false, 0},
      {"abcd{Home}{CtrlE}x", "x", 1, false, 0},
      {"abc{Left}{Esc}", "", 0, false, 0},
      {"abc{CtrlU}x", "x", 1, false, 0},
      {"{Tab}", "        ", 8, false, 0},
      {"abc{Tab}x", "abc     x", 9, false, 0},
      {"abcdefgh{Tab}", "abcdefgh        ", 16, false, 0},
      {"abcdefghij{Home}{Tab}", "        ij", 8, false, 0},
      {"ab{Home}{Insert}{Tab}", "        ab", 8, true, 0},
      {"ab{CtrlJ}c", "abc", 3, false, 0},
      {"a{Up}{Down}{CtrlHome}{AltX}b", "ab", 2, false, 4},
      {"a{F1}{PageUp}{PageDown}b", "ab", 2, false, 0},
      {"a\x01\x07\x1f"
       "b",
       "ab", 2, false, 0},
      {kFull + "bc", kFull, 255, false, 2},
      {kFull + "{Home}b", Text(1, 'b').append(kFull, 1), 1, false, 0},
      {kFull + "{Home}{Insert}b", kFull, 0, true, 1},
      {kFull + "{Right}", kFull, 255, false, 1},
      {kFull.substr(5) + "{Tab}", kFull.substr(5) + "     ", 255, false, 1},
  };
  for (const EditCase& expected : cases) {
    SCOPED_TRACE(expected.script);
    const Edited edited = Type(expected.script);
    EXPECT_EQ(edited.reply, expected.reply);
    EXPECT_EQ(edited.cursor, expected.cursor);
    EXPECT_EQ(edited.insertMode, expected.insertMode);
    EXPECT_EQ(edited.bellsRung, expected.bellsRung);
    // The cursor is visible while a reply is being edited, even after a refused key; these scripts
    // have no Enter, which hides it.
    EXPECT_TRUE(edited.cursorShown);
  }
}

TEST(LineEditor, KeysThatEndInsertMode) {
  const std::vector<std::string> ending = {
      "{Left}",      "{Right}",        "{Home}",  "{End}",   "{CtrlLeft}",
      "{CtrlRight}", "{CtrlEnd}",      "{Esc}",   "{CtrlJ}", "{CtrlRightBracket}",
      "{CtrlK}",     "{CtrlN}",        "{CtrlB}", "{CtrlF}", "{CtrlE}",
      "{CtrlU}",     "{CtrlBackslash}"};
  // These change the text or show the legend without leaving insert mode.
  const std::vector<std::string> keeping = {"{Backspace}", "{Delete}", "{Tab}", "{CtrlT}", "z"};
  for (const std::string& key : ending) {
    SCOPED_TRACE(key);
    // Insert comes after the two Lefts because Left itself would end the mode. The cursor then
    // stands before c, with text on both sides for the key to act on.
    EXPECT_FALSE(Type("ab cd{Left}{Left}{Insert}" + key).insertMode);
  }
  for (const std::string& key : keeping) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(Type("ab cd{Left}{Left}{Insert}" + key).insertMode);
  }
}

TEST(LineEditor, EnterEndsTheReplyHidesTheCursorAndLeavesOverwriteMode) {
  Console console;
  LineEditor editor = StartEditing(console);
  EXPECT_FALSE(EditReply(editor, CharKey('a')));
  // Switches insert mode on, so that the check after Enter shows it being switched off and not
  // merely never set.
  EXPECT_FALSE(EditReply(editor, ExtendedKey(scan::kInsert)));
  EXPECT_TRUE(EditReply(editor, keys::kEnter));
  EXPECT_EQ(editor.reply, "a");
  EXPECT_FALSE(console.cursorShown);
  EXPECT_FALSE(console.insertMode);
}

TEST(LineEditor, LegendCoversRow25AndGivesItBack) {
  Console console;
  Locate(console, 25, 1);
  SetColour(console, 14, 1);
  PrintText(console, "under the legend");
  // A copy of the row, not a reference, so it still holds the old text after the legend has been
  // drawn over it.
  const auto row25 = console.cells[24];
  Locate(console, 10, 1);
  LineEditor editor = StartEditing(console);

  EditReply(editor, keys::kCtrlT);
  EXPECT_TRUE(console.legendShown);
  // The covered row is kept aside in the console, which is what the second Ctrl+T puts back.
  EXPECT_EQ(console.rowUnderLegend, row25);
  for (const char* key : {"Ins", "Del", "Home", "End", "Esc", "Tab", "Ctrl+\x1B/\x1A"}) {
    EXPECT_NE(support::RowText(console, 25).find(key), Text::npos) << key;
  }
  // Drawing on row 25 must not carry the cursor away from the reply.
  EXPECT_EQ(console.row, 10);

  EditReply(editor, keys::kCtrlT);
  EXPECT_FALSE(console.legendShown);
  EXPECT_EQ(console.cells[24], row25);
}

}  // namespace
}  // namespace sleuth
