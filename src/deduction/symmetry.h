// The eight symmetries of the board (turns and reflections), under which the
// attack rule, and so every count, stays the same.
#pragma once

#include <array>

#include "deduction/bitboard.h"
#include "deduction/knowledge.h"

namespace sleuth::deduction {

constexpr int kSymmetries = 8;

// The square a symmetry takes `square` to; symmetry 0 is the identity.
constexpr int Transform(int symmetry, int square) {
  const int row = square / 8;
  const int column = square % 8;
  // Which of row, column, 7 - row and 7 - column become the row and the column.
  constexpr std::array<std::array<int, 2>, kSymmetries> kPicks{
      {{0, 1}, {0, 3}, {2, 1}, {2, 3}, {1, 0}, {3, 2}, {1, 2}, {3, 0}}};
  const std::array<int, 4> parts = {row, column, 7 - row, 7 - column};
  const auto& pick = Entry(kPicks, symmetry);
  return Entry(parts, pick[0]) * 8 + Entry(parts, pick[1]);
}

// The symmetry that undoes `symmetry`.
constexpr int Inverse(int symmetry) {
  for (int other = 0; other < kSymmetries; ++other) {
    if (Transform(other, Transform(symmetry, 9)) == 9 &&
        Transform(other, Transform(symmetry, 2)) == 2)
      return other;
  }
  return 0;
}

Bitboard TransformSet(int symmetry, Bitboard squares);
Knowledge TransformKnowledge(int symmetry, const Knowledge& knowledge);

// The lowest square a symmetry takes `square` to, and one such symmetry.
struct Canonical {
  int square = 0;
  int symmetry = 0;
};
Canonical CanonicalOf(int square);

}  // namespace sleuth::deduction
