// Sets of squares as 64-bit masks, and the moves of the pieces as tables of
// them. A square's index is row * 8 + column: A8 is 0, H8 is 7, H1 is 63.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace sleuth::deduction {

using Bitboard = std::uint64_t;

constexpr int kSquareCount = 64;

// A square by its index, row * 8 + column; unsigned, so that it indexes the
// tables by square as it is.
using SquareIndex = unsigned;

constexpr Bitboard BitOf(int square) {
  assert(square >= 0 && square < kSquareCount);
  return Bitboard{1} << square;
}
constexpr Bitboard BitOf(SquareIndex square) {
  assert(square < kSquareCount);
  return Bitboard{1} << square;
}
constexpr bool Has(Bitboard set, int square) {
  return ((set >> square) & 1U) != 0;
}
constexpr bool Has(Bitboard set, SquareIndex square) {
  return ((set >> square) & 1U) != 0;
}
// Without a population-count instruction the compiler calls a library
// routine, far slower than these few inline steps.
constexpr int CountOf(Bitboard set) {
#if defined(__POPCNT__) || defined(__wasm__)
  return std::popcount(set);
#else
  set -= (set >> 1) & 0x5555555555555555ULL;
  set = (set & 0x3333333333333333ULL) + ((set >> 2) & 0x3333333333333333ULL);
  set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((set * 0x0101010101010101ULL) >> 56);
#endif
}
constexpr int FirstOf(Bitboard set) {
  return std::countr_zero(set);
}

// Takes the lowest member out of a set of bits that has one, and names it.
template <std::unsigned_integral Bits>
constexpr unsigned PopLowest(Bits& set) {
  assert(set != 0);
  const auto lowest = static_cast<unsigned>(std::countr_zero(set));
  set &= set - 1;
  return lowest;
}

// The entry of a table by square or by piece, for the int indices that the
// game's answers carry.
template <typename Table>
constexpr auto& Entry(Table& table, int index) {
  assert(index >= 0 && static_cast<std::size_t>(index) < table.size());
  return table[static_cast<std::size_t>(index)];
}

// The squares of a set, lowest first: `for (const SquareIndex square :
// SquaresOf(set))`.
class SquaresOf {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SquareIndex;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = SquareIndex;

    constexpr Iterator() = default;
    constexpr explicit Iterator(Bitboard left) : left_(left) {}
    constexpr SquareIndex operator*() const {
      return static_cast<SquareIndex>(std::countr_zero(left_));
    }
    constexpr Iterator& operator++() {
      PopLowest(left_);
      return *this;
    }
    constexpr Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    constexpr bool operator==(const Iterator& other) const { return left_ == other.left_; }

   private:
    Bitboard left_ = 0;
  };

  constexpr explicit SquaresOf(Bitboard set) : set_(set) {}
  constexpr Iterator begin() const { return Iterator(set_); }
  static constexpr Iterator end() { return Iterator(0); }

 private:
  Bitboard set_;
};

// The union of `squaresOf(square)` over the squares of `set`.
template <typename SquaresOfSquare>
constexpr Bitboard UnionOver(Bitboard set, SquaresOfSquare squaresOf) {
  Bitboard all = 0;
  // cppcheck-suppress useStlAlgorithm
  for (const SquareIndex square : SquaresOf(set)) all |= squaresOf(square);
  return all;
}

// The eight directions: the four diagonals, then the four straight lines.
struct Direction {
  int row;
  int column;
};
constexpr std::array<Direction, 8> kDirections{
    {{+1, +1}, {+1, -1}, {-1, +1}, {-1, -1}, {0, -1}, {0, +1}, {-1, 0}, {+1, 0}}};
constexpr unsigned kStraightFirst = 4;

// The pieces by index, in the order of their letters R, N, B, Q, K.
enum PieceIndex { kRookIndex, kKnightIndex, kBishopIndex, kQueenIndex, kKingIndex };
constexpr int kPieceKinds = 5;

struct MoveTables {
  std::array<Bitboard, kSquareCount> knight{};
  std::array<Bitboard, kSquareCount> king{};
  // Every square of the queen's lines from a square on an empty board.
  std::array<Bitboard, kSquareCount> lines{};
  // The squares strictly between two squares on one line, else none.
  std::array<std::array<Bitboard, kSquareCount>, kSquareCount> between{};
  // The squares beyond the second square, seen from the first along their
  // line, else none.
  std::array<std::array<Bitboard, kSquareCount>, kSquareCount> behind{};
  // The squares of the bishop's and the rook's lines from a square.
  std::array<Bitboard, kSquareCount> diagonals{};
  std::array<Bitboard, kSquareCount> straights{};
};

const MoveTables& Moves();

// The squares of `lines` from `square` up to and including the first
// occupied square of each line.
inline Bitboard LineAttacks(const MoveTables& moves, SquareIndex square, Bitboard occupied,
                            Bitboard lines) {
  const auto& behind = moves.behind[square];
  return lines & ~UnionOver(occupied & lines, [&](SquareIndex blocker) { return behind[blocker]; });
}

// The squares a piece on `square` attacks while `occupied` are taken.
inline Bitboard AttacksOf(const MoveTables& moves, int piece, SquareIndex square,
                          Bitboard occupied) {
  switch (piece) {
    case kKnightIndex:
      return moves.knight[square];
    case kKingIndex:
      return moves.king[square];
    case kBishopIndex:
      return LineAttacks(moves, square, occupied, moves.diagonals[square]);
    case kRookIndex:
      return LineAttacks(moves, square, occupied, moves.straights[square]);
    default:
      return LineAttacks(moves, square, occupied, moves.lines[square]);
  }
}
inline Bitboard AttacksOf(const MoveTables& moves, int piece, int square, Bitboard occupied) {
  assert(square >= 0 && square < kSquareCount);
  return AttacksOf(moves, piece, static_cast<SquareIndex>(square), occupied);
}

}  // namespace sleuth::deduction
