#include "deduction/leaper_fits.h"

namespace sleuth::deduction::walk {
namespace {

// The squares short by 0 and by 1 once a leaper that cuts the lines into
// `lost` and attacks `attacked` stands, from those short by -2..2 before it:
// a square rises by one where it loses a line and falls by one where it is
// attacked.
struct Shifted {
  Bitboard over = 0;  // short by -1: one line too many still to be cut
  Bitboard none = 0;
  Bitboard one = 0;
};

Shifted Shift(const Residue& before, Bitboard lost, Bitboard attacked) {
  const Bitboard level = ~(lost ^ attacked);
  const Bitboard rise = lost & ~attacked;
  const Bitboard fall = attacked & ~lost;
  const auto& by = before.by;
  return {(by[kLevel - 2] & rise) | (by[kLevel - 1] & level) | (by[kLevel] & fall),
          (by[kLevel - 1] & rise) | (by[kLevel] & level) | (by[kLevel + 1] & fall),
          (by[kLevel] & rise) | (by[kLevel + 1] & level) | (by[kLevel + 2] & fall)};
}

}  // namespace

void ByAttacked::Insert(Bitboard attacked, SquareIndex square) {
  int& slot = slots_[SlotOf(attacked)];
  if (slot < 0) {
    slot = static_cast<int>(groups_.size());
    groups_.push_back({attacked, 0});
  }
  Entry(groups_, slot).squares |= BitOf(square);
}

Bitboard ByAttacked::Find(Bitboard attacked) const {
  const int slot = slots_[SlotOf(attacked)];
  return slot < 0 ? 0 : Entry(groups_, slot).squares;
}

unsigned ByAttacked::SlotOf(Bitboard attacked) const {
  auto slot = static_cast<unsigned>((attacked * 0x9E3779B97F4A7C15ULL) >> 56);
  while (slots_[slot] >= 0 && Entry(groups_, slots_[slot]).attacked != attacked)
    slot = (slot + 1) % kSlots;
  return slot;
}

LeaperFits::LeaperFits(const Knowledge& knowledge)
    : moves_(Moves()),
      asked_(knowledge.asked),
      kingDomain_(DomainOf(knowledge, kKingIndex)),
      knightDomain_(DomainOf(knowledge, kKnightIndex)) {
  for (unsigned at = 0; at < shortBy_.size(); ++at) {
    const int shortBy = static_cast<int>(at) - static_cast<int>(kLevel);
    std::array<int, kSquareCount> sums{};
    for (const SquareIndex square : SquaresOf(asked_)) {
      sums[square] = knowledge.count[square] - shortBy;
      if (sums[square] >= 0 && sums[square] <= 7) shortByValid_[at] |= BitOf(square);
    }
    shortBy_[at] = PlanesOf(sums, shortByValid_[at]);
  }
  for (const SquareIndex square : SquaresOf(kingDomain_))
    kings_.Insert(moves_.king[square] & asked_, square);
  for (const SquareIndex square : SquaresOf(knightDomain_))
    knights_.Insert(moves_.knight[square] & asked_, square);
}

Residue LeaperFits::ResidueOf(const Planes& sums) const {
  Residue residue;
  for (unsigned at = 0; at < residue.by.size(); ++at)
    residue.by[at] = Same(sums, shortBy_[at]) & shortByValid_[at];
  return residue;
}

Bitboard LeaperFits::LostBy(const LinePieces& lines, SquareIndex square) const {
  Bitboard lost = 0;
  for (unsigned slot = 0; slot < kLines; ++slot)
    lost |= lines.attacks[slot] & moves_.behind[lines.square[slot]][square];
  return lost & asked_;
}

void LeaperFits::Gather(const LinePieces& lines, std::vector<Fit>& fits) const {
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
void LeaperFits::GatherPlain(const Residue& residue, Bitboard plain, std::vector<Fit>& fits) const {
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
void LeaperFits::GatherCutByKing(const LinePieces& lines, const Residue& residue, SquareIndex king,
                                 Bitboard plain, Bitboard knightsCutting,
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
void LeaperFits::GatherCutByKnight(const LinePieces& lines, const Residue& residue,
                                   SquareIndex knight, Bitboard plain,
                                   std::vector<Fit>& fits) const {
  const Shifted left = Shift(residue, LostBy(lines, knight), moves_.knight[knight] & asked_);
  if (left.over != 0 || (left.none | left.one) != asked_) return;
  const Bitboard kings = kings_.Find(left.one) & plain;
  if (kings != 0) fits.push_back({kings, BitOf(knight), kUnplaced, knight});
}

}  // namespace sleuth::deduction::walk
