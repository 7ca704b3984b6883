// What the program relies on from the terminal's description (terminfo):
//   clear, cup          ncurses' drawing; cup also places the cursor on the
//                       way out, below the last picture
//   smcup, rmcup        emptied: the game draws on the main screen, so that
//                       its last picture stays when the program ends; the
//                       alternate screen that starting ncurses enters is left
//                       at once with rmcup
//   smm, rmm            emptied: meta(TRUE) only makes getch pass 8-bit bytes
//                       on, and the terminal's meta mode stays as it was
//   setaf, setab        colours through init_pair; colors decides between
//                       the 256-colour cube, the 16 ANSI and the 8 colours
//   bold, blink         bright foregrounds with 8 colours; attribute bit 7
//   sgr0, op            attributes and colours back to the terminal's own
//   civis, cnorm, cvvis the cursor hidden, normal, and very visible as the
//                       block of insert mode where Ss is missing
//   Ss                  cursor shape: 4 underline, 2 block (DECSCUSR), and 0,
//                       the terminal's own, on the way out (Se of xterm's
//                       description names the block)
//   smkx, rmkx          keypad transmit mode on and off
//   bel                 the bell
//   acsc                line drawing where no UTF-8 locale exists
//   khome kend kcuu1 kcud1 kcuf1 kcub1 kich1 kdch1 kpp knp kLFT5 kRIT5 kHOM5
//   kEND5 kent kbs kf1-kf12
//                       the keys, bound to the console's keys
//   kmous               taken from ncurses' keys: a mouse report reaches
//                       key_decoder whole, which drops it
// Sequences taken whatever the description says: the variants of
// key_decoder (Home as ESC [ H, ESC O H, ESC [ 1 ~, ESC [ 7 ~, and so on),
// Esc with a letter as Alt with it; every other well-formed sequence is
// dropped whole.
#include "terminal/capabilities.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "console/console.h"

namespace sleuth::terminal {
namespace {

// tigetstr's answer for a name that is no string capability.
const char* const kNotAString =
    reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)

std::string* gPadded = nullptr;  // NOLINT: the target of tputs' output function
int AppendPadded(int byte) {
  gPadded->push_back(static_cast<char>(byte));
  return byte;
}

}  // namespace

std::optional<std::string> Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == kNotAString || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::string Padded(const std::string& sequence) {
  std::string bytes;
  gPadded = &bytes;
  tputs(sequence.c_str(), 1, AppendPadded);
  gPadded = nullptr;
  return bytes;
}

namespace {

// Shape 0 is the terminal's own, where Se may name a fixed one.
CursorShapes CursorShapesOf() {
  CursorShapes shapes;
  if (const std::optional<std::string> shape = Capability("Ss")) {
    shapes.underline = Padded(tiparm(shape->c_str(), 4));
    shapes.block = Padded(tiparm(shape->c_str(), 2));
    shapes.own = Padded(tiparm(shape->c_str(), 0));
  }
  return shapes;
}

std::string ResetSequence() {
  std::string reset;
  for (const char* name : {"rmkx", "sgr0", "op", "cnorm"}) {
    if (const std::optional<std::string> sequence = Capability(name)) reset += Padded(*sequence);
  }
  return reset;
}

std::vector<std::string> RowMoves(const std::string& move) {
  std::vector<std::string> moves;
  moves.reserve(kScreenRows);
  for (int row = 0; row < kScreenRows; ++row) moves.push_back(Padded(tiparm(move.c_str(), row, 0)));
  return moves;
}

// Whether the process may open one more file: the description is read from
// one.
bool RoomForAFile() {
  const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe >= 0) close(probe);
  return probe >= 0 || (errno != EMFILE && errno != ENFILE);
}

}  // namespace

Description ReadDescription() {
  use_tioctl(TRUE);
  if (!RoomForAFile()) {
    throw std::runtime_error("sleuth: too many files are open to read the terminal's description");
  }
  int found = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &found) != OK) {
    throw std::runtime_error("sleuth: this type of terminal is unknown");
  }
  const std::optional<std::string> move = Capability("cup");
  Description description;
  if (move) {
    description.reset = ResetSequence();
    description.rowMoves = RowMoves(*move);
    description.leaveAlternate = Padded(Capability("rmcup").value_or(""));
    description.shapes = CursorShapesOf();
  }
  del_curterm(cur_term);
  if (!move) throw std::runtime_error("sleuth: this type of terminal cannot move the cursor");
  return description;
}

// smcup and rmcup (the game stays on the main screen), smm and rmm
// (meta(TRUE) only makes getch pass 8-bit bytes on; the terminal's meta
// mode stays as its user has it).
void EmptyCapabilities() {
  for (const char* name : {"smcup", "rmcup", "smm", "rmm"}) {
    char* value = tigetstr(name);
    if (value != nullptr && value != kNotAString) *value = '\0';
  }
}

}  // namespace sleuth::terminal
