/*
 * Keeps what is known of a board as bit sets and small arrays, and tests arrangements against it.
 * Learning only records facts; what they imply for the other pieces is worked out afresh at each
 * query, so facts may arrive in any order. The fit test first checks each piece against its
 * domain, then recounts attacks and compares them on the asked squares.
 */
#include "deduction/knowledge.h"

#include <algorithm>

namespace sleuth::deduction {

Knowledge HiddenStart() {
  return Knowledge{};
}

Knowledge MarkedStart(Bitboard occupied) {
  Knowledge knowledge;
  knowledge.marksShown = true;
  knowledge.marked = occupied;
  return knowledge;
}

void LearnCount(Knowledge& knowledge, int square, int count) {
  // The bit tells an answer of 0 from a square not yet asked, as both leave 0 in count.
  knowledge.asked |= BitOf(square);
  knowledge.count[static_cast<unsigned>(square)] = count;
}

void LearnPlacement(Knowledge& knowledge, int piece, int square, bool stands) {
  const auto index = static_cast<unsigned>(piece);
  if (stands) {
    knowledge.found[index] = square;
  } else {
    knowledge.missed[index] |= BitOf(square);
  }
}

Bitboard DomainOf(const Knowledge& knowledge, int piece) {
  const auto index = static_cast<unsigned>(piece);
  if (knowledge.found[index] != kNoSquare) return BitOf(knowledge.found[index]);
  // Misses, marks and finds only narrow the set: with five marks, two other pieces found on them
  // and one miss on a third, two squares remain.
  Bitboard domain = ~knowledge.missed[index];
  if (knowledge.marksShown) domain &= knowledge.marked;
  for (int other = 0; other < kPieceKinds; ++other) {
    const int square = knowledge.found[static_cast<unsigned>(other)];
    if (other != piece && square != kNoSquare) domain &= ~BitOf(square);
  }
  return domain;
}

int FoundCount(const Knowledge& knowledge) {
  return static_cast<int>(std::count_if(knowledge.found.begin(), knowledge.found.end(),
                                        [](int square) { return square != kNoSquare; }));
}

std::array<int, kSquareCount> AttackCounts(const Arrangement& pieces) {
  const MoveTables& moves = Moves();
  // Occupancy must be complete before the first AttacksOf call, which takes all five pieces into
  // account.
  Bitboard occupied = 0;
  // cppcheck-suppress useStlAlgorithm
  for (const int square : pieces) occupied |= BitOf(square);
  std::array<int, kSquareCount> counts{};
  for (int piece = 0; piece < kPieceKinds; ++piece) {
    Bitboard attacks = AttacksOf(moves, piece, pieces[static_cast<unsigned>(piece)], occupied);
    // Each step clears the lowest set bit: 1100, 1000, 0.
    for (; attacks != 0; attacks &= attacks - 1)
      counts[static_cast<unsigned>(FirstOf(attacks))] += 1;
  }
  return counts;
}

bool Fits(const Knowledge& knowledge, const Arrangement& pieces) {
  Bitboard occupied = 0;
  for (int piece = 0; piece < kPieceKinds; ++piece) {
    const int square = pieces[static_cast<unsigned>(piece)];
    // Domains exclude only found pieces' squares, so two unfound pieces could still share one;
    // occupied catches that.
    if (!Has(DomainOf(knowledge, piece), square) || Has(occupied, square)) return false;
    occupied |= BitOf(square);
  }
  const std::array<int, kSquareCount> counts = AttackCounts(pieces);
  for (Bitboard asked = knowledge.asked; asked != 0; asked &= asked - 1) {
    const auto square = static_cast<unsigned>(FirstOf(asked));
    if (counts[square] != knowledge.count[square]) return false;
  }
  return true;
}

}  // namespace sleuth::deduction
