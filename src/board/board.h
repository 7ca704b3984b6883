// The board on the screen: the framed chequer with its labels and banner,
// the shade of each square, and the one way a text goes into a square's cell.
#pragma once

#include "chess/chess.h"
#include "console/console.h"

namespace sleuth {

// Clears the screen and draws the empty board, its labels and the banner.
// Leaves foreground 8 in force and the cursor at row 20, column 45.
void DrawBoard(Console& console);

// 1 for a light square (row + column even; A8 is light), 0 for a dark one.
int SquareShade(const Square& square);

// Screen position of the cell of a square: the middle of its five columns.
int CellRow(int row);
int CellColumn(int column);

// The colours of a cell text: its own, and the two shades it stands on.
struct CellColours {
  int text = 0;
  int light = 0;
  int dark = 0;
};

// Writes `text` into the cell of the square, in the cell colour on the
// square's own shade, and ends the line.
void WriteCell(Console& console, const CellColours& colours, const Square& square,
               const Text& text);

}  // namespace sleuth
