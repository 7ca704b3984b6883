#include "console/input.h"

#include <optional>

#include "console/line_editor.h"
#include "console/output.h"
#include "console/reply_item.h"
#include "console/text.h"

namespace sleuth {
namespace {

// A key as the game reads it: its character, or code 0 and the scan code.
Text KeyText(Key key) {
  return key.code != 0 ? CharText(key.code) : CharText(0) + CharText(key.scan);
}

// Lets the player type one reply at the cursor until Enter.
Text TypeReply(Console& console) {
  if (console.keys == nullptr) EndProgram(console);
  LineEditor editor = StartEditing(console);
  while (!EditReply(editor, console.keys->WaitKey())) {
  }
  return editor.reply;
}

}  // namespace

Text InputLine(Console& console, const Text& prompt, bool questionMark, bool lineEnd) {
  for (;;) {
    WriteCharacters(console, prompt);
    if (questionMark) WriteCharacters(console, "? ");
    const Text reply = TypeReply(console);
    if (lineEnd) LineEnd(console);
    if (std::optional<Text> item = ExtractItem(reply)) return *item;
    LineEnd(console);
    PrintTextLine(console, "Redo from start");
  }
}

Text WaitForKey(Console& console) {
  if (console.keys == nullptr) EndProgram(console);
  return KeyText(console.keys->WaitKey());
}

}  // namespace sleuth
