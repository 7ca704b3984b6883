// How many of the five pieces attack each square of the board.
#pragma once

#include "chess/chess.h"

namespace sleuth {

// Adds to each square of `attackCount` the number of pieces that attack it.
// Rook, bishop and queen lines stop at the first occupied square, which they
// count; knight jumps and king steps are never blocked; a piece never attacks
// its own square.
void CountAttacks(NumberGrid& attackCount, const PieceTable& piecePos, const TextGrid& occupant);

}  // namespace sleuth
