// Sets of squares as 64-bit masks, and the moves of the pieces as tables of
// them. Square index = row * 8 + column: A8 is 0, H8 is 7, H1 is 63.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace sleuth::deduction {

using Bitboard = std::uint64_t;

constexpr int kSquareCount = 64;

constexpr Bitboard BitOf(int square) {
  return Bitboard{1} << square;
}
constexpr bool Has(Bitboard set, int square) {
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
constexpr int LastOf(Bitboard set) {
  return 63 - std::countl_zero(set);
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
  // Every square along a direction from a square, to the edge.
  std::array<std::array<Bitboard, kSquareCount>, 8> ray{};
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
inline Bitboard LineAttacks(const MoveTables& moves, int square, Bitboard occupied,
                            Bitboard lines) {
  const auto& behind = moves.behind[static_cast<unsigned>(square)];
  Bitboard attacks = lines;
  for (Bitboard blockers = occupied & lines; blockers != 0; blockers &= blockers - 1)
    attacks &= ~behind[static_cast<unsigned>(FirstOf(blockers))];
  return attacks;
}

// The squares a piece on `square` attacks while `occupied` are taken.
inline Bitboard AttacksOf(const MoveTables& moves, int piece, int square, Bitboard occupied) {
  switch (piece) {
    case kKnightIndex:
      return moves.knight[static_cast<unsigned>(square)];
    case kKingIndex:
      return moves.king[static_cast<unsigned>(square)];
    case kBishopIndex:
      return LineAttacks(moves, square, occupied, moves.diagonals[static_cast<unsigned>(square)]);
    case kRookIndex:
      return LineAttacks(moves, square, occupied, moves.straights[static_cast<unsigned>(square)]);
    default:
      return LineAttacks(moves, square, occupied, moves.lines[static_cast<unsigned>(square)]);
  }
}

constexpr bool IsLinePiece(int piece) {
  return piece != kKnightIndex && piece != kKingIndex;
}

}  // namespace sleuth::deduction
