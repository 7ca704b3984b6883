/*
 * Builds the knight, king and line masks for each square of an empty board, walking outward from
 * it in each direction until the board ends.
 */
#include "deduction/bitboard.h"

#include "chess/chess.h"

namespace sleuth::deduction {
namespace {

struct Jump {
  int row;
  int column;
};
constexpr std::array<Jump, 8> kKnightJumps{
    {{-1, +2}, {+1, +2}, {-2, +1}, {+2, +1}, {-2, -1}, {+2, -1}, {-1, -2}, {+1, -2}}};

// Needs coordinates already on the board: row 0, column 8 would give 8, the index of row 1, column
// 0.
constexpr int IndexOf(int row, int column) {
  return row * kBoardSize + column;
}

MoveTables BuildMoves() {
  MoveTables moves;
  for (SquareIndex at = 0; at < kSquareCount; ++at) {
    const int row = static_cast<int>(at) / kBoardSize;
    const int column = static_cast<int>(at) % kBoardSize;
    for (const Jump& jump : kKnightJumps) {
      if (OnBoard(Square{row + jump.row, column + jump.column}))
        moves.knight[at] |= BitOf(IndexOf(row + jump.row, column + jump.column));
    }
    for (unsigned direction = 0; direction < kDirections.size(); ++direction) {
      const Direction step = kDirections[direction];
      if (OnBoard(Square{row + step.row, column + step.column}))
        moves.king[at] |= BitOf(IndexOf(row + step.row, column + step.column));
      Bitboard passed = 0;
      for (Square target{row + step.row, column + step.column}; OnBoard(target);
           target = {target.row + step.row, target.column + step.column}) {
        const auto index = static_cast<SquareIndex>(IndexOf(target.row, target.column));
        // Stored before the target joins `passed`, which keeps the target out: diagonally down
        // from 0, between[0][27] holds 9 and 18.
        moves.between[at][index] = passed;
        passed |= BitOf(index);
      }
      // A second pass, since it needs the whole ray: behind[0][27] is 36, 45, 54 and 63.
      for (const SquareIndex target : SquaresOf(passed))
        moves.behind[at][target] = passed & ~moves.between[at][target] & ~BitOf(target);
      moves.lines[at] |= passed;
      (direction < kStraightFirst ? moves.diagonals : moves.straights)[at] |= passed;
    }
  }
  return moves;
}

}  // namespace

// The tables are built on the first call and shared by later ones.
const MoveTables& Moves() {
  static const MoveTables moves = BuildMoves();
  return moves;
}

}  // namespace sleuth::deduction
