#include "console/line_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "console/output.h"

namespace sleuth {
namespace {

constexpr std::size_t kTabStop = 8;
constexpr int kLegendRow = kScreenRows;

struct Position {
  int row = 1;
  int column = 1;
};

// Columns from column 1 of the start row to the character at `index`.
int OffsetOf(const LineEditor& editor, std::size_t index) {
  return editor.startColumn - 1 + static_cast<int>(index);
}

// The screen row of the reply's row `line`, 0 for the start row.
int RowOfLine(const LineEditor& editor, int line) {
  return line == 0 ? editor.startRow : editor.wrapRow + line - 1;
}

// The cell that holds the character at `index`.
Position CellOf(const LineEditor& editor, std::size_t index) {
  const int offset = OffsetOf(editor, index);
  return {RowOfLine(editor, offset / kScreenColumns), offset % kScreenColumns + 1};
}

// Where writing the first `count` characters leaves the cursor: column 81
// after a character in column 80, as for any written text.
Position CursorAfter(const LineEditor& editor, std::size_t count) {
  if (count == 0) return {editor.startRow, editor.startColumn};
  const int offset = OffsetOf(editor, count) - 1;
  return {RowOfLine(editor, offset / kScreenColumns), offset % kScreenColumns + 2};
}

// The screen cursor for the edit cursor: on the character under it, or
// behind the last one.
Position EditPosition(const LineEditor& editor) {
  return editor.cursor < editor.reply.size() ? CellOf(editor, editor.cursor)
                                             : CursorAfter(editor, editor.reply.size());
}

void MoveCursor(Console& console, Position position) {
  console.row = position.row;
  console.column = position.column;
}

// Scrolls the window by one row with a line end on its bottom row, as the
// reply runs onto a row below it; the rows of the reply inside the window
// move up with it.
void ScrollForReply(LineEditor& editor) {
  Console& console = *editor.console;
  MoveCursor(console, {kWindowRows, 1});
  LineEnd(console);
  if (editor.startRow <= kWindowRows) --editor.startRow;
  --editor.wrapRow;
}

// Writes the reply from its start, blanks the cells that held characters
// beyond its end, and puts the cursor at the edit position. A reply that runs
// past row 24 scrolls the window once for each row it needs below it.
void ShowReply(LineEditor& editor, std::size_t shownBefore) {
  Console& console = *editor.console;
  const std::size_t cells = std::max(editor.reply.size(), shownBefore);
  for (std::size_t index = 0; index < cells; ++index) {
    const bool wrapped = OffsetOf(editor, index) >= kScreenColumns;
    if (wrapped && CellOf(editor, index).row > kWindowRows) ScrollForReply(editor);
    MoveCursor(console, CellOf(editor, index));
    const bool inReply = index < editor.reply.size();
    WriteCharacter(console, inReply ? static_cast<std::uint8_t>(editor.reply[index]) : ' ');
  }
  MoveCursor(console, EditPosition(editor));
}

// Letters and digits, the accented letters of the code page included.
bool IsWordCharacter(char character) {
  const auto code = static_cast<std::uint8_t>(character);
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z') || (code >= 128 && code <= 154) ||
         (code >= 160 && code <= 165);
}

// An ordinary key is known by its code alone, an extended one by its scan code.
bool IsSameKey(Key pressed, Key bound) {
  return pressed.code == bound.code && (bound.code != 0 || pressed.scan == bound.scan);
}

bool IsPrintable(Key key) {
  return key.code >= 32 && key.code != 127;
}

// Alt with a letter arrives as the letter key's scan code.
bool IsAltLetter(Key key) {
  if (key.code != 0) return false;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (AltLetterScan(letter) == key.scan) return true;
  }
  return false;
}

// Writes a character at the edit cursor by the mode. Refused with a beep when
// the reply would grow beyond its limit.
bool TypeCharacter(LineEditor& editor, char character) {
  const bool grows = editor.console->insertMode || editor.cursor == editor.reply.size();
  if (grows && editor.reply.size() >= kMaxReplyLength) {
    Beep(*editor.console);
    return false;
  }
  if (grows) {
    editor.reply.insert(editor.cursor, 1, character);
  } else {
    editor.reply[editor.cursor] = character;
  }
  ++editor.cursor;
  return true;
}

void FinishReply(LineEditor& editor) {
  editor.entered = true;
  editor.console->cursorShown = false;
}

void DeleteBackward(LineEditor& editor) {
  if (editor.reply.empty()) return;
  if (editor.cursor > 0) --editor.cursor;
  editor.reply.erase(editor.cursor, 1);
}

void DeleteForward(LineEditor& editor) {
  if (editor.cursor < editor.reply.size()) editor.reply.erase(editor.cursor, 1);
}

void MoveLeft(LineEditor& editor) {
  if (editor.cursor > 0) --editor.cursor;
}

// Behind the last character, Right lengthens the reply by a blank.
void MoveRight(LineEditor& editor) {
  if (editor.cursor < editor.reply.size()) {
    ++editor.cursor;
  } else {
    TypeCharacter(editor, ' ');
  }
}

void MoveHome(LineEditor& editor) {
  editor.cursor = 0;
}

void MoveEnd(LineEditor& editor) {
  editor.cursor = editor.reply.size();
}

// To the first character of the word before the cursor; without one the
// cursor stays.
void MoveWordLeft(LineEditor& editor) {
  std::size_t at = editor.cursor;
  while (at > 0 && !IsWordCharacter(editor.reply[at - 1])) --at;
  if (at == 0) return;
  while (at > 0 && IsWordCharacter(editor.reply[at - 1])) --at;
  editor.cursor = at;
}

// To the first character of the word after the one under the cursor; without
// one the cursor stays.
void MoveWordRight(LineEditor& editor) {
  const std::size_t length = editor.reply.size();
  std::size_t at = editor.cursor;
  while (at < length && IsWordCharacter(editor.reply[at])) ++at;
  while (at < length && !IsWordCharacter(editor.reply[at])) ++at;
  if (at < length) editor.cursor = at;
}

void DeleteToEnd(LineEditor& editor) {
  editor.reply.erase(editor.cursor);
}

void ClearReply(LineEditor& editor) {
  editor.reply.clear();
  editor.cursor = 0;
}

void TabToStop(LineEditor& editor) {
  const std::size_t blanks = kTabStop - editor.cursor % kTabStop;
  for (std::size_t blank = 0; blank < blanks; ++blank) {
    if (!TypeCharacter(editor, ' ')) return;
  }
}

// cppcheck-suppress constParameterCallback
void ToggleInsertMode(LineEditor& editor) {
  editor.console->insertMode = !editor.console->insertMode;
}

// cppcheck-suppress constParameterCallback
void ToggleEditorLegend(LineEditor& editor) {
  ToggleLegend(*editor.console);
}

void DoNothing(LineEditor& /*editor*/) {}

// cppcheck-suppress constParameterCallback
void RingBell(LineEditor& editor) {
  Beep(*editor.console);
}

// cppcheck-suppress constParameterCallback
[[noreturn]] void BreakProgram(LineEditor& editor) {
  Console& console = *editor.console;
  console.keys->DiscardKeys();
  console.cursorShown = false;
  console.insertMode = false;
  WriteCharacters(console, "*Break*");
  LineEnd(console);
  ReportEndAndWait(console);
}

using EditAction = void (*)(LineEditor&);

struct KeyBinding {
  Key key;
  EditAction action;
  // Using the key returns the editor to overwrite mode.
  bool endsInsert;
};

constexpr std::array kKeyBindings = {
    KeyBinding{keys::kEnter, FinishReply, true},
    KeyBinding{keys::kBackspace, DeleteBackward, false},
    KeyBinding{ExtendedKey(scan::kDelete), DeleteForward, false},
    KeyBinding{ExtendedKey(scan::kLeft), MoveLeft, true},
    KeyBinding{keys::kCtrlRightBracket, MoveLeft, true},
    KeyBinding{ExtendedKey(scan::kRight), MoveRight, true},
    KeyBinding{keys::kCtrlBackslash, MoveRight, true},
    KeyBinding{ExtendedKey(scan::kHome), MoveHome, true},
    KeyBinding{keys::kCtrlK, MoveHome, true},
    KeyBinding{ExtendedKey(scan::kEnd), MoveEnd, true},
    KeyBinding{keys::kCtrlN, MoveEnd, true},
    KeyBinding{ExtendedKey(scan::kCtrlLeft), MoveWordLeft, true},
    KeyBinding{keys::kCtrlB, MoveWordLeft, true},
    KeyBinding{ExtendedKey(scan::kCtrlRight), MoveWordRight, true},
    KeyBinding{keys::kCtrlF, MoveWordRight, true},
    KeyBinding{ExtendedKey(scan::kCtrlEnd), DeleteToEnd, true},
    KeyBinding{keys::kCtrlE, DeleteToEnd, true},
    KeyBinding{keys::kEsc, ClearReply, true},
    KeyBinding{keys::kCtrlU, ClearReply, true},
    KeyBinding{keys::kTab, TabToStop, false},
    KeyBinding{ExtendedKey(scan::kInsert), ToggleInsertMode, false},
    KeyBinding{keys::kCtrlR, ToggleInsertMode, false},
    KeyBinding{keys::kCtrlT, ToggleEditorLegend, false},
    KeyBinding{keys::kCtrlJ, DoNothing, true},
    KeyBinding{keys::kCtrlC, BreakProgram, false},
    KeyBinding{keys::kBreak, BreakProgram, false},
    KeyBinding{ExtendedKey(scan::kUp), RingBell, false},
    KeyBinding{ExtendedKey(scan::kDown), RingBell, false},
    KeyBinding{ExtendedKey(scan::kCtrlHome), RingBell, false},
};

const KeyBinding* FindBinding(Key key) {
  for (const KeyBinding& binding : kKeyBindings) {
    // cppcheck-suppress useStlAlgorithm
    if (IsSameKey(key, binding.key)) return &binding;
  }
  return nullptr;
}

// The legend: each key's name on a light bar, followed by what it does.
struct LegendEntry {
  std::string_view key;
  std::string_view meaning;
};

constexpr std::array kLegend = {
    LegendEntry{"Ins", "mode"},
    LegendEntry{"Del", "delete"},
    LegendEntry{"Home", "start"},
    LegendEntry{"End", "end"},
    LegendEntry{"Esc", "clear"},
    LegendEntry{"Tab", "stop"},
    LegendEntry{"Ctrl+\x1B/\x1A", "word"},
};
constexpr std::uint8_t kLegendKeyAttribute = 0x70;
constexpr std::uint8_t kLegendTextAttribute = 0x07;

std::array<Cell, kScreenColumns> LegendRow() {
  std::array<Cell, kScreenColumns> row{};
  row.fill(Cell{' ', kLegendTextAttribute});
  std::size_t column = 1;
  const auto put = [&row, &column](std::string_view text, std::uint8_t attribute) {
    for (const char character : text) {
      if (column < row.size())
        row[column++] = Cell{static_cast<std::uint8_t>(character), attribute};
    }
  };
  for (const LegendEntry& entry : kLegend) {
    put(entry.key, kLegendKeyAttribute);
    put(" ", kLegendTextAttribute);
    put(entry.meaning, kLegendTextAttribute);
    put("  ", kLegendTextAttribute);
  }
  return row;
}

}  // namespace

