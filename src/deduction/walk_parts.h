// What the walk of the arrangements (walk.h), the leapers' fits
// (leaper_fits.h) and the watched squares' bins (watch_bins.h) share: the
// line pieces as they stand, counts held bit-sliced, the ways the leapers
// complete an arrangement and the counts of their places.
#pragma once

#include <array>
#include <cassert>

#include "deduction/bitboard.h"
#include "deduction/count.h"
#include "deduction/knowledge.h"

namespace sleuth::deduction::walk {

// Counts 0..7 per square, one bit of the count per mask.
struct Planes {
  Bitboard bit0 = 0;
  Bitboard bit1 = 0;
  Bitboard bit2 = 0;
};

// Adds one on each of `squares`; no count may pass 7.
inline void Add(Planes& planes, Bitboard squares) {
  const Bitboard carry0 = planes.bit0 & squares;
  planes.bit0 ^= squares;
  const Bitboard carry1 = planes.bit1 & carry0;
  planes.bit1 ^= carry0;
  assert((planes.bit2 & carry1) == 0);
  planes.bit2 |= carry1;
}

// The squares where `low` is below `high`.
inline Bitboard Below(const Planes& low, const Planes& high) {
  const Bitboard same2 = ~(low.bit2 ^ high.bit2);
  const Bitboard same1 = ~(low.bit1 ^ high.bit1);
  return (~low.bit2 & high.bit2) |
         (same2 & ((~low.bit1 & high.bit1) | (same1 & ~low.bit0 & high.bit0)));
}

inline Bitboard Same(const Planes& one, const Planes& other) {
  return ~((one.bit0 ^ other.bit0) | (one.bit1 ^ other.bit1) | (one.bit2 ^ other.bit2));
}

inline unsigned ValueAt(const Planes& planes, SquareIndex square) {
  return static_cast<unsigned>(Has(planes.bit0, square)) +
         2 * static_cast<unsigned>(Has(planes.bit1, square)) +
         4 * static_cast<unsigned>(Has(planes.bit2, square));
}

// The values on `squares`, each 0..7.
inline Planes PlanesOf(const std::array<int, kSquareCount>& values, Bitboard squares) {
  Planes planes;
  for (const SquareIndex square : SquaresOf(squares)) {
    const int value = values[square];
    assert(value >= 0 && value <= 7);
    if ((value & 1) != 0) planes.bit0 |= BitOf(square);
    if ((value & 2) != 0) planes.bit1 |= BitOf(square);
    if ((value & 4) != 0) planes.bit2 |= BitOf(square);
  }
  return planes;
}

inline Arrangements Size(Bitboard squares) {
  return static_cast<Arrangements>(CountOf(squares));
}

// The three line pieces by the order they are placed in.
enum LineSlot : unsigned { kQueenSlot, kRookSlot, kBishopSlot };
constexpr unsigned kLines = 3;
constexpr std::array<int, kLines> kPieceOfSlot = {kQueenIndex, kRookIndex, kBishopIndex};

// The three line pieces where they stand, and what each attacks.
struct LinePieces {
  std::array<SquareIndex, kLines> square{};
  std::array<Bitboard, kLines> attacks{};
  Bitboard occupied = 0;
};

// The same with one more piece on `square`, which cuts the lines through it.
inline LinePieces CutBy(const MoveTables& moves, LinePieces lines, SquareIndex square) {
  for (unsigned slot = 0; slot < kLines; ++slot)
    lines.attacks[slot] &= ~moves.behind[lines.square[slot]][square];
  lines.occupied |= BitOf(square);
  return lines;
}

// The squares between the line piece in `slot` and those of `squares` it
// attacks, where another piece would cut its line into them.
inline Bitboard CutsInto(const MoveTables& moves, const LinePieces& lines, unsigned slot,
                         Bitboard squares) {
  const auto& between = moves.between[lines.square[slot]];
  return UnionOver(lines.attacks[slot] & squares,
                   [&](SquareIndex attacked) { return between[attacked]; });
}

// Where a leaper is any of its set, not one placed square.
constexpr SquareIndex kUnplaced = kSquareCount;

// One way the leapers complete the line pieces' arrangement: a king of
// `kings` with another knight of `knights`, each anywhere of its set, on a
// line into an asked square or not. A leaper on such a line may also be
// placed alone, named in `king` or `knight` (its set its one square), which
// the watched squares' bins take more cheaply where it is alone in its
// group; where both stand on such lines both are placed: the knight's
// shortfall then depends on the lines the king has cut.
struct Fit {
  Bitboard kings = 0;
  Bitboard knights = 0;
  SquareIndex king = kUnplaced;
  SquareIndex knight = kUnplaced;
};

// Counts of leapers' places, plain or summed over a line piece on each of a
// set of idle squares, which no leaper can then take.
struct Avoiding {
  Bitboard idle = 0;

  // The places of one leaper on `squares`.
  Arrangements Of(Bitboard squares) const {
    if (idle == 0) return Size(squares);
    return Size(idle) * Size(squares) - Size(idle & squares);
  }
  // The places of two leapers on `one` and `other`, as if on any two
  // squares, the same one included.
  Arrangements Product(Bitboard one, Bitboard other) const {
    if (idle == 0) return Size(one) * Size(other);
    return Size(idle) * Size(one) * Size(other) - Size(idle & one) * Size(other) -
           Size(idle & other) * Size(one) + Size(idle & one & other);
  }
  // A set with its size and that of its idle squares, for the products of
  // many pairs of sets.
  struct Sized {
    Bitboard squares = 0;
    Arrangements size = 0;
    Arrangements idleSize = 0;
  };
  Sized SizedOf(Bitboard squares) const { return {squares, Size(squares), Size(idle & squares)}; }
  Arrangements Product(const Sized& one, const Sized& other) const {
    if (idle == 0) return one.size * other.size;
    return Size(idle) * one.size * other.size - one.idleSize * other.size -
           other.idleSize * one.size + Size(idle & one.squares & other.squares);
  }
  // Both leapers already placed.
  Arrangements Once() const { return idle == 0 ? 1 : Size(idle); }
  // A king of `kings` and another knight of `knights`.
  Arrangements Pairs(Bitboard kings, Bitboard knights) const {
    return Product(kings, knights) - Of(kings & knights);
  }
};

// The idle squares to avoid on each watched square: one set for all of
// them, or a set a square.
struct AvoidMap {
  Bitboard all = 0;
  const std::array<Bitboard, kSquareCount>* bySquare = nullptr;

  bool None() const { return all == 0 && bySquare == nullptr; }
  Avoiding At(SquareIndex square) const {
    return {bySquare == nullptr ? all : (*bySquare)[square]};
  }
};

}  // namespace sleuth::deduction::walk
