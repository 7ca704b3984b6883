/*
 * Moves sets of squares and whole states of knowledge by a symmetry of the board, and finds the
 * lowest square that a square can be moved to, so that one case can stand for its whole class.
 */
#include "deduction/symmetry.h"

namespace sleuth::deduction {

Bitboard TransformSet(int symmetry, Bitboard squares) {
  return UnionOver(squares, [symmetry](SquareIndex square) {
    return BitOf(Transform(symmetry, static_cast<int>(square)));
  });
}

Knowledge TransformKnowledge(int symmetry, const Knowledge& knowledge) {
  Knowledge moved = knowledge;
  moved.marked = TransformSet(symmetry, knowledge.marked);
  moved.asked = TransformSet(symmetry, knowledge.asked);
  // Read from `knowledge`, not `moved`, whose counts are being overwritten.
  for (int square = 0; square < kSquareCount; ++square)
    Entry(moved.count, Transform(symmetry, square)) = Entry(knowledge.count, square);
  for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
    moved.missed[piece] = TransformSet(symmetry, knowledge.missed[piece]);
    // kNoSquare is no square to turn; the copy already holds it.
    if (knowledge.found[piece] != kNoSquare)
      moved.found[piece] = Transform(symmetry, knowledge.found[piece]);
  }
  return moved;
}

Canonical CanonicalOf(int square) {
  Canonical best{square, 0};
  for (int symmetry = 1; symmetry < kSymmetries; ++symmetry) {
    const int moved = Transform(symmetry, square);
    // A strict comparison keeps the first symmetry in a tie, so A8 keeps the identity.
    if (moved < best.square) best = {moved, symmetry};
  }
  return best;
}

}  // namespace sleuth::deduction
