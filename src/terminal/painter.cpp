#include "terminal/painter.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "screen/codepage437.h"
#include "terminal/give_back.h"
#include "terminal_codec/glyphs.h"
#include "terminal_codec/palette.h"

namespace sleuth::terminal {
namespace {

// The shell's prompt comes below the last row that shows something.
void NoteLeaveRowBelow(int rowsUsed) {
  const int bottom = std::min(LINES, kScreenRows) - 1;
  NoteLeaveRow(std::min(rowsUsed, bottom), rowsUsed > bottom);
}

}  // namespace

bool Playable() {
  return COLS >= kScreenColumns && LINES >= kLeastRows;
}

Painter::Painter(Console& console, const TakenOver& terminal)
    : console_(console),
      unicode_(terminal.unicode),
      depth_(terminal.depth),
      underlineShape_(terminal.shapes.underline),
      blockShape_(terminal.shapes.block),
      bellsSounded_(console.bellsRung) {}

void Painter::ForgetTerminal() {
  cursorLook_ = CursorLook::kUnknown;
  shownValid_ = false;
}

void Painter::Present() {
  if (Playable()) {
    PresentScreen();
  } else {
    PresentNotice();
    SoundBells();
  }
}

void Painter::PresentScreen() {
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

void Painter::PresentNotice() {
  if (!noticeShown_ || noticeSize_ != std::pair{COLS, LINES}) {
    erase();
    clearok(curscr, TRUE);
    std::array<char, 80> line{};
    std::snprintf(line.data(), line.size(), "Sleuth needs a terminal of %d x %d or more;",
                  kScreenColumns, kLeastRows);
    mvaddnstr(0, 0, line.data(), COLS);
    std::snprintf(line.data(), line.size(), "this one is %d x %d.", COLS, LINES);
    mvaddnstr(1, 0, line.data(), COLS);
    // What the player may do meanwhile: the game waits for the size.
    mvaddnstr(2, 0, "Make it larger, or press Ctrl+C to leave.", COLS);
    noticeShown_ = true;
    noticeSize_ = {COLS, LINES};
    shownValid_ = false;
    NoteLeaveRowBelow(3);
  }
  ShowCursor(CursorLook::kHidden);
  wnoutrefresh(stdscr);
  doupdate();
}

Painter::DrawnCells Painter::DrawChangedCells(int cursorRow) {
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
  NoteLeaveRowBelow(rowsUsed);
  return drawn;
}

void Painter::DrawCell(int row, int column, Cell cell) {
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
short Painter::PairOf(const CellLook& look) {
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
void Painter::SoundBells() {
  if (bellsSounded_ == console_.bellsRung && !refusedBell_) return;
  bellsSounded_ = console_.bellsRung;
  refusedBell_ = false;
  beep();
}

// Sends only what differs from the look shown: the visibility through
// curs_set, which sends nothing when ncurses has it already, and the shape
// when it is another than the one last sent. A shape is written past ncurses
// only after an update, when ncurses has sent all it holds.
void Painter::ShowCursor(CursorLook look) {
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

}  // namespace sleuth::terminal
