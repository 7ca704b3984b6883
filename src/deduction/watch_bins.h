// The watched squares' bins: for a split or a survey, how many arrangements
// would show each count on each watched square. The line pieces' part of a
// watched square's count is known once they stand (`Watch`); each fit of the
// leapers then adds its arrangements to the bins of the counts they make,
// each leaper adding one where it attacks and taking one off where it cuts
// a line.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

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
constexpr std::size_t kBinWords = std::size_t{kSquareCount} * kBins;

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
  // The bins as kBinWords words, square by square, and the same added back.
  void AppendWords(std::vector<std::uint64_t>& words) const;
  void AbsorbWords(std::span<const std::uint64_t> words);
  // The arrangements on `square` by the count it would show, 0..5.
  AnswerSplit SplitOf(SquareIndex square) const;
  // Every fit's counts on `square` alone, which `watch` holds for the line
  // pieces, with the leapers off `taken` (a line piece's one square).
  void AddFitsOn(std::span<const Fit> fits, const Watch& watch, SquareIndex square,
                 Bitboard taken = 0);

 private:
  // What the line pieces do to one square, read once for many fits.
  struct OnSquare {
    const std::array<Bitboard, kLines>& cuts;
    Bitboard cutting;
    Bitboard kingReach;
    Bitboard knightReach;
    unsigned zero;  // the bin of the line pieces' count
  };
  OnSquare SquareWatch(const Watch& watch, SquareIndex square) const;
  static unsigned ZeroOfPlaced(const OnSquare& on, const Fit& fit, Bitboard& cutting);
  static void AddPairsOn(const OnSquare& on, Bitboard kings, Bitboard knights, Bins& bins);
  void AddPairs(const Watch& watch, Bitboard kings, Bitboard knights, Bitboard squares);
  void AddPairsAvoiding(const Watch& watch, Bitboard kings, Bitboard knights, Bitboard squares,
                        const AvoidMap& avoidMap);
  void AddOneLeaper(const LinePieces& lines, const Watch& watch, int piece, SquareIndex square,
                    Bitboard others, Bitboard squares, const AvoidMap& avoidMap);
  void AddBoth(const LinePieces& lines, SquareIndex king, SquareIndex knight, Bitboard squares,
               const AvoidMap& avoid);
  void AddBothWatched(const Watch& watch, SquareIndex king, SquareIndex knight, Bitboard squares,
                      const AvoidMap& avoid);

  const MoveTables* moves_;
  std::array<Bins, kSquareCount> bins_{};
};

// The definitions the walk calls for every arrangement of the line pieces,
// here so that it can take them inline.
// The bins a square's count reaches from `zero`: `reach` down and up.
// Up to this many squares, both leapers placed are binned from the watch;
// on more, by the line pieces' attacks cut by them, all squares at once.
constexpr int kFewForBoth = 8;

inline void CheckReach(unsigned zero, unsigned reach) {
  assert(zero >= reach && zero + reach < kBins);
  static_cast<void>(zero);
  static_cast<void>(reach);
}

inline void WatchBins::Observe(const LinePieces& lines, Bitboard squares, Watch& watch) const {
  for (const SquareIndex square : SquaresOf(squares)) {
    watch.count[square] = 0;
    watch.cuts[square] = {};
  }
  for (unsigned slot = 0; slot < kLines; ++slot) {
    const auto& between = moves_->between[lines.square[slot]];
    for (const SquareIndex square : SquaresOf(lines.attacks[slot] & squares)) {
      watch.count[square] += 1;
      watch.cuts[square][slot] = between[square];
    }
  }
}

inline void WatchBins::AddFit(const Fit& fit, const LinePieces& lines, const Watch& watch,
                              Bitboard squares, const AvoidMap& avoid) {
  if (fit.king != kUnplaced && fit.knight != kUnplaced) {
    if (CountOf(squares) <= kFewForBoth) {
      AddBothWatched(watch, fit.king, fit.knight, squares, avoid);
    } else {
      AddBoth(CutBy(*moves_, CutBy(*moves_, lines, fit.king), fit.knight), fit.king, fit.knight,
              squares, avoid);
    }
  } else if (fit.king != kUnplaced) {
    AddOneLeaper(lines, watch, kKingIndex, fit.king, fit.knights, squares, avoid);
  } else if (fit.knight != kUnplaced) {
    AddOneLeaper(lines, watch, kKnightIndex, fit.knight, fit.kings, squares, avoid);
  } else if (avoid.None()) {
    AddPairs(watch, fit.kings, fit.knights, squares);
  } else {
    AddPairsAvoiding(watch, fit.kings, fit.knights, squares, avoid);
  }
}

