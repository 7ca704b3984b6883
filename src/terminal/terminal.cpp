// Shows the console on a real terminal with ncursesw and reads its keyboard.
// This is the only code of the program that touches the terminal.
//
// What it relies on from the terminal's description (terminfo):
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
//
// Signals: every signal whose default action ends the process (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGPIPE, SIGRTMIN..., and SIGSEGV, SIGABRT
// and the other faults) gives the terminal back and ends the program as the
// signal does. SIGTSTP, as Ctrl+Z, is taken in the key wait: the terminal
// goes back, the process group stops, and after fg the game takes the
// terminal over again; where the group is orphaned nothing can continue it,
// and the game goes on. The modes are changed only from the foreground and
// with SIGTTOU blocked, so that no change ever stops the program. The
// handlers use only prepared bytes, write, tcsetattr and sigprocmask.
// SIGWINCH goes to ncurses, which reports KEY_RESIZE.
#include "terminal/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "random/random.h"
#include "screen/codepage437.h"
#include "terminal/command_line.h"
#include "terminal/glyphs.h"
#include "terminal/job_control.h"
#include "terminal/key_decoder.h"
#include "terminal/key_queue.h"
#include "terminal/palette.h"

namespace sleuth {
namespace {

// Codes given to the keys bound with define_key, far above those ncurses
// hands out for the extended key names of the description.
constexpr int kOwnKeyBase = 0x1000;
constexpr int kEscapeDelayMs = 25;
// The smallest terminal the game plays on: row 25 holds only the key legend.
constexpr int kLeastRows = kWindowRows;
// The memory ncurses takes to start, beyond a margin for the description,
// for each cell of the terminal (its three screens and their hashes).
constexpr std::size_t kStartMemory = std::size_t{1} << 20;
constexpr std::size_t kStartMemoryPerCell = 128;
constexpr std::uint8_t kCtrlC = 3;

// Everything the signal handlers use, prepared while the program is calm.
struct SignalSafeState {
  termios shellModes{};
  volatile std::sig_atomic_t haveShellModes = 0;
  // Set while the program holds the terminal: from taking it over until it
  // gives it back. After the last giving back nothing sets it again.
  volatile std::sig_atomic_t held = 0;
  // Attributes, colours, cursor and keypad back to the terminal's own.
  std::array<char, 256> reset{};
  volatile std::sig_atomic_t resetLength = 0;
  // The cursor to column 1 of each row, for the way out.
  std::array<std::array<char, 32>, kScreenRows> rowMoves{};
  std::array<std::size_t, kScreenRows> rowMoveLengths{};
  volatile std::sig_atomic_t haveRowMoves = 0;
  // Where the cursor goes on the way out (0-based), and whether a line feed
  // then makes room for the shell's prompt below the bottom row.
  volatile std::sig_atomic_t leaveRow = 0;
  volatile std::sig_atomic_t leaveScroll = 0;
  // The self-pipe that wakes the key wait after a resize or a stop asked.
  int wakeRead = -1;
  int wakeWrite = -1;
  // A SIGTSTP came: the key wait stops the program where it is safe to.
  volatile std::sig_atomic_t stopAsked = 0;
  // SIGTSTP was ignored when the program started: nothing may stop it.
  volatile std::sig_atomic_t stopIgnored = 0;
  struct sigaction resizeAction {};
};

SignalSafeState gSafe;  // NOLINT: shared with the signal handlers

void WriteOut(const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDOUT_FILENO, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

void Wake(char reason) {
  if (gSafe.wakeWrite >= 0) {
    const ssize_t ignored = write(gSafe.wakeWrite, &reason, 1);
    static_cast<void>(ignored);
  }
}

// Only the terminal's foreground process group may change its modes; a
// program in the background that tries is stopped by SIGTTOU.
bool InForeground() {
  return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// SIGTTOU blocked for a scope: changing the modes never stops the program,
// even where the shell has just taken the terminal. Async-signal-safe.
class SigttouBlocked {
 public:
  SigttouBlocked() {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTTOU);
    sigprocmask(SIG_BLOCK, &only, &saved_);
  }
  SigttouBlocked(const SigttouBlocked&) = delete;
  SigttouBlocked& operator=(const SigttouBlocked&) = delete;
  ~SigttouBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

 private:
  sigset_t saved_{};
};

// Gives the terminal back as it was found, where the program holds it and
// is in the foreground (otherwise its shell has it). Async-signal-safe.
void GiveBackTerminal() {
  if (gSafe.held == 0) return;
  const SigttouBlocked blocked;
  if (InForeground()) {
    if (gSafe.haveRowMoves != 0) {
      const auto row = static_cast<std::size_t>(gSafe.leaveRow);
      WriteOut(gSafe.rowMoves[row].data(), gSafe.rowMoveLengths[row]);
      if (gSafe.leaveScroll != 0) WriteOut("\r\n", 2);
    }
    WriteOut(gSafe.reset.data(), static_cast<std::size_t>(gSafe.resetLength));
    if (gSafe.haveShellModes != 0) tcsetattr(STDIN_FILENO, TCSANOW, &gSafe.shellModes);
  }
  gSafe.held = 0;
}

void EndBySignal(int signal) {
  GiveBackTerminal();
  // The handler was reset to the default action on entry and the signal is
  // not blocked: raising it again ends the program as the signal does.
  std::raise(signal);
}

// A stop is left to the key wait, which gives the terminal back, stops and
// takes it over again in the program's own course rather than in a handler.
void NoteStop(int /*signal*/) {
  const int savedErrno = errno;
  gSafe.stopAsked = 1;
  Wake('z');
  errno = savedErrno;
}

void NoteResize(int signal) {
  const int savedErrno = errno;
  const auto chained = gSafe.resizeAction.sa_handler;
  if (chained != SIG_DFL && chained != SIG_IGN && chained != nullptr) chained(signal);
  Wake('w');
  errno = savedErrno;
}

// Short of memory the program cannot go on: it gives the terminal back,
// says so and ends, with no exception, which may itself need memory.
[[noreturn]] void EndForWantOfMemory() {
  GiveBackTerminal();
  constexpr std::string_view kMessage = "sleuth: not enough memory\n";
  const ssize_t ignored = write(STDERR_FILENO, kMessage.data(), kMessage.size());
  static_cast<void>(ignored);
  _exit(1);
}

// A signal ignored when the program started (as under nohup) stays ignored.
bool Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return false;
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
  return true;
}

// Every signal whose default action ends the process; the real-time ones
// follow from SIGRTMIN to SIGRTMAX.
constexpr std::array kEndingSignals = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGABRT,   SIGBUS,  SIGFPE,
    SIGILL,    SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ, SIGUSR1,   SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGPIPE, SIGIO,   SIGPWR,  SIGSTKFLT,
};

// Installed before ncurses starts, so that it installs none of its own for
// these signals.
void InstallSignalHandlers() {
  constexpr int kEndingFlags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
  for (const int signal : kEndingSignals) Install(signal, EndBySignal, kEndingFlags);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    Install(signal, EndBySignal, kEndingFlags);
  }
  if (!Install(SIGTSTP, NoteStop, SA_RESTART)) gSafe.stopIgnored = 1;
}

