/*
 * Turns terminal input bytes into key events with a state machine that takes one byte at a time.
 * Feed sends each byte to one of three paths: the rest of a UTF-8 character, the rest of an escape
 * sequence, or plain input, which may begin either of the others. Escape sequences gather in
 * sequence_ until their final byte, then are looked up whole in kVariants; unknown ones give no
 * event. A byte that breaks something off is handed back to Feed after the state is cleared. Since
 * a lone Esc looks like the start of a sequence, the caller must call Flush once no more input
 * follows.
 */
#include "terminal_codec/key_decoder.h"

#include <algorithm>
#include <array>
#include <string>

#include "screen/codepage437.h"

namespace sleuth {
namespace {

constexpr std::uint8_t kEscape = keys::kEsc.code;
// The bell ends a string as ST does.
constexpr std::uint8_t kBell = CtrlCode('G');
// An X10 mouse report: CSI M, then the button, the column and the row.
constexpr int kMouseReportBytes = 3;

// F11 and F12 have no name in the console: 133 and 134.
constexpr std::uint8_t kF11 = 133;

// Valid for 1 to 12. The first ten lie in a row from kF1, so Function(3) is kF1 + 2; the last two
// start a row of their own, so Function(12) is 133 + 1 = 134.
constexpr Key Function(int number) {
  return ExtendedKey(
      static_cast<std::uint8_t>(number <= 10 ? scan::kF1 + number - 1 : kF11 + number - 11));
}

// An entry matches only if it equals the gathered bytes exactly, so it must end where FeedEscape
// ends a sequence. "\x1b[1;5D" does: 1, ; and 5 lie below 0x40 and go on, D ends it.
constexpr std::array kVariants = {
    KeySequence{"\x1b[H", ExtendedKey(scan::kHome)},
    KeySequence{"\x1bOH", ExtendedKey(scan::kHome)},
    KeySequence{"\x1b[1~", ExtendedKey(scan::kHome)},
    KeySequence{"\x1b[7~", ExtendedKey(scan::kHome)},
    KeySequence{"\x1b[F", ExtendedKey(scan::kEnd)},
    KeySequence{"\x1bOF", ExtendedKey(scan::kEnd)},
    KeySequence{"\x1b[4~", ExtendedKey(scan::kEnd)},
    KeySequence{"\x1b[8~", ExtendedKey(scan::kEnd)},
    KeySequence{"\x1b[A", ExtendedKey(scan::kUp)},
    KeySequence{"\x1bOA", ExtendedKey(scan::kUp)},
    KeySequence{"\x1b[B", ExtendedKey(scan::kDown)},
    KeySequence{"\x1bOB", ExtendedKey(scan::kDown)},
    KeySequence{"\x1b[C", ExtendedKey(scan::kRight)},
    KeySequence{"\x1bOC", ExtendedKey(scan::kRight)},
    KeySequence{"\x1b[D", ExtendedKey(scan::kLeft)},
    KeySequence{"\x1bOD", ExtendedKey(scan::kLeft)},
    KeySequence{"\x1b[1;5D", ExtendedKey(scan::kCtrlLeft)},
    KeySequence{"\x1b[1;5C", ExtendedKey(scan::kCtrlRight)},
    KeySequence{"\x1b[1;5H", ExtendedKey(scan::kCtrlHome)},
    KeySequence{"\x1b[1;5F", ExtendedKey(scan::kCtrlEnd)},
    KeySequence{"\x1bOd", ExtendedKey(scan::kCtrlLeft)},  // rxvt
    KeySequence{"\x1bOc", ExtendedKey(scan::kCtrlRight)},
    KeySequence{"\x1b[7^", ExtendedKey(scan::kCtrlHome)},
    KeySequence{"\x1b[8^", ExtendedKey(scan::kCtrlEnd)},
    KeySequence{"\x1b[2~", ExtendedKey(scan::kInsert)},
    KeySequence{"\x1b[3~", ExtendedKey(scan::kDelete)},
    KeySequence{"\x1b[5~", ExtendedKey(scan::kPageUp)},
    KeySequence{"\x1b[6~", ExtendedKey(scan::kPageDown)},
    KeySequence{"\x1bOM", keys::kEnter},  // Enter on the keypad
    KeySequence{"\x1bOP", Function(1)},
    KeySequence{"\x1bOQ", Function(2)},
    KeySequence{"\x1bOR", Function(3)},
    KeySequence{"\x1bOS", Function(4)},
    KeySequence{"\x1b[11~", Function(1)},
    KeySequence{"\x1b[12~", Function(2)},
    KeySequence{"\x1b[13~", Function(3)},
    KeySequence{"\x1b[14~", Function(4)},
    KeySequence{"\x1b[15~", Function(5)},
    KeySequence{"\x1b[17~", Function(6)},
    KeySequence{"\x1b[18~", Function(7)},
    KeySequence{"\x1b[19~", Function(8)},
    KeySequence{"\x1b[20~", Function(9)},
    KeySequence{"\x1b[21~", Function(10)},
    KeySequence{"\x1b[23~", Function(11)},
    KeySequence{"\x1b[24~", Function(12)},
    KeySequence{"\x1b[[A", Function(1)},  // Linux console
    KeySequence{"\x1b[[B", Function(2)},
    KeySequence{"\x1b[[C", Function(3)},
    KeySequence{"\x1b[[D", Function(4)},
    KeySequence{"\x1b[[E", Function(5)},
};

// KeyDecoder does not read this table: a capability added here alone does not make Feed recognise
// another sequence.
constexpr std::array kCapabilities = {
    KeyCapability{"khome", ExtendedKey(scan::kHome)},
    KeyCapability{"kend", ExtendedKey(scan::kEnd)},
    KeyCapability{"kcuu1", ExtendedKey(scan::kUp)},
    KeyCapability{"kcud1", ExtendedKey(scan::kDown)},
    KeyCapability{"kcuf1", ExtendedKey(scan::kRight)},
    KeyCapability{"kcub1", ExtendedKey(scan::kLeft)},
    KeyCapability{"kich1", ExtendedKey(scan::kInsert)},
    KeyCapability{"kdch1", ExtendedKey(scan::kDelete)},
    KeyCapability{"kpp", ExtendedKey(scan::kPageUp)},
    KeyCapability{"knp", ExtendedKey(scan::kPageDown)},
    KeyCapability{"kLFT5", ExtendedKey(scan::kCtrlLeft)},
    KeyCapability{"kRIT5", ExtendedKey(scan::kCtrlRight)},
    KeyCapability{"kHOM5", ExtendedKey(scan::kCtrlHome)},
    KeyCapability{"kEND5", ExtendedKey(scan::kCtrlEnd)},
    KeyCapability{"kent", keys::kEnter},
    KeyCapability{"kbs", keys::kBackspace},
    KeyCapability{"kf1", Function(1)},
    KeyCapability{"kf2", Function(2)},
    KeyCapability{"kf3", Function(3)},
    KeyCapability{"kf4", Function(4)},
    KeyCapability{"kf5", Function(5)},
    KeyCapability{"kf6", Function(6)},
    KeyCapability{"kf7", Function(7)},
    KeyCapability{"kf8", Function(8)},
    KeyCapability{"kf9", Function(9)},
    KeyCapability{"kf10", Function(10)},
    KeyCapability{"kf11", Function(11)},
    KeyCapability{"kf12", Function(12)},
};

// What each control character does: passed on to the game (the line
// editor's keys, Enter, Tab, Backspace), handled here, or ignored.
enum class Control { kPass, kIgnore, kRedraw, kSuspend };
// Each code indexes the 32 entries of kControls, so it must be below 32. Esc is not listed because
// FeedPlain takes it before it looks at the table.
constexpr std::array kPassedControls = {
    keys::kCtrlB, keys::kCtrlC, keys::kCtrlE, keys::kCtrlF,         keys::kBackspace,
    keys::kTab,   keys::kCtrlJ, keys::kCtrlK, keys::kEnter,         keys::kCtrlN,
    keys::kCtrlR, keys::kCtrlT, keys::kCtrlU, keys::kCtrlBackslash, keys::kCtrlRightBracket,
};
constexpr std::uint8_t kRedrawControl = CtrlCode('L');
constexpr std::uint8_t kSuspendControl = CtrlCode('Z');
constexpr std::array<Control, 32> kControls = [] {
  std::array<Control, 32> controls{};
  // Needed because the zero value of Control is kPass: without the fill, unlisted control
  // characters would reach the game.
  controls.fill(Control::kIgnore);
  for (const Key key : kPassedControls) controls[key.code] = Control::kPass;
  controls[kRedrawControl] = Control::kRedraw;
  controls[kSuspendControl] = Control::kSuspend;
  return controls;
}();

KeyEvent KeyPressed(Key key) {
  return KeyEvent{KeyEvent::Kind::kKey, key};
}

// Continuation bytes have the top bits 10, that is 0x80 to 0xBF: 0xA9 & 0xC0 is 0x80, while a lead
// byte such as 0xC3 gives 0xC0.
bool IsContinuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const KeySequence> KeySequenceVariants() {
  return kVariants;
}

std::span<const KeyCapability> KeyCapabilities() {
  return kCapabilities;
}

// Exact match only: the beginning of a known sequence gives nullopt, as an unknown one does.
std::optional<Key> VariantKey(std::string_view sequence) {
  const auto* variant =
      std::find_if(kVariants.begin(), kVariants.end(),
                   [sequence](const KeySequence& entry) { return entry.sequence == sequence; });
  if (variant == kVariants.end()) return std::nullopt;
  return variant->key;
}

// A character and an escape sequence are never open at once, since both begin only in FeedPlain.
// The handlers call Feed again for a byte they do not use, and must clear their own state first,
// or the byte would come straight back to them.
void KeyDecoder::Feed(std::uint8_t byte, std::vector<KeyEvent>& events) {
  if (continuations_ > 0) {
    FeedUtf8(byte, events);
  } else if (escape_ != Escape::kNone) {
    FeedEscape(byte, events);
  } else {
    FeedPlain(byte, events);
  }
}

// Depends on the state alone: a bare Esc gives the Esc key, a longer unfinished sequence nothing.
// A UTF-8 character half read is left as it is.
void KeyDecoder::Flush(std::vector<KeyEvent>& events) {
  if (escape_ == Escape::kEscape) events.push_back(KeyPressed(keys::kEsc));
  // Esc O, Esc P and Esc X on their own are Alt with the capital letter.
  const bool altLetter =
      (escape_ == Escape::kShiftThree && sequence_ == "\x1bO") || escape_ == Escape::kStringOrAlt;
  // sequence_ is Esc and one letter here, so index 1 exists. With a parameter behind it, as in Esc
  // O 5, the sequence is no longer "\x1bO" and is dropped. The dereference relies on AltLetterScan
  // having a code for O, P and X.
  if (altLetter) events.push_back(KeyPressed(ExtendedKey(*AltLetterScan(sequence_[1]))));
  escape_ = Escape::kNone;
  sequence_.clear();
}

// codePoint_ and least_ need no clearing: the next lead byte sets both.
void KeyDecoder::Reset() {
  escape_ = Escape::kNone;
  sequence_.clear();
  continuations_ = 0;
  reportBytes_ = 0;
}

// The state is cleared whether or not the key is known, so "\x1b[1;2A", which is not in the table,
// vanishes whole instead of leaving characters behind as typed keys.
void KeyDecoder::EndSequence(std::vector<KeyEvent>& events) {
  if (const std::optional<Key> key = VariantKey(sequence_)) events.push_back(KeyPressed(*key));
  escape_ = Escape::kNone;
  sequence_.clear();
}

void KeyDecoder::FeedPlain(std::uint8_t byte, std::vector<KeyEvent>& events) {
  // Must come before the control table, where Esc counts as ignored.
  if (byte == kEscape) {
    escape_ = Escape::kEscape;
    // The Esc itself is kept, as the entries of kVariants begin with it.
    sequence_.assign(1, static_cast<char>(kEscape));
  } else if (byte < kControls.size()) {
    switch (kControls[byte]) {
      case Control::kPass:
        events.push_back(KeyPressed(CharKey(byte)));
        break;
      case Control::kRedraw:
        events.push_back(KeyEvent{KeyEvent::Kind::kRedraw, {}});
        break;
      case Control::kSuspend:
        events.push_back(KeyEvent{KeyEvent::Kind::kSuspend, {}});
        break;
      case Control::kIgnore:
        break;
    }
  } else if (byte == kDeleteByte) {
    events.push_back(KeyPressed(keys::kBackspace));
  } else if (byte < 0x80) {
    events.push_back(KeyPressed(CharKey(byte)));
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    // 0xC0 and 0xC1 are left out because they could only encode code points below 0x80. For C3 A9
    // the lead byte gives 3, and FeedUtf8 then makes (3 << 6) | 0x29 = 0xE9.
    continuations_ = 1;
    codePoint_ = byte & 0x1Fu;
    least_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    continuations_ = 2;
    codePoint_ = byte & 0x0Fu;
    least_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    // Lead bytes above 0xF4 would encode code points beyond 0x10FFFF.
    continuations_ = 3;
    codePoint_ = byte & 0x07u;
    least_ = 0x10000;
  }
  // Other bytes never start a UTF-8 character: dropped.
}

// The bytes of mouse reports and strings are taken as they come; the other
// sequences end at the first byte that is no part of one.
bool KeyDecoder::TakeRawByte(std::uint8_t byte, std::vector<KeyEvent>& events) {
  switch (escape_) {
    case Escape::kMouseReport:
      // Counts down from three; the third byte ends the report. Whatever their values, even Esc,
      // these bytes give no keys.
      if (--reportBytes_ == 0) Reset();
      return true;
    case Escape::kStringOrAlt:
      // A further byte settles that this is a string and no Alt letter. It is then taken as the
      // string's first byte, so a BEL or an Esc right here counts too.
      escape_ = Escape::kString;
      return TakeRawByte(byte, events);
    case Escape::kString:
      if (byte == kBell) Reset();
      if (byte == kEscape) escape_ = Escape::kStringEscape;
      return true;
    case Escape::kStringEscape:
      // The string is over either way. The reset comes first so that the bytes fed again below
      // start from plain input: a string cut off by Esc [ A still gives the Up key.
      Reset();
      if (byte != '\\') {
        // Esc and something else: the string broke off where a key began.
        Feed(kEscape, events);
        Feed(byte, events);
      }
      return true;
    default:
      return false;
  }
}

void KeyDecoder::FeedEscape(std::uint8_t byte, std::vector<KeyEvent>& events) {
  if (TakeRawByte(byte, events)) return;
  const bool printable = byte >= 0x20 && byte <= 0x7E;
  if (escape_ != Escape::kEscape && !printable) {
    // A control character or a byte beyond ASCII breaks the sequence off and
    // counts by itself.
    Reset();
    Feed(byte, events);
    return;
  }
  // Appended before the tests below, which compare the sequence with this byte included.
  sequence_ += static_cast<char>(byte);
  if (escape_ == Escape::kEscape) {
    FeedEscaped(byte, events);
    return;
  }
  // Parameters (0x30-0x3F) and intermediates (0x20-0x2F) go on; a final
  // byte ends the sequence, from 0x30 on after Esc and intermediates.
  const std::uint8_t finalFrom = escape_ == Escape::kIntermediate ? 0x30 : 0x40;
  // This and the next test must precede the one for a final byte: [ and M both lie above 0x40 and
  // would end the sequence, and the bytes after them would count as typed. An M after parameters
  // does not match and ends its sequence as usual.
  if (escape_ == Escape::kControlSequence && sequence_ == "\x1b[[") {
    escape_ = Escape::kConsoleFunction;
  } else if (escape_ == Escape::kControlSequence && sequence_ == "\x1b[M") {
    escape_ = Escape::kMouseReport;
    reportBytes_ = kMouseReportBytes;
  } else if (escape_ == Escape::kConsoleFunction || byte >= finalFrom) {
    EndSequence(events);
  }
}

// The byte right after Esc.
void KeyDecoder::FeedEscaped(std::uint8_t byte, std::vector<KeyEvent>& events) {
  // The bytes that open a longer sequence are tested before AltLetterScan; otherwise O, P and X
  // would be taken for Alt at once and the rest of their sequences typed.
  if (byte == '[') {
    escape_ = Escape::kControlSequence;
  } else if (byte == 'O') {
    escape_ = Escape::kShiftThree;
  } else if (byte == ']' || byte == '^' || byte == '_') {
    escape_ = Escape::kString;
  } else if (byte == 'P' || byte == 'X') {
    escape_ = Escape::kStringOrAlt;
  } else if (byte >= 0x20 && byte <= 0x2F) {
    escape_ = Escape::kIntermediate;
  } else if (const std::optional<std::uint8_t> scanCode = AltLetterScan(static_cast<char>(byte))) {
    events.push_back(KeyPressed(ExtendedKey(*scanCode)));
    Reset();
  } else {
    // With no Alt code for the byte these are two keys: Esc first, then whatever the byte means by
    // itself, which may be the start of another sequence.
    events.push_back(KeyPressed(keys::kEsc));
    Reset();
    Feed(byte, events);
  }
}

void KeyDecoder::FeedUtf8(std::uint8_t byte, std::vector<KeyEvent>& events) {
  if (!IsContinuation(byte)) {
    // The character broke off: it is dropped and the byte starts anew.
    continuations_ = 0;
    Feed(byte, events);
    return;
  }
  // Each continuation byte adds six bits. E2 82 AC goes from 2 to 0x82 to 0x20AC.
  codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
  if (--continuations_ > 0) return;
  // Refuses characters written longer than needed, surrogates and values past the end of Unicode.
  // E0 80 AF makes 0x2F, below the 0x800 of three bytes; F4 90 80 80 makes 0x110000, which its
  // lead byte alone does not rule out.
  const bool valid = codePoint_ >= least_ && codePoint_ <= 0x10FFFF &&
                     !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
  // Malformed input is dropped silently; only a valid character the code page lacks gives
  // kRefused.
  if (!valid) return;
  if (const std::optional<std::uint8_t> glyph = TypedCodePageByte(codePoint_)) {
    events.push_back(KeyPressed(CharKey(*glyph)));
  } else {
    events.push_back(KeyEvent{KeyEvent::Kind::kRefused, {}});
  }
}

}  // namespace sleuth
