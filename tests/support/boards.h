// Boards worked out apart from the game: where the pieces of a game number
// stand, and the counts of the first board of game 1.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "chess/chess.h"
#include "random/random.h"

namespace sleuth::support {

// The squares of the rook, knight, bishop, queen and king, as typed ("A2").
using SquareNames = std::array<std::string, kPieceCount>;

// Five pieces placed as the game does: row then column, both drawn again
// while the square is taken.
struct Placement {
  SquareNames squares;
  int draws = 0;  // numbers taken from the generator
};
Placement PlaceBoard(RandomState& random);

// The five boards of a set seeded with a game number.
std::vector<Placement> PlaySet(RandomState& random, double gameNumber);

// The squares of a board's pieces in piece order, one blank between them.
std::string Joined(const SquareNames& squares);

// How many pieces attack each square, drawn as the board is seen: rank 8 at
// the top, files A to H from left to right.
using CountPicture = std::array<std::string, kBoardSize>;

// The counts of the first board of game 1, before any question: rook A2,
// knight H4, bishop A8, queen C2, king F8.
extern const CountPicture kWorkedBoardCounts;

}  // namespace sleuth::support
