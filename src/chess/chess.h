// The chess vocabulary the board drawing, the attack counting and the game
// share: squares, the 8x8 grids addressed by them, and the pieces.
#pragma once

#include <array>
#include <cstddef>

#include "console/console.h"

namespace sleuth {

// A square of the board: row 0..7 runs from rank 8 at the top down to rank 1,
// column 0..7 from file A to file H. Like every number of the game state both
// are single-precision floats holding whole numbers.
struct Square {
  float row = 0;
  float column = 0;
};

constexpr int kBoardSize = 8;

template <typename T>
using Grid = std::array<std::array<T, kBoardSize>, kBoardSize>;
using TextGrid = Grid<Text>;
using NumberGrid = Grid<float>;

// Whether a place (a square, or any row and column pair) lies on the board.
template <typename Place>
constexpr bool OnBoard(const Place& place) {
  return place.row >= 0 && place.row < kBoardSize && place.column >= 0 && place.column < kBoardSize;
}

// The entry of a grid for a square, or for any place with a whole-number
// row and column on the board.
template <typename T, typename Place>
T& At(Grid<T>& grid, const Place& place) {
  return grid[static_cast<std::size_t>(place.row)][static_cast<std::size_t>(place.column)];
}
template <typename T, typename Place>
const T& At(const Grid<T>& grid, const Place& place) {
  return grid[static_cast<std::size_t>(place.row)][static_cast<std::size_t>(place.column)];
}

// Piece numbers 1 to 5, in the order of their letters in the item list.
enum Piece { kRook = 1, kKnight = 2, kBishop = 3, kQueen = 4, kKing = 5 };
constexpr int kPieceCount = 5;
// Entries 1..5 hold the squares of pieces 1..5; entry 0 is not used.
using PieceTable = std::array<Square, kPieceCount + 1>;

// The text of an empty square in `Occupant`.
inline const Text kEmptySquare = "+";

}  // namespace sleuth
