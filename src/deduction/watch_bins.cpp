#include "deduction/watch_bins.h"

#include <algorithm>

namespace sleuth::deduction::walk {

void WatchBins::Absorb(const WatchBins& other) {
  for (SquareIndex square = 0; square < kSquareCount; ++square) {
    for (unsigned bin = 0; bin < kBins; ++bin) bins_[square][bin] += other.bins_[square][bin];
  }
}

AnswerSplit WatchBins::SplitOf(SquareIndex square) const {
  AnswerSplit split{};
  std::copy(bins_[square].begin() + kZero, bins_[square].end(), split.begin());
  return split;
}

}  // namespace sleuth::deduction::walk
