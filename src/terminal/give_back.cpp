// Signals: every signal whose default action ends the process (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGPIPE, SIGRTMIN..., and SIGSEGV, SIGABRT
// and the other faults) gives the terminal back and ends the program as the
// signal does, even where nobody reads the terminal any more. SIGTSTP (as
// Ctrl+Z), SIGTTIN and SIGTTOU are taken in the key wait: the terminal goes
// back, the process group stops with that signal, and after fg the game
// takes the terminal over again; where the group is orphaned nothing can
// continue it, and the game goes on. A SIGCONT that the program did not
// wait for (after a SIGSTOP) makes it take the terminal over again too. The
// modes are changed only from the foreground and with SIGTTOU blocked, so
// that no change ever stops the program. The handlers use only prepared
// bytes, write, poll, fcntl, tcsetattr and sigprocmask. SIGWINCH wakes the
// key wait, which reads the new size.
#include "terminal/give_back.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "terminal_codec/job_control.h"

namespace sleuth::terminal {
namespace {

// Everything the signal handlers use, prepared while the program is calm.
struct SignalSafeState {
  termios shellModes{};
  volatile std::sig_atomic_t haveShellModes = 0;
  // The modes the program drives the terminal with.
  termios programModes{};
  volatile std::sig_atomic_t haveProgramModes = 0;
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
  // Leaving the alternate screen, while starting ncurses may have entered it.
  std::array<char, 64> leaveAlternate{};
  volatile std::sig_atomic_t leaveAlternateLength = 0;
  // Where the cursor goes on the way out (0-based; -1 where it stays), and
  // whether a line feed then makes room for the shell's prompt below the
  // bottom row.
  volatile std::sig_atomic_t leaveRow = -1;
  volatile std::sig_atomic_t leaveScroll = 0;
  // The self-pipe that wakes the key wait after a resize, a stop asked or a
  // continue.
  int wakeRead = -1;
  int wakeWrite = -1;
  // The stop signal that came: the key wait stops the program where it is
  // safe to.
  volatile std::sig_atomic_t stopAsked = 0;
  // SIGTSTP was ignored when the program started: nothing may stop it.
  volatile std::sig_atomic_t stopIgnored = 0;
  volatile std::sig_atomic_t continued = 0;
  volatile std::sig_atomic_t resized = 0;
};

// How long a giving back waits for a terminal that takes no bytes.
constexpr int kStalledWriteMs = 100;

SignalSafeState gSafe;  // NOLINT: shared with the signal handlers

void Wake(char reason) {
  if (gSafe.wakeWrite >= 0) {
    const ssize_t ignored = write(gSafe.wakeWrite, &reason, 1);
    static_cast<void>(ignored);
  }
}

// Fields of two sets of modes that a program sets, the same in both.
bool SameModes(const termios& one, const termios& other) {
  return one.c_iflag == other.c_iflag && one.c_oflag == other.c_oflag &&
         one.c_cflag == other.c_cflag && one.c_lflag == other.c_lflag &&
         std::memcmp(one.c_cc, other.c_cc, sizeof one.c_cc) == 0;
}

void EndBySignal(int signal) {
  GiveBackTerminal();
  // The handler was reset to the default action on entry and the signal is
  // not blocked: raising it again ends the program as the signal does.
  std::raise(signal);
}

// SIGXFSZ that the kernel sends for the program's own write past the limit
// on a file's size (ulimit -f) is no reason to end: the write fails as on a
// full disk, and the game goes on without its record. Sent from elsewhere it
// ends the program as the other ending signals do.
void EndUnlessOwnWrite(int signal, siginfo_t* info, void* /*context*/) {
  if (info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) return;
  struct sigaction ending {};
  ending.sa_handler = SIG_DFL;
  sigemptyset(&ending.sa_mask);
  sigaction(signal, &ending, nullptr);
  EndBySignal(signal);
}

// A stop is left to the key wait, which gives the terminal back, stops and
// takes it over again in the program's own course rather than in a handler.
void NoteStop(int signal) {
  const int savedErrno = errno;
  gSafe.stopAsked = signal;
  Wake('z');
  errno = savedErrno;
}

// SIGTTIN and SIGTTOU: from the background (the kernel's answer to a read
// or a mode change there) the shell has the terminal and the program stops
// at once, as by default; in the foreground someone sent it, and the key
// wait gives the terminal back first.
void NoteTerminalStop(int signal) {
  if (InForeground()) {
    NoteStop(signal);
    return;
  }
  const int savedErrno = errno;
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction own {};
  sigaction(signal, &stop, &own);
  kill(getpid(), signal);
  sigaction(signal, &own, nullptr);
  errno = savedErrno;
}

void NoteContinue(int /*signal*/) {
  const int savedErrno = errno;
  gSafe.continued = 1;
  Wake('c');
  errno = savedErrno;
}

void NoteResize(int /*signal*/) {
  const int savedErrno = errno;
  gSafe.resized = 1;
  Wake('w');
  errno = savedErrno;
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

// The same for a handler told who sent the signal.
void InstallTold(int signal, void (*handler)(int, siginfo_t*, void*), int flags) {
  struct sigaction action {};
  if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags | SA_SIGINFO;
  sigaction(signal, &action, nullptr);
}

// Every signal whose default action ends the process but SIGXFSZ, which has
// a handler of its own; the real-time ones follow from SIGRTMIN to SIGRTMAX.
constexpr std::array kEndingSignals = {
    SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,
    SIGFPE,  SIGILL,    SIGTRAP, SIGSYS,  SIGXCPU, SIGUSR1, SIGUSR2,
    SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGIO,   SIGPWR,  SIGSTKFLT,
};

template <std::size_t N>
void CopyInto(std::array<char, N>& target, const std::string& bytes, std::size_t& length) {
  length = std::min(bytes.size(), N);
  std::memcpy(target.data(), bytes.data(), length);
}

}  // namespace

void SaveShellModes() {
  if (tcgetattr(STDIN_FILENO, &gSafe.shellModes) == 0) gSafe.haveShellModes = 1;
}

void SaveProgramModes() {
  if (tcgetattr(STDIN_FILENO, &gSafe.programModes) == 0) gSafe.haveProgramModes = 1;
}

bool SaveModesFoundUnlessOwn() {
  termios found{};
  if (tcgetattr(STDIN_FILENO, &found) != 0) return false;
  if (gSafe.haveProgramModes != 0 && SameModes(found, gSafe.programModes)) return false;
  gSafe.haveShellModes = 0;
  gSafe.shellModes = found;
  gSafe.haveShellModes = 1;
  return true;
}

void PrepareGiveBack(const std::string& reset, const std::vector<std::string>& rowMoves) {
  std::size_t length = 0;
  CopyInto(gSafe.reset, reset, length);
  gSafe.resetLength = static_cast<std::sig_atomic_t>(length);
  if (rowMoves.empty()) return;
  for (std::size_t row = 0; row < gSafe.rowMoves.size() && row < rowMoves.size(); ++row) {
    CopyInto(gSafe.rowMoves[row], rowMoves[row], gSafe.rowMoveLengths[row]);
  }
  gSafe.haveRowMoves = 1;
}

void NoteAlternateEntered(const std::string& leave) {
  std::size_t length = 0;
  CopyInto(gSafe.leaveAlternate, leave, length);
  gSafe.leaveAlternateLength = static_cast<std::sig_atomic_t>(length);
}

void NoteAlternateLeft() {
  gSafe.leaveAlternateLength = 0;
}

void NoteHeld() {
  gSafe.held = 1;
}

bool Held() {
  return gSafe.held != 0;
}

void NoteLeaveRow(int row, bool scroll) {
  gSafe.leaveScroll = scroll ? 1 : 0;
  gSafe.leaveRow = row;
}

void WriteOut(const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDOUT_FILENO, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

void WriteOutUnlessStalled(const char* data, std::size_t length) {
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0 || fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) != 0) return;
  while (length > 0) {
    const ssize_t written = write(STDOUT_FILENO, data, length);
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    if (written < 0 && errno == EAGAIN && poll(&output, 1, kStalledWriteMs) > 0) continue;
    break;
  }
  // The open terminal is shared with the shell, which expects it blocking.
  fcntl(STDOUT_FILENO, F_SETFL, flags);
}

bool InForeground() {
  const int savedErrno = errno;
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  const bool inForeground = foreground < 0 ? errno == ENOTTY : foreground == getpgrp();
  errno = savedErrno;
  return inForeground;
}

bool ControllingTerminal() {
  return tcgetpgrp(STDIN_FILENO) >= 0;
}

SigttouBlocked::SigttouBlocked() {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTTOU);
  sigprocmask(SIG_BLOCK, &only, &saved_);
}

