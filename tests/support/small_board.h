// Boards small enough to check by hand: each piece kept to a few squares by
// placements missed everywhere else, and every arrangement that still fits
// listed by the reference rule (deduction::Fits), so that the engine's
// figures can be worked out again the slow way. Header-only.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "deduction/knowledge.h"

namespace sleuth::support {

// The squares each piece may stand on, R N B Q K, by index (A8 = 0).
using Domains = std::array<std::vector<int>, deduction::kPieceKinds>;

inline deduction::Knowledge RestrictedStart(const Domains& domains) {
  deduction::Knowledge knowledge = deduction::HiddenStart();
  for (int piece = 0; piece < deduction::kPieceKinds; ++piece) {
    deduction::Bitboard allowed = 0;
    for (const int square : domains[static_cast<unsigned>(piece)]) {
      // cppcheck-suppress useStlAlgorithm
      allowed |= deduction::BitOf(square);
    }
    for (int square = 0; square < deduction::kSquareCount; ++square)
      if (!deduction::Has(allowed, square))
        deduction::LearnPlacement(knowledge, piece, square, false);
  }
  return knowledge;
}

// Every arrangement of the domains that fits `knowledge`.
inline std::vector<deduction::Arrangement> Fitting(const Domains& domains,
                                                   const deduction::Knowledge& knowledge) {
  std::vector<deduction::Arrangement> fitting;
  deduction::Arrangement pieces{};
  for (const int rook : domains[0])
    for (const int knight : domains[1])
      for (const int bishop : domains[2])
        for (const int queen : domains[3])
          for (const int king : domains[4]) {
            pieces = {rook, knight, bishop, queen, king};
            if (deduction::Fits(knowledge, pieces)) fitting.push_back(pieces);
          }
  return fitting;
}

// A square's index from its name, "e4".
constexpr int At(const char* name) {
  return ('8' - name[1]) * 8 + (name[0] - 'a');
}

inline std::vector<int> SquaresAt(std::initializer_list<const char*> names) {
  std::vector<int> squares;
  std::transform(names.begin(), names.end(), std::back_inserter(squares), At);
  return squares;
}

}  // namespace sleuth::support
