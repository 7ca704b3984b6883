// A reply typed on row 25, below the text window: found by the line editor's
// fuzz target, which saw a reply that wrapped from row 25 drawn again two rows
// up after the next key.
#include <gtest/gtest.h>

#include <string>

#include "console/line_editor.h"
#include "console/output.h"
#include "support/screen_text.h"
#include "support/scripted_keys.h"

namespace sleuth {
namespace {

using support::TextAt;

// Marks row 24 and starts a reply at row 25, column 70, typing `script`.
struct BottomRowReply {
  Console console;
  LineEditor editor;

  explicit BottomRowReply(const std::string& script) {
    Locate(console, 24, 1);
    PrintText(console, "mark");
    Locate(console, 25, 70);
    editor = StartEditing(console);
    Type(script);
  }
  void Type(const std::string& script) {
    ScriptedKeys keys(script);
    while (const std::optional<Key> key = keys.PollKey()) EditReply(editor, *key);
  }
};

TEST(LineEditorOnRow25, AReplyGoesOnAtRow24AfterOneScroll) {
  BottomRowReply typed("abcdefghijklmno");
  EXPECT_EQ(TextAt(typed.console, 25, 70, 11), "abcdefghijk");
  EXPECT_EQ(TextAt(typed.console, 24, 1, 5), "lmno ");
  // The window scrolled once: row 24 went up to row 23.
  EXPECT_EQ(TextAt(typed.console, 23, 1, 4), "mark");
  EXPECT_EQ(typed.console.row, 24);
  EXPECT_EQ(typed.console.column, 5);
}

TEST(LineEditorOnRow25, FurtherKeysNeitherScrollNorMoveTheReply) {
  BottomRowReply typed("abcdefghijklmno");
  typed.Type("p{Home}X{Left}{End}q");
  EXPECT_EQ(TextAt(typed.console, 25, 70, 11), "Xbcdefghijk");
  EXPECT_EQ(TextAt(typed.console, 24, 1, 7), "lmnopq ");
  EXPECT_EQ(TextAt(typed.console, 23, 1, 4), "mark");
  EXPECT_EQ(typed.console.row, 24);
  EXPECT_EQ(typed.console.column, 7);
  typed.Type("{Home}");
  EXPECT_EQ(typed.console.row, 25);
  EXPECT_EQ(typed.console.column, 70);
}

TEST(LineEditorOnRow25, ALongerReplyScrollsOnceForEachNewRow) {
  BottomRowReply typed(std::string(11, 'a') + std::string(80, 'b') + "c");
  EXPECT_EQ(TextAt(typed.console, 25, 70, 11), std::string(11, 'a'));
  EXPECT_EQ(TextAt(typed.console, 23, 1, 80), std::string(80, 'b'));
  EXPECT_EQ(TextAt(typed.console, 24, 1, 2), "c ");
  EXPECT_EQ(TextAt(typed.console, 22, 1, 4), "mark");
  typed.Type("{Backspace}{Backspace}");
  EXPECT_EQ(TextAt(typed.console, 23, 1, 80), std::string(79, 'b') + " ");
  EXPECT_EQ(TextAt(typed.console, 24, 1, 2), "  ");
  EXPECT_EQ(TextAt(typed.console, 22, 1, 4), "mark");
}

// The legend covers row 25 while it is shown; hidden again, the row shows
// the reply as it stands then, with what was typed in between.
TEST(LineEditorOnRow25, TheReplyComesBackWhenTheLegendGoes) {
  BottomRowReply typed("ab");
  typed.Type("{CtrlT}c{CtrlT}");
  EXPECT_EQ(TextAt(typed.console, 25, 70, 4), "abc ");
  EXPECT_EQ(typed.console.column, 73);
}

}  // namespace
}  // namespace sleuth