// The pairs of a king of `kings` and another knight of `knights` on each of
// `squares` (whether they stand on lines into the asked squares changes
// nothing here: those counts are already made up). Each leaper adds
// one where it attacks and takes one off where it cuts a line; a king and a
// knight on the same line cut it once, and a leaper cannot stand on two
// squares at once.
inline void WatchBins::AddPairs(const Watch& watch, Bitboard kings, Bitboard knights,
                                Bitboard squares) {
  for (const SquareIndex square : SquaresOf(squares))
    AddPairsOn(SquareWatch(watch, square), kings, knights, bins_[square]);
}

inline WatchBins::OnSquare WatchBins::SquareWatch(const Watch& watch, SquareIndex square) const {
  const auto& cuts = watch.cuts[square];
  return {cuts, cuts[kQueenSlot] | cuts[kRookSlot] | cuts[kBishopSlot], moves_->king[square],
          moves_->knight[square], kZero + watch.count[square]};
}

inline void WatchBins::AddPairsOn(const OnSquare& on, Bitboard kings, Bitboard knights,
                                  Bins& bins) {
  const Bitboard cutting = on.cutting;
  const Bitboard kingReach = on.kingReach;
  const Bitboard knightReach = on.knightReach;
  // Most often neither leaper can touch the square: every pair leaves the
  // line pieces' count.
  if (((kings & (kingReach | cutting)) | (knights & (knightReach | cutting))) == 0) {
    bins[on.zero] += Size(kings) * Size(knights) - Size(kings & knights);
    return;
  }
  const Arrangements kingUp = Size(kings & kingReach & ~cutting);
  const Arrangements kingDown = Size(kings & cutting & ~kingReach);
  const Arrangements kingLevel = Size(kings) - kingUp - kingDown;
  const Arrangements knightUp = Size(knights & knightReach);
  const Arrangements knightDown = Size(knights & cutting);
  const Arrangements knightLevel = Size(knights) - knightUp - knightDown;
  const unsigned zero = on.zero;
  CheckReach(zero, 2);
  bins[zero - 2] += kingDown * knightDown;
  bins[zero - 1] += kingDown * knightLevel + kingLevel * knightDown;
  bins[zero] += kingLevel * knightLevel + kingUp * knightDown + kingDown * knightUp;
  bins[zero + 1] += kingLevel * knightUp + kingUp * knightLevel;
  bins[zero + 2] += kingUp * knightUp;
  const Bitboard same = kings & knights;
  if (same != 0) {
    const Bitboard onLine = same & cutting;
    const Bitboard offLine = same & ~cutting;
    const Arrangements hit = Size(offLine & (kingReach | knightReach));
    bins[zero - 1] -= Size(onLine & kingReach);
    bins[zero - 2] -= Size(onLine & ~kingReach);
    bins[zero + 1] -= hit;
    bins[zero] -= Size(offLine) - hit;
  }
  if (cutting == 0) return;
  for (const Bitboard cut : on.cuts) {
    const Bitboard kingsOn = kings & cut;
    const Bitboard knightsOn = knights & cut;
    if (kingsOn == 0 || knightsOn == 0) continue;
    const Bitboard both = kingsOn & knightsOn;
    const Arrangements knightsThere = Size(knightsOn);
    const Arrangements beside = Size(kingsOn & kingReach) * knightsThere - Size(both & kingReach);
    const Arrangements apart = Size(kingsOn & ~kingReach) * knightsThere - Size(both & ~kingReach);
    bins[zero - 1] -= beside;
    bins[zero] += beside;
    bins[zero - 2] -= apart;
    bins[zero - 1] += apart;
  }
}

// The bin of the line pieces' count on a square with the fit's placed
// leapers standing, and in `cutting` the squares still on lines into it. A
// leaper placed on a line into the square cuts it (one line at most: the
// nearer of two pieces on one ray blocks the other; both on one cut it
// once).
inline unsigned WatchBins::ZeroOfPlaced(const OnSquare& on, const Fit& fit, Bitboard& cutting) {
  Bitboard placed = 0;
  unsigned zero = on.zero;
  if (fit.king != kUnplaced) {
    placed |= BitOf(fit.king);
    zero += static_cast<unsigned>(Has(on.kingReach, fit.king));
  }
  if (fit.knight != kUnplaced) {
    placed |= BitOf(fit.knight);
    zero += static_cast<unsigned>(Has(on.knightReach, fit.knight));
  }
  cutting = on.cutting;
  for (const Bitboard cut : on.cuts) {
    if ((cut & placed) == 0) continue;
    cutting &= ~cut;
    zero -= 1;
  }
  return zero;
}