SigttouBlocked::~SigttouBlocked() {
  sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

void GiveBackTerminal() {
  if (gSafe.held == 0) return;
  const SigttouBlocked blocked;
  // In the background the shell holds the terminal and has set its own
  // modes and placed its cursor: only the attributes, colours, cursor and
  // keypad that the program left are reset, or the shell's output would
  // come in them.
  const bool foreground = InForeground();
  if (foreground) {
    // Leaving the alternate screen puts the cursor back where it was.
    WriteOutUnlessStalled(gSafe.leaveAlternate.data(),
                          static_cast<std::size_t>(gSafe.leaveAlternateLength));
    if (gSafe.haveRowMoves != 0 && gSafe.leaveRow >= 0) {
      const auto row = static_cast<std::size_t>(gSafe.leaveRow);
      WriteOutUnlessStalled(gSafe.rowMoves[row].data(), gSafe.rowMoveLengths[row]);
      if (gSafe.leaveScroll != 0) WriteOutUnlessStalled("\r\n", 2);
    }
  }
  WriteOutUnlessStalled(gSafe.reset.data(), static_cast<std::size_t>(gSafe.resetLength));
  if (foreground && gSafe.haveShellModes != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gSafe.shellModes);
  }
  gSafe.held = 0;
}

void EndForWantOfMemory() {
  GiveBackTerminal();
  constexpr std::string_view kMessage = "sleuth: not enough memory\n";
  const ssize_t ignored = write(STDERR_FILENO, kMessage.data(), kMessage.size());
  static_cast<void>(ignored);
  _exit(1);
}

