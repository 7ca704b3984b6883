// From what a terminal sends to the keys of the console: the escape
// sequences of the special keys, the control characters, Alt with a letter
// and typed characters in UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace sleuth {

// The byte most terminals send for Backspace (DEL); it reaches the game as
// keys::kBackspace.
constexpr std::uint8_t kDeleteByte = 0x7F;

// A sequence that a terminal sends for a key.
struct KeySequence {
  std::string_view sequence;
  Key key;
};
// The common sequences of xterm-like terminals, tmux, rxvt and the Linux
// console, whatever the terminal's description says.
std::span<const KeySequence> KeySequenceVariants();
// The key of one of those sequences.
std::optional<Key> VariantKey(std::string_view sequence);

// A key by the name of its terminfo capability (khome, kLFT5, ...), whose
// sequence the terminal's description gives.
struct KeyCapability {
  std::string_view name;
  Key key;
};
std::span<const KeyCapability> KeyCapabilities();

// What one step of the input means for the program.
struct KeyEvent {
  enum class Kind {
    kKey,      // a key for the game
    kRedraw,   // Ctrl+L: draw the whole screen again
    kSuspend,  // Ctrl+Z: stop as a terminal program does
    kRefused,  // a typed character the code page lacks: beep
  };
  Kind kind = Kind::kKey;
  Key key{};
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Turns the bytes that reach the program as they are into events: printable
// characters, UTF-8 characters as their code page bytes, control characters,
// Esc, Esc followed at once by a letter (Alt with it), and the variant
// sequences. Any other well-formed sequence is dropped whole: CSI and SS3
// with their parameters, intermediates and final byte, X10 mouse reports
// (CSI M and three bytes), Esc with intermediates, and the strings of OSC,
// PM, APC, DCS and SOS up to BEL or ST. Esc P and Esc X alone are Alt with
// the letter, as Esc O is.
class KeyDecoder {
 public:
  // Takes the next byte; appends the events it completes.
  void Feed(std::uint8_t byte, std::vector<KeyEvent>& events);
  // True while an escape sequence is begun: the caller waits a moment for
  // the rest before it calls Flush.
  bool InSequence() const { return escape_ != Escape::kNone; }
  // Nothing more is waiting: an Esc on its own is the Esc key, a sequence
  // broken off is dropped.
  void Flush(std::vector<KeyEvent>& events);
  // Forgets a sequence begun and not finished.
  void Reset();

 private:
  // After Esc; after Esc [ (parameters follow); after Esc O; after Esc [ [
  // (the Linux console's function keys); in the three bytes of an X10 mouse
  // report; after Esc and an intermediate; after Esc P or Esc X, which
  // begin a string unless nothing follows at once; in a string; after Esc
  // in one.
  enum class Escape {
    kNone,
    kEscape,
    kControlSequence,
    kShiftThree,
    kConsoleFunction,
    kMouseReport,
    kIntermediate,
    kStringOrAlt,
    kString,
    kStringEscape,
  };
  void EndSequence(std::vector<KeyEvent>& events);
  void FeedEscaped(std::uint8_t byte, std::vector<KeyEvent>& events);
  // True where the byte belongs to a sequence whatever it is.
  bool TakeRawByte(std::uint8_t byte, std::vector<KeyEvent>& events);
  void FeedPlain(std::uint8_t byte, std::vector<KeyEvent>& events);
  void FeedEscape(std::uint8_t byte, std::vector<KeyEvent>& events);
  void FeedUtf8(std::uint8_t byte, std::vector<KeyEvent>& events);

  Escape escape_ = Escape::kNone;
  std::string sequence_;
  int reportBytes_ = 0;
  // The UTF-8 character being read: continuation bytes still to come, the
  // code point so far and the least code point its length may encode.
  int continuations_ = 0;
  char32_t codePoint_ = 0;
  char32_t least_ = 0;
};

}  // namespace sleuth