// Every fit on one square, its watch read once for them all; where one
// leaper is placed, the other cuts only the lines it left whole.
inline void WatchBins::AddFitsOn(std::span<const Fit> fits, const Watch& watch, SquareIndex square,
                                 Bitboard taken) {
  const OnSquare on = SquareWatch(watch, square);
  Bins& bins = bins_[square];
  for (const Fit& fit : fits) {
    if (fit.king == kUnplaced && fit.knight == kUnplaced) {
      AddPairsOn(on, fit.kings & ~taken, fit.knights & ~taken, bins);
      continue;
    }
    Bitboard cutting = 0;
    const unsigned zero = ZeroOfPlaced(on, fit, cutting);
    if (fit.king != kUnplaced && fit.knight != kUnplaced) {
      bins[zero] += 1;
      continue;
    }
    // One placed, the other any of its set.
    const bool kingPlaced = fit.king != kUnplaced;
    const Bitboard others = (kingPlaced ? fit.knights : fit.kings) & ~taken;
    const Bitboard reach = kingPlaced ? on.knightReach : on.kingReach;
    const Bitboard up = others & reach & ~cutting;
    const Bitboard down = others & cutting & ~reach;
    CheckReach(zero, 1);
    bins[zero - 1] += Size(down);
    bins[zero] += Size(others & ~up & ~down);
    bins[zero + 1] += Size(up);
  }
}

// The same summed over a line piece on each idle square, which neither
// leaper can then take.
inline void WatchBins::AddPairsAvoiding(const Watch& watch, Bitboard kings, Bitboard knights,
                                        Bitboard squares, const AvoidMap& avoidMap) {
  const Bitboard same = kings & knights;
  for (const SquareIndex square : SquaresOf(squares)) {
    const Avoiding avoid = avoidMap.At(square);
    const auto& cuts = watch.cuts[square];
    const Bitboard cutting = cuts[kQueenSlot] | cuts[kRookSlot] | cuts[kBishopSlot];
    const Bitboard kingReach = moves_->king[square];
    const Bitboard knightReach = moves_->knight[square];
    const Bitboard kingUp = kings & kingReach & ~cutting;
    const Bitboard kingDown = kings & cutting & ~kingReach;
    const Bitboard kingLevel = kings & ~kingUp & ~kingDown;
    const Bitboard knightUp = knights & knightReach;
    const Bitboard knightDown = knights & cutting;
    const Bitboard knightLevel = knights & ~knightUp & ~knightDown;
    Bins& bins = bins_[square];
    const unsigned zero = kZero + watch.count[square];
    CheckReach(zero, 2);
    // The pairs of the parts, each part's sizes counted once; the level
    // bin's are what the others leave of all the pairs.
    const Avoiding::Sized kingsDown = avoid.SizedOf(kingDown);
    const Avoiding::Sized kingsLevel = avoid.SizedOf(kingLevel);
    const Avoiding::Sized kingsUp = avoid.SizedOf(kingUp);
    const Avoiding::Sized knightsDown = avoid.SizedOf(knightDown);
    const Avoiding::Sized knightsLevel = avoid.SizedOf(knightLevel);
    const Avoiding::Sized knightsUp = avoid.SizedOf(knightUp);
    const Arrangements twoDown = avoid.Product(kingsDown, knightsDown);
    const Arrangements oneDown =
        avoid.Product(kingsDown, knightsLevel) + avoid.Product(kingsLevel, knightsDown);
    const Arrangements oneUp =
        avoid.Product(kingsLevel, knightsUp) + avoid.Product(kingsUp, knightsLevel);
    const Arrangements twoUp = avoid.Product(kingsUp, knightsUp);
    bins[zero - 2] += twoDown;
    bins[zero - 1] += oneDown;
    bins[zero] += avoid.Product(kings, knights) - twoDown - oneDown - oneUp - twoUp;
    bins[zero + 1] += oneUp;
    bins[zero + 2] += twoUp;
    if (same != 0) {
      const Bitboard onLine = same & cutting;
      const Bitboard offLine = same & ~cutting;
      const Bitboard reach = kingReach | knightReach;
      bins[zero - 1] -= avoid.Of(onLine & kingReach);
      bins[zero - 2] -= avoid.Of(onLine & ~kingReach);
      bins[zero + 1] -= avoid.Of(offLine & reach);
      bins[zero] -= avoid.Of(offLine & ~reach);
    }
    for (const Bitboard cut : cuts) {
      const Bitboard kingsOn = kings & cut;
      const Bitboard knightsOn = knights & cut;
      if (kingsOn == 0 || knightsOn == 0) continue;
      const Bitboard both = kingsOn & knightsOn;
      const Arrangements beside =
          avoid.Product(kingsOn & kingReach, knightsOn) - avoid.Of(both & kingReach);
      const Arrangements apart =
          avoid.Product(kingsOn & ~kingReach, knightsOn) - avoid.Of(both & ~kingReach);
      bins[zero - 1] -= beside;
      bins[zero] += beside;
      bins[zero - 2] -= apart;
      bins[zero - 1] += apart;
    }
  }
}

