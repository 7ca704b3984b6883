// The leapers' fits: once the three line pieces stand, the ways the king and
// the knight can complete every asked count. A leaper off the lines into the
// asked squares changes no line piece's attacks, so for those the counts are
// a sum: the king's and the knight's squares are grouped by the asked squares
// they attack, and for each group of the king the one group of the knight
// that completes every asked count is looked up. The few leapers standing on
// a line into an asked square, which cut it, are judged one by one by the
// shortfall they leave; those that leave the other leaper the same squares
// to attack join its group, so that a fit holds many of them at once.
#pragma once

#include <array>
#include <functional>
#include <numeric>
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

  // Groups by their index, which a set of squares of a group each (one
  // bit an index) can name: at most one a square.
  static constexpr int kMostGroups = kSquareCount;

  void Insert(Bitboard attacked, SquareIndex square);
  Bitboard Find(Bitboard attacked) const;
  // The index of the group of `attacked`, or -1.
  int IndexOf(Bitboard attacked) const;
  const std::vector<Group>& groups() const { return groups_; }

 private:
  static constexpr unsigned kSlots = 256;

  // The slot of `attacked`, or of the empty one where it would go.
  unsigned SlotOf(Bitboard attacked) const;

  std::array<int, kSlots> slots_{};
  std::array<Bitboard, kSlots>
      keys_{};  // each used slot's attacked squares, read without the group
  std::vector<Group> groups_;
};

// What the leapers still have to make of each asked square: `by[kLevel + d]`
// holds the squares whose count is short by d, d from -2 (one too many for
// each of two cut lines) to 2 (one for each leaper's attack).
constexpr unsigned kLevel = 2;
struct Residue {
  std::array<Bitboard, 2 * kLevel + 1> by{};
};

// The squares of one leaper gathered by the group of the other's squares
// they go with, off the cut lines (`plain`) and on them (`cut`), for each
// group index of `used`.
struct GroupedWith {
  Bitboard used = 0;
  std::array<Bitboard, ByAttacked::kMostGroups> plain;
  std::array<Bitboard, ByAttacked::kMostGroups> cut;

  void Add(int group, Bitboard squares, bool onCutLine) {
    assert(group >= 0 && group < ByAttacked::kMostGroups);
    const auto index = static_cast<SquareIndex>(group);
    if (!Has(used, index)) plain[index] = cut[index] = 0;
    used |= BitOf(index);
    (onCutLine ? cut : plain)[index] |= squares;
  }
};

// The squares on lines into asked squares (`cutting`), and the asked
// squares a leaper on one would cut a line into (one line at most into
// each: two lines into a square through a third run apart), for the cut
// leapers that can still make a fit only.
struct LostMap {
  Bitboard cutting = 0;
  std::array<Bitboard, kSquareCount> lost;
};

class LeaperFits {
 public:
  // `fewestTogether`: the fewest leapers on cut lines in a group that make
  // one fit with it; fewer are placed one by one, which the watched
  // squares' bins take more cheaply than a set where they are many.
  LeaperFits(const Knowledge& knowledge, int fewestTogether);

  // Adds to `fits` the ways the leapers complete the line pieces' `lines`:
  // the king anywhere with the knight off the cut lines, then the king off
  // them with the knight on one, then both on cut lines.
  // `sums`: the line pieces' counts of the asked squares, each within two
  // of its count.
  void Gather(const LinePieces& lines, const Planes& sums, std::vector<Fit>& fits) const;

 private:
  Residue ResidueOf(const Planes& sums) const;
  Bitboard CutsOf(const LinePieces& lines, SquareIndex square) const;
  // The asked squares whose lines a piece on `square` cuts.
  Bitboard LostBy(const LinePieces& lines, SquareIndex square) const;
  void GatherPlain(const Residue& residue, Bitboard plain, GroupedWith& kings) const;
  void GatherCutByKing(const LinePieces& lines, const Residue& residue, SquareIndex king,
                       const LostMap& cuts, Bitboard plain, Bitboard knightsCutting,
                       GroupedWith& kings, std::vector<Fit>& fits) const;
  void GatherCutByKnight(const Residue& residue, SquareIndex knight, Bitboard lost,
                         GroupedWith& knights) const;
  void AddKingsFits(Bitboard plainKings, Bitboard cutKings, Bitboard knights,
                    std::vector<Fit>& fits) const;
  void AddCutKnightsFits(Bitboard kings, Bitboard cutKnights, std::vector<Fit>& fits) const;

