// The one record of all game state, and the item list beside it.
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

struct GameState {
  // "+" on an empty square, else the letter of the piece on it.
  TextGrid Occupant;
  // How many of the five pieces attack each square.
  NumberGrid AttackCount{};
  // What the cell of an occupied square shows.
  TextGrid CellText;
  // The square of each piece.
  PieceTable PiecePos{};
  // Code 0xEA while the pieces are shown, empty while they are hidden.
  Text PieceMarker;
  // 0 with the pieces shown, 1 hidden: correct placements to solve beyond 4.
  float ExtraFind = 0;
  // Questions of the set so far, plus 20 for each board given up.
  float RoundTotal = 0;
  // The board being played, 1..5.
  float BoardNumber = 0;
  // Questions asked and correct placements on the current board.
  float QuestionCount = 0;
  float FoundCount = 0;
  // The game-number reply's value: 0 for a clock-seeded set.
  float GameNumber = 0;
  // The set's name on screen: the reply as read, or " (Random)".
  Text GameText;
  // The latest reply to a prompt or the latest key read.
  Text Reply;
  // The letter of the piece being placed, and the reply naming its square.
  Text PieceLetter;
  Text PositionReply;
  // Constant texts of the status column.
  Text SetLabel;
  Text BoardLabel;
  Text QuestionLabel;
  Text BlankField;
  // Colour settings.
  float DarkColour = 0;
  float LightColour = 0;
  float TextColour = 0;
  float CellColour = 0;
};

// The fixed list of 21 one-character texts and its read cursor: the rank
// labels, the file labels and the piece letters, read in that order.
struct ItemList {
  int next = 0;  // index of the entry the next read returns
};

}  // namespace sleuth
