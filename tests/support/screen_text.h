// The glyphs of the in-memory screen read back as text, rows and columns
// 1-based as the game counts them.
#pragma once

#include <cstddef>

#include "console/console.h"

namespace sleuth::support {

// The cell at a row and a column.
const Cell& CellAt(const ScreenCells& cells, int row, int column);
// `length` glyphs of a row from a column.
Text TextAt(const Console& console, int row, int column, std::size_t length);
// The whole row, all 80 columns.
Text RowText(const Console& console, int row);
// The row from a column to its end, right blanks removed.
Text RowFrom(const Console& console, int row, int column);

}  // namespace sleuth::support