  const MoveTables& moves_;
  int fewestTogether_ = 1;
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

// The squares short by -1 and by 1 once a leaper that cuts the lines into
// `lost` and attacks `attacked` stands, from those short by -2..2 before it:
// a square rises by one where it loses a line and falls by one where it is
// attacked. The leaper is one that leaves every square short by -1..1
// (`Gather` keeps no other on a cut line), so that those short by -2 rise
// and those short by 2 fall.
struct Shifted {
  Bitboard over = 0;  // short by -1: one line too many still to be cut
  Bitboard one = 0;
};

inline Shifted Shift(const Residue& before, Bitboard lost, Bitboard attacked) {
  const Bitboard rise = lost & ~attacked;
  const Bitboard fall = attacked & ~lost;
  const auto& by = before.by;
  return {by[kLevel - 2] | (by[kLevel - 1] & ~rise) | (by[kLevel] & fall),
          by[kLevel + 2] | (by[kLevel + 1] & ~fall) | (by[kLevel] & rise)};
}

inline Bitboard ByAttacked::Find(Bitboard attacked) const {
  const int slot = slots_[SlotOf(attacked)];
  return slot < 0 ? 0 : Entry(groups_, slot).squares;
}

inline int ByAttacked::IndexOf(Bitboard attacked) const {
  return slots_[SlotOf(attacked)];
}

inline unsigned ByAttacked::SlotOf(Bitboard attacked) const {
  auto slot = static_cast<unsigned>((attacked * 0x9E3779B97F4A7C15ULL) >> 56);
  while (slots_[slot] >= 0 && keys_[slot] != attacked) slot = (slot + 1) % kSlots;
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

// The squares where a leaper would cut a line into `square`.
inline Bitboard LeaperFits::CutsOf(const LinePieces& lines, SquareIndex square) const {
  Bitboard cutting = 0;
  for (unsigned slot = 0; slot < kLines; ++slot) {
    if (Has(lines.attacks[slot], square)) cutting |= moves_.between[lines.square[slot]][square];
  }
  return cutting;
}

inline void LeaperFits::Gather(const LinePieces& lines, const Planes& sums,
                               std::vector<Fit>& fits) const {
  const Residue residue = ResidueOf(sums);
  assert(std::accumulate(residue.by.begin(), residue.by.end(), Bitboard{0}, std::bit_or<>()) ==
         asked_);
  LostMap cuts;
  for (unsigned slot = 0; slot < kLines; ++slot)
    cuts.cutting |= CutsInto(moves_, lines, slot, asked_);
  const Bitboard plain = ~(cuts.cutting | lines.occupied);
  Bitboard kingsCutting = cuts.cutting & kingDomain_;
  Bitboard knightsCutting = cuts.cutting & knightDomain_;
  // Each leaper on a cut line must leave every square short by -1..1 for
  // the other to make up (where the other cuts a line it cuts too, that
  // square is short of as much or more): one short by two must be attacked
  // by it and lose no line, one short by one must not lose a line unless it
  // is attacked; one with a line too many must not be attacked unless it
  // loses a line, one with two too many must lose one and not be attacked.
  // A knight on a line into a square cannot attack it.
  for (const SquareIndex square : SquaresOf(residue.by[kLevel + 2])) {
    kingsCutting &= moves_.king[square] & ~CutsOf(lines, square);
    knightsCutting &= moves_.knight[square];
  }
  for (const SquareIndex square : SquaresOf(residue.by[kLevel + 1])) {
    const Bitboard cutting = CutsOf(lines, square);
    kingsCutting &= ~cutting | moves_.king[square];
    knightsCutting &= ~cutting;
  }
  // A knight on a cut line with the king off them must leave no line too
  // many: cut one into each square that has one, attack none that has none.
  Bitboard knightsAlone = residue.by[kLevel - 2] == 0 ? ~Bitboard{0} : 0;
  for (const SquareIndex square : SquaresOf(residue.by[kLevel - 1])) {
    const Bitboard cutting = CutsOf(lines, square);
    kingsCutting &= ~moves_.king[square] | cutting;
    knightsCutting &= ~moves_.knight[square];
    knightsAlone &= cutting;
  }
  for (const SquareIndex square : SquaresOf(residue.by[kLevel]))
    // cppcheck-suppress useStlAlgorithm
    knightsAlone &= ~moves_.knight[square];
  for (const SquareIndex square : SquaresOf(residue.by[kLevel - 2])) {
    const Bitboard cutting = CutsOf(lines, square);
    kingsCutting &= cutting & ~moves_.king[square];
    knightsCutting &= cutting;
  }
  // The lines those left would cut, once a square.
  for (const SquareIndex square : SquaresOf(kingsCutting | knightsCutting))
    cuts.lost[square] = LostBy(lines, square);
  // The kings with each group of the knight, off the cut lines.
  GroupedWith kings;
  GatherPlain(residue, plain, kings);
  for (const SquareIndex king : SquaresOf(kingsCutting))
    GatherCutByKing(lines, residue, king, cuts, plain, knightsCutting, kings, fits);
  for (const SquareIndex group : SquaresOf(kings.used))
    AddKingsFits(kings.plain[group], kings.cut[group], knights_.groups()[group].squares & plain,
                 fits);
  // The knights on cut lines with each group of the king, off them.
  GroupedWith knights;
  for (const SquareIndex knight : SquaresOf(knightsCutting & knightsAlone))
    GatherCutByKnight(residue, knight, cuts.lost[knight], knights);
  for (const SquareIndex group : SquaresOf(knights.used)) {
    const Bitboard withThem = kings_.groups()[group].squares & plain;
    if (withThem != 0) AddCutKnightsFits(withThem, knights.cut[group], fits);
  }
}

// The fits of the kings of one group of the knight's, off the cut lines
// and on them, with its `knights` off them: one for them all but where cut
// kings are alone or few.
inline void LeaperFits::AddKingsFits(Bitboard plainKings, Bitboard cutKings, Bitboard knights,
                                     std::vector<Fit>& fits) const {
  if (knights == 0) return;
  if (plainKings == 0 && CountOf(cutKings) < fewestTogether_) {
    for (const SquareIndex king : SquaresOf(cutKings))
      // cppcheck-suppress useStlAlgorithm
      fits.push_back({BitOf(king), knights, king, kUnplaced});
    return;
  }
  const Bitboard kings = plainKings | cutKings;
  if (kings == knights && CountOf(kings) == 1) return;
  fits.push_back({kings, knights, kUnplaced, kUnplaced});
}

inline void LeaperFits::AddCutKnightsFits(Bitboard kings, Bitboard cutKnights,
                                          std::vector<Fit>& fits) const {
  if (CountOf(cutKnights) < fewestTogether_) {
    for (const SquareIndex knight : SquaresOf(cutKnights))
      // cppcheck-suppress useStlAlgorithm
      fits.push_back({kings, BitOf(knight), kUnplaced, knight});
    return;
  }
  fits.push_back({kings, cutKnights, kUnplaced, kUnplaced});
}

// Both leapers off the cut lines: each of the king's groups goes with the
// one group of the knight that makes up every asked count.
inline void LeaperFits::GatherPlain(const Residue& residue, Bitboard plain,
                                    GroupedWith& kings) const {
  const Bitboard none = residue.by[kLevel];
  const Bitboard one = residue.by[kLevel + 1];
  const Bitboard two = residue.by[kLevel + 2];
  if ((none | one | two) != asked_) return;
  for (const ByAttacked::Group& group : kings_.groups()) {
    if ((group.attacked & none) != 0 || (two & ~group.attacked) != 0) continue;
    const Bitboard squares = group.squares & plain;
    if (squares == 0) continue;
    const int knights = knights_.IndexOf(two | (one & ~group.attacked));
    if (knights >= 0) kings.Add(knights, squares, false);
  }
}

// The king on a cut line: with the knight off
// the cut lines it joins the kings of the knight's group it needs; with the
// knight on one too both are placed. Where a knight stands on a line into a
// square it cannot attack that square, so a knight takes one off a square
// (a line it cuts, not cut by the king already) or adds one (a square it
// attacks) or does nothing.
inline void LeaperFits::GatherCutByKing(const LinePieces& lines, const Residue& residue,
                                        SquareIndex king, const LostMap& cuts, Bitboard plain,
                                        Bitboard knightsCutting, GroupedWith& kings,
                                        std::vector<Fit>& fits) const {
  const Shifted left = Shift(residue, cuts.lost[king], moves_.king[king] & asked_);
  const int group = knights_.IndexOf(left.one);
  if (group < 0) return;
  const Bitboard knights = knights_.groups()[static_cast<SquareIndex>(group)].squares;
  if (left.over == 0 && (knights & plain) != 0) kings.Add(group, BitOf(king), true);
  const Bitboard cutters = knights & knightsCutting & ~BitOf(king);
  if (cutters == 0) return;
  const LinePieces cut = CutBy(moves_, lines, king);
  for (const SquareIndex knight : SquaresOf(cutters)) {
    // The knight's lines into squares whose lines the king cuts none of are
    // whole still.
    const Bitboard knightLost = cuts.lost[knight];
    const Bitboard lost = (knightLost & cuts.lost[king]) == 0 ? knightLost : LostBy(cut, knight);
    if (lost == left.over) fits.push_back({BitOf(king), BitOf(knight), king, knight});
  }
}

// The knight on a cut line (cutting those into `lost`), the king off them,
// that leaves no line too many: it joins the knights of the king's group it
// needs.
inline void LeaperFits::GatherCutByKnight(const Residue& residue, SquareIndex knight, Bitboard lost,
                                          GroupedWith& knights) const {
  const Shifted left = Shift(residue, lost, moves_.knight[knight] & asked_);
  assert(left.over == 0);
  const int group = kings_.IndexOf(left.one);
  if (group >= 0) knights.Add(group, BitOf(knight), true);
}

}  // namespace sleuth::deduction::walk
