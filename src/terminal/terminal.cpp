// Plays the console on a real terminal with ncursesw: the keys read and
// decoded, the stops and continues, the resizes, the end. The files beside
// it are the only other code of the program that touches the terminal:
// take_over (starting ncurses), painter (the pictures), capabilities (what
// the terminal's description gives), give_back (the signals and the way
// out).
#include "terminal/terminal.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "random/random.h"
#include "terminal/command_line.h"
#include "terminal/give_back.h"
#include "terminal/painter.h"
#include "terminal/take_over.h"
#include "terminal_codec/key_decoder.h"
#include "terminal_codec/key_queue.h"

namespace sleuth {
namespace {

using terminal::CanStop;
using terminal::GiveBackTerminal;
using terminal::InForeground;
using terminal::Playable;
using terminal::SigttouBlocked;
using terminal::StopGroup;

constexpr int kEscapeDelayMs = 25;

bool InputWithin(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, milliseconds) > 0;
}

// Blocks until input, a resize or a resume; ends the program when the
// keyboard is gone for good.
void AwaitInput() {
  const int wake = terminal::WakeDescriptor();
  std::array<pollfd, 2> watched = {{{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}}};
  const int ready = poll(watched.data(), wake >= 0 ? 2 : 1, -1);
  if (ready < 0) {
    if (errno == EINTR) return;
    throw ProgramEnd{0};
  }
  if ((watched[1].revents & POLLIN) != 0) terminal::DrainWakePipe();
  const short input = watched[0].revents;
  if ((input & (POLLERR | POLLHUP | POLLNVAL)) != 0) throw ProgramEnd{0};
  // Readable with nothing to read: the end of input.
  int waiting = 0;
  if ((input & POLLIN) != 0 && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) {
    throw ProgramEnd{0};
  }
}

// On taking the terminal over again, the modes it has now are the ones to
// give back (the user may have changed them at the shell), unless they are
// still the game's own; true where they were saved.
bool SaveModesFound() {
  if (!terminal::SaveModesFoundUnlessOwn()) return false;
  def_shell_mode();
  return true;
}

// Once continued: waits to be in the foreground (continued in the
// background, with bg, it stops again as a program that reads the terminal
// there does) and notes the modes found there, the shell's, as the ones to
// give back; true where they are others than the game's own. The shell may
// take the terminal back at any moment (a Ctrl+Z typed while the modes are
// the shell's stops the job again), and sets its own modes then: the modes
// read count only where the program was still in the foreground after.
bool AwaitForeground() {
  for (;;) {
    while (!InForeground() && CanStop()) StopGroup(SIGTTIN);
    if (!InForeground()) throw ProgramEnd{0};
    const bool found = SaveModesFound();
    if (InForeground()) return found;
  }
}

// The front end: the console's screen on the terminal, and its keyboard.
class Terminal final : public KeySource {
 public:
  Terminal(Console& console, std::function<void()> firstPictureShown);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() override { Close(); }

  Key WaitKey() override;
  void DiscardKeys() override;

  // Shows the last picture and gives the terminal back.
  void Close();
  void ShowBeside(SidePanel* side) { painter_.ShowBeside(side); }

 private:
  void ShowFirstPicture();
  std::optional<Key> NextKey();
  void TakeSignals();
  void TakeTerminalBack();
  void FollowSize();
  void ReadWaitingInput();
  void TakeCode(int code);
  bool TakeEvents();
  void TakeKey(Key key);
  bool Suspend(int signal);
  void Resume();

  terminal::TakenOver taken_;
  terminal::Painter painter_;
  // Told once, when the first picture is on the terminal.
  std::function<void()> firstPictureShown_;
  bool closed_ = false;

