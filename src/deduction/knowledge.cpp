/*
 * Keeps what the answers have shown about a board and tests arrangements against it. The two
 * starts differ only in whether the occupied squares are known, and the learning functions then
 * add answers to that state. DomainOf turns placements and marks into the squares open to one
 * piece; Fits checks an arrangement against those domains first, then against the asked counts by
 * working out its attacks afresh.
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
  assert(count >= 0 && count <= kMaxCount);
  knowledge.asked |= BitOf(square);
  Entry(knowledge.count, square) = count;
}

void LearnPlacement(Knowledge& knowledge, int piece, int square, bool stands) {
  if (stands) {
    Entry(knowledge.found, piece) = square;
  } else {
    Entry(knowledge.missed, piece) |= BitOf(square);
  }
}

Bitboard DomainOf(const Knowledge& knowledge, int piece) {
  const int found = Entry(knowledge.found, piece);
  // A found piece keeps its one square whatever its misses say, so a miss recorded for it later
  // changes nothing.
  if (found != kNoSquare) return BitOf(found);
  Bitboard domain = ~Entry(knowledge.missed, piece);
  if (knowledge.marksShown) domain &= knowledge.marked;
  for (int other = 0; other < kPieceKinds; ++other) {
    const int square = Entry(knowledge.found, other);
    // With another piece found on square 12, this piece can no longer stand on 12.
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
  // All pieces must be on the board before attacks are taken, since one standing between cuts a
  // line.
  Bitboard occupied = 0;
  // cppcheck-suppress useStlAlgorithm
  for (const int square : pieces) occupied |= BitOf(square);
  std::array<int, kSquareCount> counts{};
  for (int piece = 0; piece < kPieceKinds; ++piece) {
    for (const SquareIndex square :
         SquaresOf(AttacksOf(moves, piece, Entry(pieces, piece), occupied)))
      counts[square] += 1;
  }
  return counts;
}

bool Fits(const Knowledge& knowledge, const Arrangement& pieces) {
  Bitboard occupied = 0;
  for (int piece = 0; piece < kPieceKinds; ++piece) {
    const int square = Entry(pieces, piece);
    // Domains alone let two unfound pieces share a square; the second test rules that out.
    if (!Has(DomainOf(knowledge, piece), square) || Has(occupied, square)) return false;
    occupied |= BitOf(square);
  }
  const std::array<int, kSquareCount> counts = AttackCounts(pieces);
  Bitboard wrong = 0;  // the asked squares whose count is not the one shown
  for (const SquareIndex square : SquaresOf(knowledge.asked)) {
    if (counts[square] != knowledge.count[square]) wrong |= BitOf(square);
  }
  return wrong == 0;
}

}  // namespace sleuth::deduction