// After ncurses has set up its resize handler: the self-pipe hears of it too.
void ChainResizeHandler() {
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, &gSafe.resizeAction);
}

// Nothing may stop a program that started with SIGTSTP ignored, nor one
// whose group is orphaned.
bool CanStop() {
  return gSafe.stopIgnored == 0 && GroupCanStop();
}

// Stops the whole process group, as a terminal's own Ctrl+Z does, so that a
// script around the program stops with it and its shell sees the job stop.
// Returns once the group is continued.
void StopGroup(int signal) {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction own {};
  sigaction(signal, &stop, &own);
  kill(0, signal);
  sigaction(signal, &own, nullptr);
}

void OpenWakePipe() {
  std::array<int, 2> ends{};
  if (pipe(ends.data()) != 0) return;
  for (const int end : ends) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  gSafe.wakeRead = ends[0];
  gSafe.wakeWrite = ends[1];
}

void DrainWakePipe() {
  std::array<char, 64> bytes{};
  while (read(gSafe.wakeRead, bytes.data(), bytes.size()) > 0) {
  }
}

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

// tigetstr's answer for a name that is no string capability.
const char* const kNotAString =
    reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)

// A capability string of the description, or nothing where it has none.
std::optional<std::string> Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == kNotAString || *value == '\0') return std::nullopt;
  return std::string(value);
}

