// How many of the five pieces attack each square of the board.
#pragma once

#include "chess/chess.h"

namespace sleuth {

// For every square, the number of pieces that attack it. Rook, bishop and
// queen lines stop at the first square a piece stands on, which they count;
// knight jumps and king steps are never blocked; a piece never attacks its
// own square. The pieces stand on five different squares.
Grid<int> CountAttacks(const PieceSquares& pieces);

}  // namespace sleuth
