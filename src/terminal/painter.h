// The console's screen drawn on the terminal through ncurses: the cells that
// changed since the last picture, the cursor's look, the bells, the panel
// beside, and the notice on a terminal too small to play on.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "console/console.h"
#include "terminal/take_over.h"
#include "terminal/terminal.h"

namespace sleuth::terminal {

// Whether the terminal is large enough to play on.
bool Playable();

class Painter {
 public:
  Painter(Console& console, const TakenOver& terminal);

  void ShowBeside(SidePanel* side) { side_ = side; }
  // Shows the console as it stands, or the notice where the terminal is too
  // small.
  void Present();
  // The next picture draws everything: the terminal was cleared or resized.
  void DrawAllNext() { shownValid_ = false; }
  // After a stop: the cursor's look on the terminal is unknown, and the
  // next picture draws everything.
  void ForgetTerminal();
  // A key was refused since the last picture: it rings the bell with it.
  void RingForRefusedKey() { refusedBell_ = true; }

 private:
  enum class CursorLook { kUnknown, kHidden, kUnderline, kBlock };
  // What a draw of the changed cells touched.
  struct DrawnCells {
    bool any = false;
    // A changed cell lies on another row than the one given.
    bool offRow = false;
  };

  void PresentScreen();
  void PresentNotice();
  DrawnCells DrawChangedCells(int cursorRow);
  void DrawCell(int row, int column, Cell cell);
  short PairOf(const CellLook& look);
  void SoundBells();
  void ShowCursor(CursorLook look);

  Console& console_;
  SidePanel* side_ = nullptr;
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

}  // namespace sleuth::terminal
