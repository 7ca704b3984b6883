#include "terminal/take_over.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "terminal/give_back.h"
#include "terminal_codec/key_decoder.h"

namespace sleuth::terminal {
namespace {

// Codes given to the keys bound with define_key, far above those ncurses
// hands out for the extended key names of the description.
constexpr int kOwnKeyBase = 0x1000;
constexpr int kEscapeDelayMs = 25;
// The memory ncurses takes to start, beyond a margin for the description,
// for each cell of the terminal (its three screens and their hashes).
constexpr std::size_t kStartMemory = std::size_t{1} << 20;
constexpr std::size_t kStartMemoryPerCell = 128;
// The most rows and columns ncurses is driven with.
constexpr int kLargestSide = 512;

// Glyphs need a UTF-8 locale; where the one in force is another, C.UTF-8
// may still be there.
bool UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  const auto isUtf8 = [] { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; };
  if (isUtf8()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && isUtf8()) return true;
  }
  std::setlocale(LC_ALL, "");
  return false;
}

// Starting ncurses has queued smcup: it is sent with a first, empty update,
// and left again at once.
void LeaveAlternateScreen(const std::string& leave) {
  doupdate();
  WriteOut(leave.data(), leave.size());
  NoteAlternateLeft();
  clearok(curscr, TRUE);
}

// The game's modes: every key as it comes, nothing echoed, no signal from
// the keyboard, and 8-bit bytes passed on. Every picture is drawn whole,
// even with keys waiting (ncurses would break it off to read them): the
// last picture before a stop or the end stays on the terminal.
void SetGameModes() {
  typeahead(-1);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
}

}  // namespace

Size ReportedSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col};
}

bool RoomFor(Size size) {
  const std::size_t cells = std::size_t{static_cast<unsigned>(std::max(size.rows, kScreenRows))} *
                            static_cast<unsigned>(std::max(size.columns, kScreenColumns));
  void* probe = std::malloc(kStartMemory + cells * kStartMemoryPerCell);  // NOLINT: a probe
  const bool room = probe != nullptr;
  std::free(probe);  // NOLINT
  return room;
}

Size SizeToDrive(Size reported) {
  return {std::clamp(reported.rows, 1, kLargestSide),
          std::clamp(reported.columns, 1, kLargestSide)};
}

void OwnKeys::Bind() {
  for (const KeyCapability& capability : KeyCapabilities()) {
    if (const std::optional<std::string> sequence =
            Capability(std::string(capability.name).c_str())) {
      BindKey(*sequence, capability.key);
    }
  }
  // The variants come last: they hold whatever the description says.
  for (const KeySequence& variant : KeySequenceVariants()) {
    BindKey(std::string(variant.sequence), variant.key);
  }
  // A mouse report reaches the decoder whole, which drops it; as ncurses'
  // KEY_MOUSE its parameters would follow as typed characters.
  if (const std::optional<std::string> mouse = Capability("kmous")) {
    define_key(mouse->c_str(), 0);
  }
}

void OwnKeys::BindKey(const std::string& sequence, Key key) {
  define_key(sequence.c_str(), 0);  // drops the code ncurses gave it
  define_key(sequence.c_str(), kOwnKeyBase + static_cast<int>(keys_.size()));
  keys_.push_back(key);
}

std::optional<Key> OwnKeys::KeyOf(int code) const {
  if (code < kOwnKeyBase || static_cast<std::size_t>(code - kOwnKeyBase) >= keys_.size()) {
    return std::nullopt;
  }
  return keys_[static_cast<std::size_t>(code - kOwnKeyBase)];
}

TakenOver TakeOver() {
  if (!RoomFor(ReportedSize())) EndForWantOfMemory();
  SaveShellModes();
  OpenWakePipe();
  InstallSignalHandlers();
  TakenOver taken;
  taken.unicode = UseUtf8Locale();

  // Everything that gives the terminal back is ready before the first byte
  // that changes it goes out.
  Description description = ReadDescription();
  taken.shapes = std::move(description.shapes);
  PrepareGiveBack(description.reset + taken.shapes.own, description.rowMoves);
  NoteHeld();
  taken.screen = newterm(nullptr, stdout, stdin);
  if (taken.screen == nullptr) throw std::runtime_error("sleuth: the terminal cannot be set up");
  // smcup is queued, and goes out with the first bytes ncurses sends.
  NoteAlternateEntered(description.leaveAlternate);
  set_term(taken.screen);
  EmptyCapabilities();

  SetGameModes();
  if (has_colors()) {
    start_color();
    taken.depth = DepthOfColours(COLORS);
  }
  taken.keys.Bind();
  SaveProgramModes();
  LeaveAlternateScreen(description.leaveAlternate);
  return taken;
}

}  // namespace sleuth::terminal
