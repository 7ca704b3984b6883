/*
 * Merges the bins found by separate shares of a walk, directly or as flat words, and reads a
 * square's split from them.
 */
#include "deduction/watch_bins.h"

#include <algorithm>

namespace sleuth::deduction::walk {

void WatchBins::Absorb(const WatchBins& other) {
  for (SquareIndex square = 0; square < kSquareCount; ++square) {
    for (unsigned bin = 0; bin < kBins; ++bin) bins_[square][bin] += other.bins_[square][bin];
  }
}

void WatchBins::AppendWords(std::vector<std::uint64_t>& words) const {
  for (const Bins& bins : bins_) words.insert(words.end(), bins.begin(), bins.end());
}

void WatchBins::AbsorbWords(std::span<const std::uint64_t> words) {
  assert(words.size() == kBinWords);
  for (SquareIndex square = 0; square < kSquareCount; ++square) {
    // The index must follow the order AppendWords writes, square by square.
    for (unsigned bin = 0; bin < kBins; ++bin) bins_[square][bin] += words[square * kBins + bin];
  }
}

AnswerSplit WatchBins::SplitOf(SquareIndex square) const {
  AnswerSplit split{};
  // Counts -2 and -1 arise only from cuts counted twice, which each fit's corrections cancel, so
  // bin 2 becomes the split's count 0.
  std::copy(bins_[square].begin() + kZero, bins_[square].end(), split.begin());
  return split;
}

}  // namespace sleuth::deduction::walk