// One leaper placed (`piece` on `square`, which cuts the lines of `lines`
// through it), the other anywhere of `others` off the lines into the asked
// squares. Only the squares behind the placed leaper change from what the
// line pieces alone do, each on the one line through it.
inline void WatchBins::AddOneLeaper(const LinePieces& lines, const Watch& watch, int piece,
                                    SquareIndex square, Bitboard others, Bitboard squares,
                                    const AvoidMap& avoidMap) {
  std::array<Bitboard, kLines> lost{};
  for (unsigned slot = 0; slot < kLines; ++slot)
    lost[slot] = lines.attacks[slot] & squares & moves_->behind[lines.square[slot]][square];
  const Bitboard anyLost = lost[kQueenSlot] | lost[kRookSlot] | lost[kBishopSlot];
  const Bitboard placed = piece == kKingIndex ? moves_->king[square] : moves_->knight[square];
  for (const SquareIndex at : SquaresOf(squares)) {
    const auto& cuts = watch.cuts[at];
    Bitboard cutting = cuts[kQueenSlot] | cuts[kRookSlot] | cuts[kBishopSlot];
    unsigned count = watch.count[at];
    if (Has(anyLost, at)) {
      const unsigned line = Has(lost[kQueenSlot], at)  ? kQueenSlot
                            : Has(lost[kRookSlot], at) ? kRookSlot
                                                       : kBishopSlot;
      cutting &= ~cuts[line];
      count -= 1;
    }
    const Bitboard reach = piece == kKingIndex ? moves_->knight[at] : moves_->king[at];
    const Bitboard up = others & reach & ~cutting;
    const Bitboard down = others & cutting & ~reach;
    Bins& bins = bins_[at];
    const unsigned zero = kZero + count + static_cast<unsigned>(Has(placed, at));
    CheckReach(zero, 1);
    const Avoiding avoid = avoidMap.At(at);
    bins[zero - 1] += avoid.Of(down);
    bins[zero] += avoid.Of(others & ~up & ~down);
    bins[zero + 1] += avoid.Of(up);
  }
}

// Both leapers placed, on a few squares: from what the line pieces do
// there.
inline void WatchBins::AddBothWatched(const Watch& watch, SquareIndex king, SquareIndex knight,
                                      Bitboard squares, const AvoidMap& avoid) {
  const Fit both{BitOf(king), BitOf(knight), king, knight};
  for (const SquareIndex square : SquaresOf(squares)) {
    Bitboard cutting = 0;
    bins_[square][ZeroOfPlaced(SquareWatch(watch, square), both, cutting)] +=
        avoid.At(square).Once();
  }
}

inline void WatchBins::AddBoth(const LinePieces& lines, SquareIndex king, SquareIndex knight,
                               Bitboard squares, const AvoidMap& avoid) {
  Planes counts;
  for (const Bitboard attacks : lines.attacks) Add(counts, attacks & squares);
  Add(counts, moves_->king[king] & squares);
  Add(counts, moves_->knight[knight] & squares);
  for (const SquareIndex square : SquaresOf(squares))
    bins_[square][kZero + ValueAt(counts, square)] += avoid.At(square).Once();
}

}  // namespace sleuth::deduction::walk