// A capability's bytes with the padding of the description applied.
std::string* gPadded = nullptr;  // NOLINT: the target of tputs' output function
int AppendPadded(int byte) {
  gPadded->push_back(static_cast<char>(byte));
  return byte;
}
std::string Padded(const std::string& sequence) {
  std::string bytes;
  gPadded = &bytes;
  tputs(sequence.c_str(), 1, AppendPadded);
  gPadded = nullptr;
  return bytes;
}

// Reads the terminal's description before ncurses starts on it, and refuses
// one that is missing or cannot place the cursor.
void CheckTerminalType() {
  int found = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &found) != OK) {
    throw std::runtime_error("sleuth: this type of terminal is unknown");
  }
  const bool placesCursor = Capability("cup").has_value();
  del_curterm(cur_term);
  if (!placesCursor)
    throw std::runtime_error("sleuth: this type of terminal cannot move the cursor");
}

// Capabilities emptied in place in the description, so that ncurses never
// sends them: smcup and rmcup (the game stays on the main screen), smm and
// rmm (meta(TRUE) only makes getch pass 8-bit bytes on; the terminal's meta
// mode stays as its user has it). Returns rmcup as it was.
std::string EmptyCapabilities() {
  std::string leave = Capability("rmcup").value_or("");
  for (const char* name : {"smcup", "rmcup", "smm", "rmm"}) {
    char* value = tigetstr(name);
    if (value != nullptr && value != kNotAString) *value = '\0';
  }
  return leave;
}

// Whether there is room for ncurses to start on a terminal of this size:
// it does not always survive an allocation that fails on the way, so the
// program makes sure of the room before it starts.
bool RoomToStart() {
  winsize size{};
  ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
  const std::size_t cells = std::size_t{std::max<unsigned short>(size.ws_row, kScreenRows)} *
                            std::max<unsigned short>(size.ws_col, kScreenColumns);
  void* probe = std::malloc(kStartMemory + cells * kStartMemoryPerCell);  // NOLINT: a probe
  const bool room = probe != nullptr;
  std::free(probe);  // NOLINT
  return room;
}

template <std::size_t N>
void CopyInto(std::array<char, N>& target, const std::string& bytes, std::size_t& length) {
  length = std::min(bytes.size(), N);
  std::memcpy(target.data(), bytes.data(), length);
}

void PrepareGiveBack(const std::string& shapeReset) {
  std::string reset;
  for (const char* name : {"rmkx", "sgr0", "op", "cnorm"}) {
    if (const std::optional<std::string> sequence = Capability(name)) reset += Padded(*sequence);
  }
  reset += shapeReset;
  std::size_t length = 0;
  CopyInto(gSafe.reset, reset, length);
  gSafe.resetLength = static_cast<std::sig_atomic_t>(length);

  const std::optional<std::string> move = Capability("cup");
  if (!move) return;
  for (int row = 0; row < kScreenRows; ++row) {
    const std::string bytes = Padded(tiparm(move->c_str(), row, 0));
    const auto index = static_cast<std::size_t>(row);
    CopyInto(gSafe.rowMoves[index], bytes, gSafe.rowMoveLengths[index]);
  }
  gSafe.haveRowMoves = 1;
}

// Starting ncurses has queued smcup: it is sent with a first, empty update,
// and left again at once.
void LeaveAlternateScreen(const std::string& leave) {
  doupdate();
  if (!leave.empty()) {
    const std::string bytes = Padded(leave);
    WriteOut(bytes.data(), bytes.size());
  }
  clearok(curscr, TRUE);
}

bool InputWithin(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, milliseconds) > 0;
}

