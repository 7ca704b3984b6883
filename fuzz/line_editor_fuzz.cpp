// The line editor fed keys: a prompt of some length at some place (row 25
// included), then the keys of the input, one reply after another. After
// every key the reply is at most 255 characters, the edit position lies
// inside it or just behind it, the console cursor is on the screen at the
// edit position, and the screen shows the reply where it was begun. Then
// the same keys go through InputLine, refusals and all.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/input.h"
#include "console/line_editor.h"
#include "console/output.h"
#include "fuzz_check.h"
#include "support/scripted_keys.h"

namespace sleuth::fuzz {
namespace {

// The cell of the reply's character at `index`, counted from where it began:
// its first row is the start row, the others follow from the wrap row.
struct Place {
  int row;
  int column;
};
Place PlaceOf(const LineEditor& editor, std::size_t index) {
  const int offset = editor.startColumn - 1 + static_cast<int>(index);
  const int line = offset / kScreenColumns;
  return {line == 0 ? editor.startRow : editor.wrapRow + line - 1, offset % kScreenColumns + 1};
}

void CheckEditor(const LineEditor& editor) {
  const Console& console = *editor.console;
  Check(editor.reply.size() <= kMaxReplyLength, "the reply has at most 255 characters");
  Check(editor.cursor <= editor.reply.size(), "the edit position lies inside the reply");
  Check(CursorOnScreen(console), "the cursor is on the screen");
  Check(editor.startRow >= 1, "the reply begins on the screen");
  // Inside the window the reply's rows follow each other; one begun on row
  // 25, outside it, goes on at the bottom of the window.
  Check(editor.startRow == kScreenRows || editor.wrapRow == editor.startRow + 1,
        "the reply's rows follow each other");
  for (std::size_t index = 0; index < editor.reply.size(); ++index) {
    const Place place = PlaceOf(editor, index);
    Check(place.row <= kScreenRows, "the reply ends on the screen");
    if (place.row == kScreenRows && console.legendShown) continue;
    const Cell& cell = console.cells[static_cast<std::size_t>(place.row - 1)]
                                    [static_cast<std::size_t>(place.column - 1)];
    Check(cell.glyph == static_cast<std::uint8_t>(editor.reply[index]),
          "the screen shows the reply");
  }
  if (editor.entered) return;
  Check(console.cursorShown, "the cursor is shown while a reply is typed");
  if (editor.cursor < editor.reply.size()) {
    const Place place = PlaceOf(editor, editor.cursor);
    Check(console.row == place.row && console.column == place.column,
          "the cursor stands on the character at the edit position");
  } else if (!editor.reply.empty()) {
    const Place last = PlaceOf(editor, editor.reply.size() - 1);
    Check(console.row == last.row && console.column == last.column + 1,
          "the cursor stands behind the reply");
  }
}

void Edit(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 3) return;
  Console console;
  // The key taken by "Hit any key to return to system" after a break.
  ScriptedKeys keys("{Pause}x");
  console.keys = &keys;
  Locate(console, static_cast<float>(bytes[0] % kScreenRows + 1),
         static_cast<float>(bytes[1] % kScreenColumns + 1));
  WriteCharacters(console, Text(bytes[2], 'p'));
  LineEditor editor = StartEditing(console);
  for (const Key key : KeysOf(bytes.subspan(3))) {
    try {
      EditReply(editor, key);
    } catch (const ProgramEnd& end) {
      Check(IsBreakKey(key), "only a break ends the program while a reply is typed");
      Check(end.status == 0, "a break ends the program with status 0");
      Check(CursorOnScreen(console), "the cursor is on the screen after a break");
      return;
    }
    CheckEditor(editor);
    if (editor.entered) {
      LineEnd(console);
      editor = StartEditing(console);
    }
  }
}

// A keyboard that plays the input's keys and checks, each time a key is
// asked for, that the cursor is on the screen.
class CheckedKeys : public KeySource {
 public:
  CheckedKeys(const Console& console, const std::vector<Key>& keys) : console_(console) {
    for (const Key key : keys) script_.TypeKey(key);
  }
  Key WaitKey() override {
    Check(CursorOnScreen(console_), "the cursor is on the screen while a reply is read");
    return script_.WaitKey();
  }
  void DiscardKeys() override { script_.DiscardKeys(); }

 private:
  const Console& console_;
  ScriptedKeys script_;
};

// The same keys read as replies with InputLine, with a shorter prompt and
// the question mark and the line end taken from the input: every reply it
// returns has at most 255 characters, and the cursor stays on the screen
// through refusals and the scrolling they bring.
void ReadLines(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 3) return;
  Console console;
  CheckedKeys keys(console, KeysOf(bytes.subspan(3)));
  console.keys = &keys;
  Locate(console, static_cast<float>(bytes[0] % kScreenRows + 1),
         static_cast<float>(bytes[1] % kScreenColumns + 1));
  const bool questionMark = bytes[0] / kScreenRows % 2 == 1;
  const bool lineEnd = bytes[1] / kScreenColumns % 2 == 1;
  const Text prompt(bytes[2] % 32U, 'p');
  try {
    for (;;) {
      const Text item = InputLine(console, prompt, questionMark, lineEnd);
      Check(item.size() <= kMaxReplyLength, "a reply has at most 255 characters");
      Check(CursorOnScreen(console), "the cursor is on the screen after a reply");
      Check(!console.cursorShown, "the cursor is hidden once a reply is entered");
    }
  } catch (const KeysRanOut&) {
  } catch (const ProgramEnd& end) {
    Check(end.status == 0, "a break ends the program with status 0");
  }
  Check(CursorOnScreen(console), "the cursor is on the screen at the end");
}

}  // namespace
}  // namespace sleuth::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  sleuth::fuzz::Edit(bytes);
  sleuth::fuzz::ReadLines(bytes);
  return 0;
}
