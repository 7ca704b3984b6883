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

// The definitions the walk calls for every arrangement of the line pieces,
// here so that it can take them inline.

// The squares short by 0 and by 1 once a leaper that cuts the lines into
// `lost` and attacks `attacked` stands, from those short by -2..2 before it:
// a square rises by one where it loses a line and falls by one where it is
// attacked.
struct Shifted {
  Bitboard over = 0;  // short by -1: one line too many still to be cut
  Bitboard none = 0;
  Bitboard one = 0;
};

inline Shifted Shift(const Residue& before, Bitboard lost, Bitboard attacked) {
  const Bitboard level = ~(lost ^ attacked);
  const Bitboard rise = lost & ~attacked;
  const Bitboard fall = attacked & ~lost;
  const auto& by = before.by;
  return {(by[kLevel - 2] & rise) | (by[kLevel - 1] & level) | (by[kLevel] & fall),
          (by[kLevel - 1] & rise) | (by[kLevel] & level) | (by[kLevel + 1] & fall),
          (by[kLevel] & rise) | (by[kLevel + 1] & level) | (by[kLevel + 2] & fall)};
}

inline Bitboard ByAttacked::Find(Bitboard attacked) const {
  const int slot = slots_[SlotOf(attacked)];
  return slot < 0 ? 0 : Entry(groups_, slot).squares;
}

inline unsigned ByAttacked::SlotOf(Bitboard attacked) const {
  auto slot = static_cast<unsigned>((attacked * 0x9E3779B97F4A7C15ULL) >> 56);
  while (slots_[slot] >= 0 && Entry(groups_, slots_[slot]).attacked != attacked)
    slot = (slot + 1) % kSlots;
  return slot;
}

inline Residue LeaperFits::ResidueOf(const Planes& sums) const {
  Residue residue;
  for (unsigned at = 0; at < residue.by.size(); ++at)
    residue.by[at] = Same(sums, shortBy_[at]) & shortByValid_[at];
  return residue;
}

inline Bitboard LeaperFits::LostBy(const LinePieces& lines, SquareIndex square) const {
  Bitboard lost = 0;
  for (unsigned slot = 0; slot < kLines; ++slot)
    lost |= lines.attacks[slot] & moves_.behind[lines.square[slot]][square];
  return lost & asked_;
}

inline void LeaperFits::Gather(const LinePieces& lines, std::vector<Fit>& fits) const {
  Bitboard cutting = 0;  // where a leaper would cut a line into an asked square
  Planes sums;
  for (unsigned slot = 0; slot < kLines; ++slot) {
    Add(sums, lines.attacks[slot] & asked_);
    cutting |= CutsInto(moves_, lines, slot, asked_);
  }
  const Residue residue = ResidueOf(sums);
  const Bitboard plain = ~(cutting | lines.occupied);
  GatherPlain(residue, plain, fits);
  const Bitboard knights = cutting & knightDomain_;
  for (const SquareIndex king : SquaresOf(cutting & kingDomain_))
    GatherCutByKing(lines, residue, king, plain, knights, fits);
  for (const SquareIndex knight : SquaresOf(knights))
    GatherCutByKnight(lines, residue, knight, plain, fits);
}

// Both leapers off the cut lines: the king's groups each with the one group
// of the knight that makes up every asked count.
inline void LeaperFits::GatherPlain(const Residue& residue, Bitboard plain,
                                    std::vector<Fit>& fits) const {
  const Bitboard none = residue.by[kLevel];
  const Bitboard one = residue.by[kLevel + 1];
  const Bitboard two = residue.by[kLevel + 2];
  if ((none | one | two) != asked_) return;
  for (const ByAttacked::Group& group : kings_.groups()) {
    if ((group.attacked & none) != 0 || (two & ~group.attacked) != 0) continue;
    const Bitboard kings = group.squares & plain;
    if (kings == 0) continue;
    const Bitboard knights = knights_.Find(two | (one & ~group.attacked)) & plain;
    if (knights == 0 || (kings == knights && CountOf(kings) == 1)) continue;
    fits.push_back({kings, knights, kUnplaced, kUnplaced});
  }
}

// The king on a cut line, the knight off them; then both on cut lines.
// Where a knight stands on a line into a square it cannot attack that
// square, so a knight takes one off a square (a line it cuts, not cut by the
// king already) or adds one (a square it attacks) or does nothing.
inline void LeaperFits::GatherCutByKing(const LinePieces& lines, const Residue& residue,
                                        SquareIndex king, Bitboard plain, Bitboard knightsCutting,
                                        std::vector<Fit>& fits) const {
  const Shifted left = Shift(residue, LostBy(lines, king), moves_.king[king] & asked_);
  if ((left.over | left.none | left.one) != asked_) return;
  const Bitboard knights = knights_.Find(left.one);
  if (knights == 0) return;
  if (left.over == 0 && (knights & plain) != 0)
    fits.push_back({BitOf(king), knights & plain, king, kUnplaced});
  const Bitboard cutters = knights & knightsCutting & ~BitOf(king);
  if (cutters == 0) return;
  const LinePieces cut = CutBy(moves_, lines, king);
  for (const SquareIndex knight : SquaresOf(cutters)) {
    if (LostBy(cut, knight) == left.over)
      fits.push_back({BitOf(king), BitOf(knight), king, knight});
  }
}

// The knight on a cut line, the king off them.
inline void LeaperFits::GatherCutByKnight(const LinePieces& lines, const Residue& residue,
                                          SquareIndex knight, Bitboard plain,
                                          std::vector<Fit>& fits) const {
  const Shifted left = Shift(residue, LostBy(lines, knight), moves_.knight[knight] & asked_);
  if (left.over != 0 || (left.none | left.one) != asked_) return;
  const Bitboard kings = kings_.Find(left.one) & plain;
  if (kings != 0) fits.push_back({kings, BitOf(knight), kUnplaced, knight});
}

}  // namespace sleuth::deduction::walk