void InstallSignalHandlers() {
  constexpr int kEndingFlags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
  for (const int signal : kEndingSignals) Install(signal, EndBySignal, kEndingFlags);
  InstallTold(SIGXFSZ, EndUnlessOwnWrite, SA_NODEFER | SA_RESTART);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    Install(signal, EndBySignal, kEndingFlags);
  }
  if (!Install(SIGTSTP, NoteStop, SA_RESTART)) gSafe.stopIgnored = 1;
  // Taken at once: raised again inside the handler, the signal stops the
  // program there.
  for (const int signal : {SIGTTIN, SIGTTOU}) {
    Install(signal, NoteTerminalStop, static_cast<int>(SA_RESTART | SA_NODEFER));
  }
  Install(SIGCONT, NoteContinue, SA_RESTART);
  Install(SIGWINCH, NoteResize, SA_RESTART);
}

bool CanStop() {
  return gSafe.stopIgnored == 0 && GroupCanStop();
}

// Stops the whole process group, so that a script around the program stops
// with it and its shell sees the job stop.
void StopGroup(int signal) {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction own {};
  sigaction(signal, &stop, &own);
  // SIGTTOU may be blocked around the change of modes that comes before.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigset_t saved;
  sigprocmask(SIG_UNBLOCK, &only, &saved);
  kill(0, signal);
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  sigaction(signal, &own, nullptr);
  // The signals noted up to here came before the continue: a stop asked on
  // the way (a Ctrl+Z typed again once the modes were the shell's) asked for
  // this stop, and the continue is the one waited for. A stop asked from now
  // on is another one.
  gSafe.stopAsked = 0;
  gSafe.continued = 0;
}

int TakeStopAsked() {
  const int signal = gSafe.stopAsked;
  gSafe.stopAsked = 0;
  return signal;
}

bool TakeContinued() {
  const bool continued = gSafe.continued != 0;
  gSafe.continued = 0;
  return continued;
}

bool TakeResized() {
  const bool resized = gSafe.resized != 0;
  gSafe.resized = 0;
  return resized;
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

int WakeDescriptor() {
  return gSafe.wakeRead;
}

void WakeKeyWait() {
  Wake('w');
}

void DrainWakePipe() {
  std::array<char, 64> bytes{};
  while (read(gSafe.wakeRead, bytes.data(), bytes.size()) > 0) {
  }
}

}  // namespace sleuth::terminal