// Blocks until input, a resize or a resume; ends the program when the
// keyboard is gone for good.
void AwaitInput() {
  std::array<pollfd, 2> watched = {{{STDIN_FILENO, POLLIN, 0}, {gSafe.wakeRead, POLLIN, 0}}};
  const int ready = poll(watched.data(), gSafe.wakeRead >= 0 ? 2 : 1, -1);
  if (ready < 0) {
    if (errno == EINTR) return;
    throw ProgramEnd{0};
  }
  if ((watched[1].revents & POLLIN) != 0) DrainWakePipe();
  const short input = watched[0].revents;
  if ((input & (POLLERR | POLLHUP | POLLNVAL)) != 0) throw ProgramEnd{0};
  // Readable with nothing to read: the end of input.
  int waiting = 0;
  if ((input & POLLIN) != 0 && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) {
    throw ProgramEnd{0};
  }
}

// The shell's prompt comes below the last row that shows something.
void NoteLeaveRow(int rowsUsed) {
  const int bottom = std::min(LINES, kScreenRows) - 1;
  gSafe.leaveScroll = rowsUsed > bottom ? 1 : 0;
  gSafe.leaveRow = std::min(rowsUsed, bottom);
}

bool Playable() {
  return COLS >= kScreenColumns && LINES >= kLeastRows;
}

enum class CursorLook { kUnknown, kHidden, kUnderline, kBlock };

// The front end: the console's screen on the terminal, and its keyboard.
class Terminal final : public KeySource {
 public:
  explicit Terminal(Console& console);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() override { Close(); }

  std::optional<Key> PollKey() override;
  Key WaitKey() override;
  void DiscardKeys() override;

  // Shows the last picture and gives the terminal back.
  void Close();

 private:
  void BindKeys();
  void BindKey(const std::string& sequence, Key key);

  std::optional<Key> NextKey();
  void ReadWaitingInput();
  void TakeCode(int code);
  bool TakeEvents();
  void TakeKey(Key key);
  bool Suspend();
  void Resume();

  void Present();
  void PresentScreen();
  void PresentNotice();
  // What a draw of the changed cells touched.
  struct DrawnCells {
    bool any = false;
    // A changed cell lies on another row than the one given.
    bool offRow = false;
  };
  DrawnCells DrawChangedCells(int cursorRow);
  void DrawCell(int row, int column, Cell cell);
  short PairOf(const CellLook& look);
  void SoundBells();
  void ShowCursor(CursorLook look);

  Console& console_;
  SCREEN* screen_ = nullptr;
  bool closed_ = false;
  bool unicode_ = false;
  ColourDepth depth_ = ColourDepth::kNone;
  std::map<std::pair<int, int>, short> pairs_;
  short nextPair_ = 1;
  // Shape sequences (Ss) where the terminal has them.
  std::string underlineShape_;
  std::string blockShape_;
  CursorLook cursorLook_ = CursorLook::kUnknown;
  // The shape last sent with Ss; unknown until sent, and again whenever the
  // look is unknown (after a stop the shape was reset).
  CursorLook shapeSent_ = CursorLook::kUnknown;
  // The row (0-based) the cursor was left on by the last picture.
  int cursorRow_ = -1;

  KeyDecoder decoder_;
  std::vector<KeyEvent> events_;
  KeyQueue keys_;
  // The keys bound with define_key, by their code less kOwnKeyBase.
  std::vector<Key> ownKeys_;

  // The cells as last drawn; invalid after anything that needs a full draw.
  ScreenCells shown_{};
  bool shownValid_ = false;
  bool noticeShown_ = false;
  // The size that the notice shown names.
  std::pair<int, int> noticeSize_{0, 0};
  int bellsSounded_ = 0;
  // A key was refused since the last picture: it rings the bell with it.
  bool refusedBell_ = false;
};

