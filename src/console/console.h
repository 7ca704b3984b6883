// The text console the game runs on: an in-memory screen of 25 rows by 80
// columns of code page 437 characters with PC attributes, a cursor, the
// current colours, and the keyboard it reads from.
//
// Nothing here knows about a real terminal. A front end presents `cells` and
// feeds keys through a KeySource; tests do the same with a scripted one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sleuth {

// A text is a string of code page 437 bytes.
using Text = std::string;

// The one case fold the console knows: a..z to A..Z, every other code as it
// is (code page 437's accented letters have no fixed pair).
constexpr char UpperCase(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                              : character;
}

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
// Rows 1 to 24 scroll; row 25 lies outside the text window.
constexpr int kWindowRows = 24;

// One character cell: a code page 437 byte and a PC attribute
// (bits 0-3 foreground, bits 4-6 background, bit 7 blinking foreground).
struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using ScreenCells = std::array<std::array<Cell, kScreenColumns>, kScreenRows>;

// A key as the keyboard reports it: an ordinary key is one byte (`code` not 0);
// an extended key is code 0 and its PC scan code. Ctrl+Break is code 0, scan 0.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// PC scan codes of the extended keys the line editor and the front end use.
namespace scan {
constexpr std::uint8_t kBreak = 0;
constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kPageUp = 73;
constexpr std::uint8_t kLeft = 75;
constexpr std::uint8_t kRight = 77;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kDown = 80;
constexpr std::uint8_t kPageDown = 81;
constexpr std::uint8_t kInsert = 82;
constexpr std::uint8_t kDelete = 83;
constexpr std::uint8_t kCtrlLeft = 115;
constexpr std::uint8_t kCtrlRight = 116;
constexpr std::uint8_t kCtrlEnd = 117;
constexpr std::uint8_t kCtrlHome = 119;
}  // namespace scan

constexpr Key ExtendedKey(std::uint8_t scanCode) {
  return Key{0, scanCode};
}
constexpr Key CharKey(std::uint8_t code) {
  return Key{code, 0};
}

// The code of Ctrl with a letter (either case) or with one of @ [ \ ] ^ _:
// the key's code with its upper bits cleared, as a PC keyboard reports it.
constexpr std::uint8_t CtrlCode(char key) {
  return static_cast<std::uint8_t>(static_cast<unsigned char>(key) & 0x1F);
}

// The ordinary keys that are not printable characters, by name. Every table
// of keys (the line editor, the scripted keys, the key decoders of the front
// ends) speaks of them through these.
namespace keys {
constexpr Key kCtrlC = CharKey(CtrlCode('C'));
constexpr Key kBackspace = CharKey(CtrlCode('H'));
constexpr Key kTab = CharKey(CtrlCode('I'));
constexpr Key kCtrlJ = CharKey(CtrlCode('J'));
constexpr Key kEnter = CharKey(CtrlCode('M'));
constexpr Key kEsc = CharKey(CtrlCode('['));
// The line editor's Ctrl-letter aliases of the extended keys.
constexpr Key kCtrlB = CharKey(CtrlCode('B'));
constexpr Key kCtrlE = CharKey(CtrlCode('E'));
constexpr Key kCtrlF = CharKey(CtrlCode('F'));
constexpr Key kCtrlK = CharKey(CtrlCode('K'));
constexpr Key kCtrlN = CharKey(CtrlCode('N'));
constexpr Key kCtrlR = CharKey(CtrlCode('R'));
constexpr Key kCtrlT = CharKey(CtrlCode('T'));
constexpr Key kCtrlU = CharKey(CtrlCode('U'));
constexpr Key kCtrlBackslash = CharKey(CtrlCode('\\'));
constexpr Key kCtrlRightBracket = CharKey(CtrlCode(']'));
// Ctrl+Break, which the keyboard reports as an extended key of scan code 0.
constexpr Key kBreak = ExtendedKey(scan::kBreak);
}  // namespace keys

// The PC scan code of Alt with a letter, either case: the keyboard reports
// Alt+A to Alt+Z as extended keys of the letter keys' scan codes.
constexpr std::optional<std::uint8_t> AltLetterScan(char letter) {
  constexpr std::array<std::uint8_t, 26> kLetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                         36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                         31, 20, 22, 47, 17, 45, 21, 44};
  const char upper = UpperCase(letter);
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  return kLetterScans[static_cast<std::size_t>(upper - 'A')];
}
// Where keys come from. The terminal front end reads the real keyboard;
// tests script the keys of a whole game.
class KeySource {
 public:
  KeySource() = default;
  KeySource(const KeySource&) = delete;
  KeySource& operator=(const KeySource&) = delete;
  virtual ~KeySource() = default;

  // The oldest waiting key, blocking until one comes. A front end presents
  // the screen before it blocks. When the keyboard is gone for good it ends
  // the program (throws ProgramEnd).
  virtual Key WaitKey() = 0;
  // Drops every key typed and not yet taken.
  virtual void DiscardKeys() = 0;
};

// Thrown by EndProgram (and by a key source whose keyboard is gone) and caught
// by the program's entry, which restores the terminal and exits with `status`.
// This is how the program ends from anywhere, and how a test runs code that
// ends the program without ending the test process.
struct ProgramEnd {
  int status = 0;
};

// The whole console: the screen, its cursor and colours, and its keyboard.
struct Console {
  ScreenCells cells{};
  // Cursor, 1-based. `column` is 81 after a character was written in
  // column 80, until the next character or line end.
  int row = 1;
  int column = 1;
  // Current colours: foreground 0..31 (16..31 blinking), background 0..15.
  int foreground = 7;
  int background = 0;
  // The key legend of the line editor is on row 25.
  bool legendShown = false;
  // Row 25 as it was before the legend covered it.
  std::array<Cell, kScreenColumns> rowUnderLegend{};
  // The cursor is visible only while a reply is typed; its shape follows
  // the editor's mode.
  bool cursorShown = false;
  bool insertMode = false;
  // Bells rung so far; a front end sounds the ones it has not yet sounded.
  int bellsRung = 0;
  KeySource* keys = nullptr;
};

}  // namespace sleuth
