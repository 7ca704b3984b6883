#include "oracle.h"

#include <cstddef>

#include "attacks/attacks.h"

namespace sleuth::deduction::testing {

std::array<int, kSquareCount> GameCounts(const Arrangement& pieces) {
  const std::array<Text, kPieces> letters = {"R", "N", "B", "Q", "K"};
  PieceTable piecePos{};
  TextGrid occupant;
  for (auto& row : occupant) row.fill(kEmptySquare);
  for (std::size_t piece = 0; piece < kPieces; ++piece) {
    const Square square{static_cast<float>(pieces[piece] / 8), static_cast<float>(pieces[piece] % 8)};
    piecePos[piece + 1] = square;
    At(occupant, square) = letters[piece];
  }
  NumberGrid attackCount{};
  CountAttacks(attackCount, piecePos, occupant);
  std::array<int, kSquareCount> counts{};
  for (std::size_t square = 0; square < counts.size(); ++square)
    counts[square] = static_cast<int>(attackCount[square / 8][square % 8]);
  return counts;
}

Arrangement RandomArrangement(std::mt19937& random) {
  std::uniform_int_distribution<int> squares(0, kSquareCount - 1);
  Arrangement pieces{};
  Bitboard taken = 0;
  for (int& square : pieces) {
    do {
      square = squares(random);
    } while (Has(taken, square));
    taken |= BitOf(square);
  }
  return pieces;
}

}  // namespace sleuth::deduction::testing
