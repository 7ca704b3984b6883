// The watched squares' bins: for a split or a survey, how many arrangements
// would show each count on each watched square. The line pieces' part of a
// watched square's count is known once they stand (`Watch`); each fit of the
// leapers then adds its arrangements to the bins of the counts they make,
// each leaper adding one where it attacks and taking one off where it cuts
// a line.
#pragma once

#include <array>

#include "deduction/walk_parts.h"

namespace sleuth::deduction::walk {

// What the line pieces do to each watched square: how many attack it, and
// the squares between each one and it, where a leaper would cut its line.
struct Watch {
  std::array<unsigned, kSquareCount> count{};
  std::array<std::array<Bitboard, kLines>, kSquareCount> cuts{};
};

// Counts of a watched square while being summed run from -2 (two leapers
// each counted as cutting a line they cut together) to 5; `kZero` is 0.
constexpr unsigned kZero = 2;
constexpr unsigned kBins = kZero + kMaxCount + 1;
using Bins = std::array<Arrangements, kBins>;

class WatchBins {
 public:
  WatchBins() : moves_(&Moves()) {}

  // What the line pieces do to `squares`.
  void Observe(const LinePieces& lines, Bitboard squares, Watch& watch) const;
  // A fit's counts on `squares`, which `watch` holds for `lines`, summed
  // over the idle squares of `avoid` where there are some.
  void AddFit(const Fit& fit, const LinePieces& lines, const Watch& watch, Bitboard squares,
              const AvoidMap& avoid);
  // Adds what another part of the same walk found.
  void Absorb(const WatchBins& other);
  // The arrangements on `square` by the count it would show, 0..5.
  AnswerSplit SplitOf(SquareIndex square) const;

 private:
  void AddPairs(const Watch& watch, Bitboard kings, Bitboard knights, Bitboard squares);
  void AddPairsAvoiding(const Watch& watch, Bitboard kings, Bitboard knights, Bitboard squares,
                        const AvoidMap& avoidMap);
  void AddOneLeaper(const LinePieces& lines, const Watch& watch, int piece, SquareIndex square,
                    Bitboard others, Bitboard squares, const AvoidMap& avoidMap);
  void AddBoth(const LinePieces& lines, SquareIndex king, SquareIndex knight, Bitboard squares,
               const AvoidMap& avoid);

  const MoveTables* moves_;
  std::array<Bins, kSquareCount> bins_{};
};

}  // namespace sleuth::deduction::walk
