// Shows the console on a real terminal with ncursesw and reads its keyboard.
// This and the files beside it (capabilities: what the terminal's
// description gives; give_back: the signals and the way out) are the only
// code of the program that touches the terminal.
#include "terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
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
#include <utility>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "random/random.h"
#include "screen/codepage437.h"
#include "terminal/capabilities.h"
#include "terminal/command_line.h"
#include "terminal/give_back.h"
#include "terminal_codec/glyphs.h"
#include "terminal_codec/key_decoder.h"
#include "terminal_codec/key_queue.h"
#include "terminal_codec/palette.h"

namespace sleuth {
namespace {

using terminal::CanStop;
using terminal::Capability;
using terminal::GiveBackTerminal;
using terminal::InForeground;
using terminal::Padded;
using terminal::SigttouBlocked;
using terminal::StopGroup;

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

struct Size {
  int rows = 0;
  int columns = 0;
};

// The size the terminal reports; 0 x 0 where it reports none.
Size ReportedSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_row, size.ws_col};
}

// Whether there is room for ncurses on a terminal of this size: it does not
// always survive an allocation that fails on the way, so the program makes
// sure of the room before it starts and before each resize.
bool RoomFor(Size size) {
  const std::size_t cells = std::size_t{static_cast<unsigned>(std::max(size.rows, kScreenRows))} *
                            static_cast<unsigned>(std::max(size.columns, kScreenColumns));
  void* probe = std::malloc(kStartMemory + cells * kStartMemoryPerCell);  // NOLINT: a probe
  const bool room = probe != nullptr;
  std::free(probe);  // NOLINT
  return room;
}

// The size ncurses is told after a resize: the game draws on 80 x 25 cells
// at most, and a terminal far larger than that only costs memory.
Size SizeToDrive(Size reported) {
  return {std::clamp(reported.rows, 1, kLargestSide),
          std::clamp(reported.columns, 1, kLargestSide)};
}

// Starting ncurses has queued smcup: it is sent with a first, empty update,
// and left again at once.
void LeaveAlternateScreen(const std::string& leave) {
  doupdate();
  terminal::WriteOut(leave.data(), leave.size());
  terminal::NoteAlternateLeft();
  clearok(curscr, TRUE);
}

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

// The shell's prompt comes below the last row that shows something.
void NoteLeaveRow(int rowsUsed) {
  const int bottom = std::min(LINES, kScreenRows) - 1;
  terminal::NoteLeaveRow(std::min(rowsUsed, bottom), rowsUsed > bottom);
}

bool Playable() {
  return COLS >= kScreenColumns && LINES >= kLeastRows;
}

// On taking the terminal over again, the modes it has now are the ones to
// give back (the user may have changed them at the shell), unless they are
// still the game's own; true where they were saved.
bool SaveModesFound() {
  if (!terminal::SaveModesFoundUnlessOwn()) return false;
  def_shell_mode();
  return true;
}

enum class CursorLook { kUnknown, kHidden, kUnderline, kBlock };

// The front end: the console's screen on the terminal, and its keyboard.
class Terminal final : public KeySource {
 public:
  explicit Terminal(Console& console);
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() override { Close(); }

  Key WaitKey() override;
  void DiscardKeys() override;

  // Shows the last picture and gives the terminal back.
  void Close();
  void ShowBeside(SidePanel* side) { side_ = side; }

 private:
  void BindKeys();
  void BindKey(const std::string& sequence, Key key);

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
  SidePanel* side_ = nullptr;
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
  if (!RoomFor(ReportedSize())) terminal::EndForWantOfMemory();
  terminal::SaveShellModes();
  terminal::OpenWakePipe();
  terminal::InstallSignalHandlers();
  unicode_ = UseUtf8Locale();

  // Everything that gives the terminal back is ready before the first byte
  // that changes it goes out.
  terminal::Description description = terminal::ReadDescription();
  underlineShape_ = std::move(description.shapes.underline);
  blockShape_ = std::move(description.shapes.block);
  terminal::PrepareGiveBack(description.reset + description.shapes.own, description.rowMoves);
  terminal::NoteHeld();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) throw std::runtime_error("sleuth: the terminal cannot be set up");
  // smcup is queued, and goes out with the first bytes ncurses sends.
  terminal::NoteAlternateEntered(description.leaveAlternate);
  set_term(screen_);
  terminal::EmptyCapabilities();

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
  terminal::SaveProgramModes();
  LeaveAlternateScreen(description.leaveAlternate);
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
  if (terminal::Held() && InForeground()) {
    Present();
    endwin();
  }
  GiveBackTerminal();
}

