/*
 * Builds, once for a given knowledge, the tables that Gather reads for each arrangement of the
 * line pieces: the sums that leave each shortfall, and each leaper's squares grouped by the asked
 * squares they attack. Answers learnt later do not reach them.
 */
#include "deduction/leaper_fits.h"

namespace sleuth::deduction::walk {

void ByAttacked::Insert(Bitboard attacked, SquareIndex square) {
  const unsigned at = SlotOf(attacked);
  int& slot = slots_[at];
  // Groups are only appended, so a slot's index stays good as the vector grows.
  if (slot < 0) {
    slot = static_cast<int>(groups_.size());
    keys_[at] = attacked;
    groups_.push_back({attacked, 0});
  }
  Entry(groups_, slot).squares |= BitOf(square);
}

LeaperFits::LeaperFits(const Knowledge& knowledge, int fewestTogether)
    : moves_(Moves()),
      fewestTogether_(fewestTogether),
      asked_(knowledge.asked),
      kingDomain_(DomainOf(knowledge, kKingIndex)),
      knightDomain_(DomainOf(knowledge, kKnightIndex)) {
  for (unsigned at = 0; at < shortBy_.size(); ++at) {
    const int shortBy = static_cast<int>(at) - static_cast<int>(kLevel);
    std::array<int, kSquareCount> sums{};
    for (const SquareIndex square : SquaresOf(asked_)) {
      sums[square] = knowledge.count[square] - shortBy;
      // A count of 1 cannot be short by 2, as the sum would be -1; ResidueOf masks such squares
      // out.
      if (sums[square] >= 0 && sums[square] <= 7) shortByValid_[at] |= BitOf(square);
    }
    shortBy_[at] = PlanesOf(sums, shortByValid_[at]);
  }
  for (const SquareIndex square : SquaresOf(kingDomain_))
    kings_.Insert(moves_.king[square] & asked_, square);
  for (const SquareIndex square : SquaresOf(knightDomain_))
    knights_.Insert(moves_.knight[square] & asked_, square);
}

}  // namespace sleuth::deduction::walk