  KeyDecoder decoder_;
  std::vector<KeyEvent> events_;
  KeyQueue keys_;
};

Terminal::Terminal(Console& console, std::function<void()> firstPictureShown)
    : taken_(terminal::TakeOver()),
      painter_(console, taken_),
      firstPictureShown_(std::move(firstPictureShown)) {}

// The last giving back: nothing takes the terminal over after it.
void Terminal::Close() {
  if (closed_) return;
  closed_ = true;
  const SigttouBlocked blocked;
  if (terminal::Held() && InForeground()) {
    painter_.Present();
    endwin();
  }
  GiveBackTerminal();
}

// ---- Keys ----

Key Terminal::WaitKey() {
  ShowFirstPicture();
  for (;;) {
    if (std::optional<Key> key = NextKey()) return *key;
    painter_.Present();
    AwaitInput();
  }
}

// The first picture goes out before any key is taken, even one typed before
// the program started; what waits for it is told then.
void Terminal::ShowFirstPicture() {
  if (!firstPictureShown_) return;
  painter_.Present();
  std::exchange(firstPictureShown_, nullptr)();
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

// What the signals asked for since the last look: a stop, a continue the
// program did not make itself, a new size.
void Terminal::TakeSignals() {
  if (const int signal = terminal::TakeStopAsked()) Suspend(signal);
  if (terminal::TakeContinued()) TakeTerminalBack();
  if (terminal::TakeResized()) FollowSize();
}

// Continued after a stop it could not see coming (SIGSTOP): the shell may
// have taken the terminal meanwhile and set its own modes. The game takes it
// over again as after its own stop, once it is in the foreground; where
// nobody took it, a picture drawn in full is enough.
void Terminal::TakeTerminalBack() {
  if (closed_) return;
  if (!AwaitForeground()) {
    painter_.DrawAllNext();
    return;
  }
  Resume();
}

// A new size is made sure of before ncurses takes it: short of memory the
// program ends as it does at start.
void Terminal::FollowSize() {
  const terminal::Size reported = terminal::ReportedSize();
  if (reported.rows == 0 || reported.columns == 0) return;
  const terminal::Size size = terminal::SizeToDrive(reported);
  if (!terminal::RoomFor(size)) terminal::EndForWantOfMemory();
  if (resize_term(size.rows, size.columns) != OK) terminal::EndForWantOfMemory();
  painter_.DrawAllNext();
}

// While the game can take keys, input is read only as far as the queue has
// room: the rest waits in the terminal's own buffer, so a long paste loses
// nothing. At the too-small notice everything is read, so that Ctrl+C is
// seen, and what the queue cannot hold is refused.
void Terminal::ReadWaitingInput() {
  TakeSignals();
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
    painter_.DrawAllNext();
  } else if (const std::optional<Key> key = taken_.keys.KeyOf(code)) {
    decoder_.Flush(events_);
    events_.push_back(KeyEvent{KeyEvent::Kind::kKey, *key});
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
        painter_.DrawAllNext();
        break;
      case KeyEvent::Kind::kSuspend:
        stopped = Suspend(SIGTSTP);
        break;
      case KeyEvent::Kind::kRefused:
        painter_.RingForRefusedKey();
        break;
    }
  }
  events_.clear();
  return stopped;
}

// Ctrl+C at the too-small notice ends the program at once: the game that
// would report the break cannot be seen.
void Terminal::TakeKey(Key key) {
  if (!Playable() && key == keys::kCtrlC) throw ProgramEnd{0};
  if (!keys_.Push(key)) painter_.RingForRefusedKey();
}

// ---- Stops ----

// Ctrl+Z or a stop signal: the terminal goes back to the shell, the job
// stops with that signal, and after fg the game takes the terminal over
// again; true then. What was typed after the Ctrl+Z and not yet taken is
// dropped, as the keys typed after a stop go to the shell. Where nothing
// could continue the program the game simply goes on.
bool Terminal::Suspend(int signal) {
  terminal::TakeStopAsked();
  if (closed_ || !CanStop()) return false;
  {
    const SigttouBlocked blocked;
    if (InForeground()) {
      painter_.Present();
      flushinp();
      endwin();
    }
    decoder_.Reset();
    GiveBackTerminal();
  }
  StopGroup(signal);
  AwaitForeground();
  Resume();
  return true;
}

// After a stop: ncurses takes the terminal over again and draws it all.
// What was typed while the terminal was given back was typed for whoever had
// it then: on the controlling terminal the shell has read it, and on another
// one it is dropped, as the shell would have taken it. The modes change with
// SIGTTOU as it comes: where the shell has taken the terminal back since the
// program was last in the foreground, the change stops the program, as it
// stops any program in the background, and is made after fg.
void Terminal::Resume() {
  if (!terminal::ControllingTerminal()) flushinp();
  terminal::NoteHeld();
  if (isendwin() == FALSE) endwin();
  doupdate();
  painter_.ForgetTerminal();
}

}  // namespace

int PlayOnTerminal(GameObserver& observer, std::string_view typedAhead, SidePanel* side,
                   std::optional<CivilDate> daily, const Practice* practice,
                   const std::function<void()>& firstPictureShown) {
  std::set_new_handler(terminal::EndForWantOfMemory);
  Console console;
  std::optional<Terminal> terminal;
  try {
    terminal.emplace(console, firstPictureShown);
  } catch (const std::runtime_error& error) {
    GiveBackTerminal();
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  terminal->ShowBeside(side);
  TypedAhead keys(typedAhead, *terminal);
  console.keys = &keys;
  const int status = practice != nullptr ? RunPractice(console, *practice, observer)
                                         : RunGame(console, ReadSystemClock, observer, daily);
  terminal->Close();
  return status;
}

}  // namespace sleuth