// ---- Keys ----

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

// What the signals asked for since the last look: a stop, a continue the
// program did not make itself, a new size.
void Terminal::TakeSignals() {
  if (const int signal = terminal::TakeStopAsked()) Suspend(signal);
  if (terminal::TakeContinued()) TakeTerminalBack();
  if (terminal::TakeResized()) FollowSize();
}

// Continued after a stop it could not see coming (SIGSTOP): the shell may
// have taken the terminal meanwhile and set its own modes. The game takes it
// over again as after its own stop, once it is in the foreground.
void Terminal::TakeTerminalBack() {
  if (closed_) return;
  const SigttouBlocked blocked;
  while (!InForeground() && CanStop()) StopGroup(SIGTTIN);
  terminal::TakeStopAsked();
  terminal::TakeContinued();
  if (!InForeground()) throw ProgramEnd{0};
  // Modes as the game left them: nobody took the terminal, and a picture
  // drawn in full is enough.
  if (!SaveModesFound()) {
    shownValid_ = false;
    return;
  }
  Resume();
}

// A new size is made sure of before ncurses takes it: short of memory the
// program ends as it does at start.
void Terminal::FollowSize() {
  const Size reported = ReportedSize();
  if (reported.rows == 0 || reported.columns == 0) return;
  const Size size = SizeToDrive(reported);
  if (!RoomFor(size)) terminal::EndForWantOfMemory();
  if (resize_term(size.rows, size.columns) != OK) terminal::EndForWantOfMemory();
  shownValid_ = false;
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
        stopped = Suspend(SIGTSTP);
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
  if (!Playable() && key == keys::kCtrlC) throw ProgramEnd{0};
  if (!keys_.Push(key)) refusedBell_ = true;
}

// Ctrl+Z or a stop signal: the terminal goes back to the shell, the job
// stops with that signal, and after fg the game takes the terminal over
// again; true then. What was typed after the Ctrl+Z and not yet taken is
// dropped, as the keys typed after a stop go to the shell. Where nothing
// could continue the program the game simply goes on.
bool Terminal::Suspend(int signal) {
  terminal::TakeStopAsked();
  if (closed_ || !CanStop()) return false;
  const SigttouBlocked blocked;
  if (InForeground()) {
    Present();
    flushinp();
    endwin();
  }
  decoder_.Reset();
  GiveBackTerminal();
  StopGroup(signal);
  // Continued in the background (bg): it waits to be brought to the front,
  // as a program that reads the terminal there does.
  while (!InForeground() && CanStop()) StopGroup(SIGTTIN);
  // A stop signal that came on the way (a Ctrl+Z typed again once the
  // terminal was the shell's) asked for the stop just made, and the continue
  // is the one waited for.
  terminal::TakeStopAsked();
  terminal::TakeContinued();
  if (!InForeground()) throw ProgramEnd{0};
  SaveModesFound();
  Resume();
  return true;
}

// After a stop: ncurses takes the terminal over again and draws it all.
// What was typed while the terminal was given back was typed for whoever had
// it then: on the controlling terminal the shell has read it, and on another
// one it is dropped, as the shell would have taken it.
void Terminal::Resume() {
  if (!terminal::ControllingTerminal()) flushinp();
  terminal::NoteHeld();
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
  const bool redrawn = !shownValid_ || noticeShown_;
  if (redrawn) {
    erase();
    clearok(curscr, TRUE);
    noticeShown_ = false;
  }
  const int cursorRow = console_.row - 1;
  DrawnCells drawn = DrawChangedCells(cursorRow);
  if (side_ != nullptr && side_->Draw(redrawn)) drawn.offRow = true;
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
  const attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.blink ? A_BLINK : A_NORMAL) |
                            (look.dim ? A_DIM : A_NORMAL);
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
      terminal::WriteOut(shape.data(), shape.size());
      shapeSent_ = look;
    }
  } else {
    curs_set(look == CursorLook::kBlock ? 2 : 1);
  }
  cursorLook_ = look;
}

}  // namespace

int PlayOnTerminal(GameObserver& observer, std::string_view typedAhead, SidePanel* side,
                   std::optional<CivilDate> daily, const Practice* practice) {
  std::set_new_handler(terminal::EndForWantOfMemory);
  Console console;
  std::optional<Terminal> terminal;
  try {
    terminal.emplace(console);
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
