/*
 * Fills the move tables by walking outwards from every square in each direction, then hands the
 * same tables to all callers, who can cut a line at its blockers without stepping along it.
 */
#include "deduction/bitboard.h"

namespace sleuth::deduction {
namespace {

// Row and column are tested apart because an index alone would wrap: one step right of square 7
// gives 8, on the next row.
constexpr bool OnBoard(int row, int column) {
  return row >= 0 && row < 8 && column >= 0 && column < 8;
}

struct Jump {
  int row;
  int column;
};
constexpr std::array<Jump, 8> kKnightJumps{
    {{-1, +2}, {+1, +2}, {-2, +1}, {+2, +1}, {-2, -1}, {+2, -1}, {-1, -2}, {+1, -2}}};

MoveTables BuildMoves() {
  MoveTables moves;
  for (int square = 0; square < kSquareCount; ++square) {
    const int row = square / 8;
    const int column = square % 8;
    const auto at = static_cast<unsigned>(square);
    for (const Jump& jump : kKnightJumps) {
      if (OnBoard(row + jump.row, column + jump.column))
        moves.knight[at] |= BitOf((row + jump.row) * 8 + column + jump.column);
    }
    for (unsigned direction = 0; direction < kDirections.size(); ++direction) {
      const Direction step = kDirections[direction];
      if (OnBoard(row + step.row, column + step.column))
        moves.king[at] |= BitOf((row + step.row) * 8 + column + step.column);
      Bitboard passed = 0;
      for (int r = row + step.row, c = column + step.column; OnBoard(r, c);
           r += step.row, c += step.column) {
        const int target = r * 8 + c;
        moves.between[at][static_cast<unsigned>(target)] = passed;
        passed |= BitOf(target);
      }
      // A second pass, as what lies behind a square is known only once the walk has reached the
      // edge. From 0 along the diagonal, square 18 has 9 between and 27, 36, 45, 54 and 63 behind.
      for (Bitboard seen = passed; seen != 0; seen &= seen - 1) {
        const auto target = static_cast<unsigned>(FirstOf(seen));
        moves.behind[at][target] =
            passed & ~moves.between[at][target] & ~BitOf(static_cast<int>(target));
      }
      moves.ray[direction][at] = passed;
      moves.lines[at] |= passed;
      (direction < kStraightFirst ? moves.diagonals : moves.straights)[at] |= passed;
    }
  }
  return moves;
}

}  // namespace

const MoveTables& Moves() {
  // Built on the first call, once even if several threads ask together.
  static const MoveTables moves = BuildMoves();
  return moves;
}

}  // namespace sleuth::deduction
