// The leapers' fits: once the three line pieces stand, the ways the king and
// the knight can complete every asked count. A leaper off the lines into the
// asked squares changes no line piece's attacks, so for those the counts are
// a sum: the king's and the knight's squares are grouped by the asked squares
// they attack, and for each group of the king the one group of the knight
// that completes every asked count is looked up. The few leapers standing on
// a line into an asked square, which cut it, are placed one by one, each
// judged by the shortfall it leaves.
#pragma once

#include <array>
#include <vector>

#include "deduction/walk_parts.h"

namespace sleuth::deduction::walk {

// A leaper's squares by the asked squares it attacks from them: the few
// distinct sets in a small open hash.
class ByAttacked {
 public:
  struct Group {
    Bitboard attacked = 0;
    Bitboard squares = 0;
  };

  ByAttacked() { slots_.fill(-1); }

  void Insert(Bitboard attacked, SquareIndex square);
  Bitboard Find(Bitboard attacked) const;
  const std::vector<Group>& groups() const { return groups_; }

 private:
  static constexpr unsigned kSlots = 256;

  // The slot of `attacked`, or of the empty one where it would go.
  unsigned SlotOf(Bitboard attacked) const;

  std::array<int, kSlots> slots_{};
  std::vector<Group> groups_;
};

// What the leapers still have to make of each asked square: `by[kLevel + d]`
// holds the squares whose count is short by d, d from -2 (one too many for
// each of two cut lines) to 2 (one for each leaper's attack).
constexpr unsigned kLevel = 2;
struct Residue {
  std::array<Bitboard, 2 * kLevel + 1> by{};
};

class LeaperFits {
 public:
  explicit LeaperFits(const Knowledge& knowledge);

  // Adds to `fits` the ways the leapers complete the line pieces' `lines`:
  // both off the cut lines, then a king on one, then a knight on one.
  void Gather(const LinePieces& lines, std::vector<Fit>& fits) const;

 private:
  Residue ResidueOf(const Planes& sums) const;
  // The asked squares whose lines a piece on `square` cuts.
  Bitboard LostBy(const LinePieces& lines, SquareIndex square) const;
  void GatherPlain(const Residue& residue, Bitboard plain, std::vector<Fit>& fits) const;
  void GatherCutByKing(const LinePieces& lines, const Residue& residue, SquareIndex king,
                       Bitboard plain, Bitboard knightsCutting, std::vector<Fit>& fits) const;
  void GatherCutByKnight(const LinePieces& lines, const Residue& residue, SquareIndex knight,
                         Bitboard plain, std::vector<Fit>& fits) const;

  const MoveTables& moves_;
  Bitboard asked_ = 0;
  Bitboard kingDomain_ = 0;
  Bitboard knightDomain_ = 0;
  // The line pieces' sums that leave each asked square short by -2..2, and
  // the squares where such a sum can be.
  std::array<Planes, 2 * kLevel + 1> shortBy_{};
  std::array<Bitboard, 2 * kLevel + 1> shortByValid_{};
  ByAttacked kings_;
  ByAttacked knights_;
};

}  // namespace sleuth::deduction::walk