LineEditor StartEditing(Console& console) {
  console.cursorShown = true;
  console.insertMode = false;
  LineEditor editor;
  editor.console = &console;
  editor.startRow = console.row;
  editor.startColumn = console.column;
  editor.wrapRow = std::min(console.row + 1, kScreenRows);
  return editor;
}

// A key that leaves the reply and the legend as they were (a move, a refused
// character) only moves the cursor: a long paste into a full reply costs no
// redraw per key. The legend's row may hold part of the reply, which a
// redraw puts back once the legend goes.
bool EditReply(LineEditor& editor, Key key) {
  const Text before = editor.reply;
  const bool legendBefore = editor.console->legendShown;
  if (const KeyBinding* binding = FindBinding(key)) {
    if (binding->endsInsert) editor.console->insertMode = false;
    binding->action(editor);
  } else if (IsPrintable(key)) {
    TypeCharacter(editor, static_cast<char>(key.code));
  } else if (IsAltLetter(key)) {
    Beep(*editor.console);
  }
  if (editor.reply == before && editor.console->legendShown == legendBefore) {
    MoveCursor(*editor.console, EditPosition(editor));
  } else {
    ShowReply(editor, before.size());
  }
  return editor.entered;
}

void ToggleLegend(Console& console) {
  std::array<Cell, kScreenColumns>& legendRow = console.cells[kLegendRow - 1];
  if (console.legendShown) {
    legendRow = console.rowUnderLegend;
  } else {
    console.rowUnderLegend = legendRow;
    legendRow = LegendRow();
  }
  console.legendShown = !console.legendShown;
}

}  // namespace sleuth
