// Taking the terminal over with ncurses: the locale for the glyphs, room
// for ncurses' screens, its start in the game's modes with everything that
// gives the terminal back prepared first, and the terminal's keys bound to
// the console's.
#pragma once

#include <curses.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "terminal/capabilities.h"
#include "terminal_codec/palette.h"

namespace sleuth::terminal {

// The smallest terminal the game plays on: row 25 holds only the key legend.
constexpr int kLeastRows = kWindowRows;

struct Size {
  int rows = 0;
  int columns = 0;
};

// The size the terminal reports; 0 x 0 where it reports none.
Size ReportedSize();
// Whether there is room for ncurses on a terminal of this size: it does not
// always survive an allocation that fails on the way, so the program makes
// sure of the room before it starts and before each resize.
bool RoomFor(Size size);
// The size ncurses is told after a resize: the game draws on 80 x 25 cells
// at most, and a terminal far larger than that only costs memory.
Size SizeToDrive(Size reported);

// The keys of the description and the sequences the decoder knows whatever
// the description says, bound with define_key to codes of the program's own.
class OwnKeys {
 public:
  void Bind();
  // The console's key for a code getch gave, where the code is one of these.
  std::optional<Key> KeyOf(int code) const;

 private:
  void BindKey(const std::string& sequence, Key key);

  // The keys bound, by their code less the first code.
  std::vector<Key> keys_;
};

// ncurses running on the terminal of standard input and output, in the
// game's modes.
struct TakenOver {
  SCREEN* screen = nullptr;
  // The locale is UTF-8: the glyphs are written as they are.
  bool unicode = false;
  ColourDepth depth = ColourDepth::kNone;
  CursorShapes shapes;
  OwnKeys keys;
};

// Takes the terminal over; the alternate screen that starting ncurses enters
// is left again at once. Throws std::runtime_error with the line to show
// where the terminal cannot be driven, and ends the program where there is
// no memory for ncurses.
TakenOver TakeOver();

}  // namespace sleuth::terminal