Terminal::Terminal(Console& console) : console_(console), bellsSounded_(console.bellsRung) {
  if (!RoomToStart()) EndForWantOfMemory();
  if (tcgetattr(STDIN_FILENO, &gSafe.shellModes) == 0) gSafe.haveShellModes = 1;
  OpenWakePipe();
  InstallSignalHandlers();
  unicode_ = UseUtf8Locale();

  CheckTerminalType();
  gSafe.held = 1;
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) throw std::runtime_error("sleuth: this type of terminal is unknown");
  set_term(screen_);
  const std::string leave = EmptyCapabilities();

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
  if (has_colors()) {
    start_color();
    depth_ = DepthOfColours(COLORS);
  }
  BindKeys();

  // Shape 0 is the terminal's own, where Se may name a fixed one.
  std::string shapeReset;
  if (const std::optional<std::string> shape = Capability("Ss")) {
    underlineShape_ = Padded(tiparm(shape->c_str(), 4));
    blockShape_ = Padded(tiparm(shape->c_str(), 2));
    shapeReset = Padded(tiparm(shape->c_str(), 0));
  }
  PrepareGiveBack(shapeReset);
  ChainResizeHandler();
  LeaveAlternateScreen(leave);
}

void Terminal::BindKeys() {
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

void Terminal::BindKey(const std::string& sequence, Key key) {
  define_key(sequence.c_str(), 0);  // drops the code ncurses gave it
  define_key(sequence.c_str(), kOwnKeyBase + static_cast<int>(ownKeys_.size()));
  ownKeys_.push_back(key);
}

// The last giving back: nothing takes the terminal over after it.
void Terminal::Close() {
  if (closed_) return;
  closed_ = true;
  const SigttouBlocked blocked;
  if (gSafe.held != 0 && InForeground()) {
    Present();
    endwin();
  }
  GiveBackTerminal();
}

// ---- Keys ----

std::optional<Key> Terminal::PollKey() {
  if (std::optional<Key> key = NextKey()) return key;
  Present();
  return std::nullopt;
}

Key Terminal::WaitKey() {
  for (;;) {
    if (std::optional<Key> key = NextKey()) return *key;
    Present();
    AwaitInput();
  }
}

void Terminal::DiscardKeys() {
  ReadWaitingInput();
  keys_.Clear();
  decoder_.Reset();
  flushinp();
}

// The oldest key waiting, once the terminal is large enough to play on.
std::optional<Key> Terminal::NextKey() {
  ReadWaitingInput();
  if (!Playable()) return std::nullopt;
  return keys_.Pop();
}

// While the game can take keys, input is read only as far as the queue has
// room: the rest waits in the terminal's own buffer, so a long paste loses
// nothing. At the too-small notice everything is read, so that Ctrl+C is
// seen, and what the queue cannot hold is refused.
void Terminal::ReadWaitingInput() {
  if (gSafe.stopAsked != 0) Suspend();
  for (;;) {
    if (Playable() && keys_.Full()) return;
    const int code = getch();
    if (code != ERR) {
      TakeCode(code);
      if (TakeEvents()) return;
      continue;
    }
    if (decoder_.InSequence() && InputWithin(kEscapeDelayMs)) continue;
    decoder_.Flush(events_);
    TakeEvents();
    return;
  }
}

void Terminal::TakeCode(int code) {
  if (code >= 0 && code <= 0xFF) {
    decoder_.Feed(static_cast<std::uint8_t>(code), events_);
  } else if (code == KEY_RESIZE) {
    shownValid_ = false;
  } else if (code >= kOwnKeyBase &&
             static_cast<std::size_t>(code - kOwnKeyBase) < ownKeys_.size()) {
    decoder_.Flush(events_);
    events_.push_back(
        KeyEvent{KeyEvent::Kind::kKey, ownKeys_[static_cast<std::size_t>(code - kOwnKeyBase)]});
  }
  // Other keys of the description (shifted arrows, F13 and beyond) are ignored.
}

// Hands the decoded events on; true when one of them stopped the program,
// which drops the rest.
bool Terminal::TakeEvents() {
  bool stopped = false;
  for (std::size_t index = 0; index < events_.size() && !stopped; ++index) {
    const KeyEvent event = events_[index];
    switch (event.kind) {
      case KeyEvent::Kind::kKey:
        TakeKey(event.key);
        break;
      case KeyEvent::Kind::kRedraw:
        shownValid_ = false;
        break;
      case KeyEvent::Kind::kSuspend:
        stopped = Suspend();
        break;
      case KeyEvent::Kind::kRefused:
        refusedBell_ = true;
        break;
    }
  }
  events_.clear();
  return stopped;
}

// Ctrl+C at the too-small notice ends the program at once: the game that
// would report the break cannot be seen.
void Terminal::TakeKey(Key key) {
  if (!Playable() && key == CharKey(kCtrlC)) throw ProgramEnd{0};
  if (!keys_.Push(key)) refusedBell_ = true;
}

// Ctrl+Z or SIGTSTP: the terminal goes back to the shell, the job stops,
// and after fg the game takes the terminal over again; true then. What was
// typed after the Ctrl+Z and not yet taken is dropped, as the keys typed
// after a stop go to the shell. Where nothing could continue the program the
// game simply goes on.
bool Terminal::Suspend() {
  gSafe.stopAsked = 0;
  if (closed_ || !CanStop()) return false;
  const SigttouBlocked blocked;
  if (InForeground()) {
    Present();
    flushinp();
    endwin();
  }
  decoder_.Reset();
  GiveBackTerminal();
  StopGroup(SIGTSTP);
  // Continued in the background (bg): it waits to be brought to the front,
  // as a program that reads the terminal there does.
  while (!InForeground() && CanStop()) StopGroup(SIGTTIN);
  // A SIGTSTP that came on the way (a Ctrl+Z typed again once the terminal
  // was the shell's) asked for the stop just made.
  gSafe.stopAsked = 0;
  if (!InForeground()) throw ProgramEnd{0};
  Resume();
  return true;
}

// After a stop: ncurses takes the terminal over again and draws it all.
void Terminal::Resume() {
  gSafe.held = 1;
  if (isendwin() == FALSE) endwin();
  doupdate();
  cursorLook_ = CursorLook::kUnknown;
  shownValid_ = false;
}

// ---- Screen ----

void Terminal::Present() {
  if (Playable()) {
    PresentScreen();
  } else {
    PresentNotice();
    SoundBells();
  }
}

void Terminal::PresentScreen() {
  if (!shownValid_ || noticeShown_) {
    erase();
    clearok(curscr, TRUE);
    noticeShown_ = false;
  }
  const int cursorRow = console_.row - 1;
  const DrawnCells drawn = DrawChangedCells(cursorRow);
  shownValid_ = true;
  SoundBells();

  const int rows = std::min(LINES, kScreenRows);
  const bool cursorOnScreen = console_.cursorShown && console_.row <= rows;
  CursorLook wanted = CursorLook::kHidden;
  if (cursorOnScreen) wanted = console_.insertMode ? CursorLook::kBlock : CursorLook::kUnderline;
  // ncurses moves the cursor to each cell it draws, and a visible cursor
  // shows on the way: it is hidden for a picture that draws away from the
  // cursor's row, and left alone for an edit of the reply it stands in.
  const bool drawsAway = drawn.offRow || (drawn.any && cursorRow != cursorRow_);
  if (drawsAway && wanted != CursorLook::kHidden) ShowCursor(CursorLook::kHidden);
  move(cursorRow, std::min(console_.column, kScreenColumns) - 1);
  wnoutrefresh(stdscr);
  doupdate();
  cursorRow_ = cursorRow;
  ShowCursor(wanted);
}

void Terminal::PresentNotice() {
  if (!noticeShown_ || noticeSize_ != std::pair{COLS, LINES}) {
    erase();
    clearok(curscr, TRUE);
    std::array<char, 80> line{};
    std::snprintf(line.data(), line.size(), "Sleuth needs a terminal of %d x %d or more;",
                  kScreenColumns, kLeastRows);
    mvaddnstr(0, 0, line.data(), COLS);
    std::snprintf(line.data(), line.size(), "this one is %d x %d.", COLS, LINES);
    mvaddnstr(1, 0, line.data(), COLS);
    noticeShown_ = true;
    noticeSize_ = {COLS, LINES};
    shownValid_ = false;
    NoteLeaveRow(2);
  }
  ShowCursor(CursorLook::kHidden);
  wnoutrefresh(stdscr);
  doupdate();
}

Terminal::DrawnCells Terminal::DrawChangedCells(int cursorRow) {
  const int rows = std::min(LINES, kScreenRows);
  DrawnCells drawn;
  int rowsUsed = 0;
  for (int row = 0; row < rows; ++row) {
    const auto& cells = console_.cells[static_cast<std::size_t>(row)];
    auto& shownRow = shown_[static_cast<std::size_t>(row)];
    for (int column = 0; column < kScreenColumns; ++column) {
      const Cell cell = cells[static_cast<std::size_t>(column)];
      if (GlyphCodePoint(cell.glyph) != U' ') rowsUsed = row + 1;
      Cell& shownCell = shownRow[static_cast<std::size_t>(column)];
      if (shownValid_ && shownCell == cell) continue;
      DrawCell(row, column, cell);
      shownCell = cell;
      drawn.any = true;
      if (row != cursorRow) drawn.offRow = true;
    }
  }
  NoteLeaveRow(rowsUsed);
  return drawn;
}

void Terminal::DrawCell(int row, int column, Cell cell) {
  const CellLook look = LookOfAttribute(cell.attr, depth_);
  const attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.blink ? A_BLINK : A_NORMAL);
  const short pair = PairOf(look);
  if (unicode_) {
    const std::array<wchar_t, 2> text = {static_cast<wchar_t>(GlyphCodePoint(cell.glyph)), L'\0'};
    cchar_t character{};
    setcchar(&character, text.data(), attributes, pair, nullptr);
    mvadd_wch(row, column, &character);
  } else {
    const StandIn standIn = GlyphStandIn(cell.glyph);
    const chtype glyph = standIn.lineDrawing != 0 ? NCURSES_ACS(standIn.lineDrawing)
                                                  : static_cast<unsigned char>(standIn.ascii);
    mvaddch(row, column, glyph | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

// Colour pairs are made as the screen first needs them; the game uses few.
short Terminal::PairOf(const CellLook& look) {
  if (depth_ == ColourDepth::kNone) return 0;
  const std::pair<int, int> colours{look.foreground, look.background};
  if (const auto found = pairs_.find(colours); found != pairs_.end()) return found->second;
  if (nextPair_ >= std::min(COLOR_PAIRS, 256)) return 0;
  const short pair = nextPair_++;
  init_pair(pair, static_cast<short>(look.foreground), static_cast<short>(look.background));
  pairs_.emplace(colours, pair);
  return pair;
}

// However many bells were rung since the last picture, one sounds with it:
// a paste that overfills a reply rings once, not once a key.
void Terminal::SoundBells() {
  if (bellsSounded_ == console_.bellsRung && !refusedBell_) return;
  bellsSounded_ = console_.bellsRung;
  refusedBell_ = false;
  beep();
}

// Sends only what differs from the look shown: the visibility through
// curs_set, which sends nothing when ncurses has it already, and the shape
// when it is another than the one last sent. A shape is written past ncurses
// only after an update, when ncurses has sent all it holds.
void Terminal::ShowCursor(CursorLook look) {
  if (look == cursorLook_) return;
  if (cursorLook_ == CursorLook::kUnknown) shapeSent_ = CursorLook::kUnknown;
  if (look == CursorLook::kHidden) {
    curs_set(0);
  } else if (!blockShape_.empty()) {
    curs_set(1);
    if (look != shapeSent_) {
      const std::string& shape = look == CursorLook::kBlock ? blockShape_ : underlineShape_;
      WriteOut(shape.data(), shape.size());
      shapeSent_ = look;
    }
  } else {
    curs_set(look == CursorLook::kBlock ? 2 : 1);
  }
  cursorLook_ = look;
}

}  // namespace

int PlayOnTerminal(GameObserver& observer, std::string_view typedAhead) {
  std::set_new_handler(EndForWantOfMemory);
  Console console;
  std::optional<Terminal> terminal;
  try {
    terminal.emplace(console);
  } catch (const std::runtime_error& error) {
    GiveBackTerminal();
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  TypedAhead keys(typedAhead, *terminal);
  console.keys = &keys;
  const int status = RunGame(console, ReadSystemClock, observer);
  terminal->Close();
  return status;
}

}  // namespace sleuth
