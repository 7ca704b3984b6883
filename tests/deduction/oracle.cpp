/*
 * Turns square indices into the game's squares, counts attacks there, and flattens the grid back
 * to index order.
 */
#include "oracle.h"

#include <cstddef>

#include "attacks/attacks.h"

namespace sleuth::deduction::testing {

std::array<int, kSquareCount> GameCounts(const Arrangement& pieces) {
  PieceSquares squares{};
  // Position alone tells CountAttacks which piece stands where, so the order must be kept.
  for (std::size_t piece = 0; piece < squares.size(); ++piece)
    squares[piece] = SquareOf(pieces[piece]);
  const Grid<int> counts = CountAttacks(squares);
  std::array<int, kSquareCount> bySquare{};
  for (int square = 0; square < kSquareCount; ++square)
    bySquare[static_cast<std::size_t>(square)] = At(counts, SquareOf(square));
  return bySquare;
}

Bitboard OccupiedBy(const Arrangement& pieces) {
  // A square listed twice sets one bit, so only distinct squares give five.
  Bitboard occupied = 0;
  // cppcheck-suppress useStlAlgorithm
  for (const int square : pieces) occupied |= BitOf(square);
  return occupied;
}

}  // namespace sleuth::deduction::testing
