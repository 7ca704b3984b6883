// Five pieces on five distinct squares drawn from a generator: the boards
// the deduction tests and benchmarks try the engine on. Header-only, so
// that the benchmarks' WebAssembly build takes it without the library.
#pragma once

#include <random>

#include "deduction/knowledge.h"

namespace sleuth::support {

inline deduction::Arrangement RandomArrangement(std::mt19937& random) {
  std::uniform_int_distribution<int> squares(0, deduction::kSquareCount - 1);
  deduction::Arrangement pieces{};
  deduction::Bitboard taken = 0;
  for (int& square : pieces) {
    do {
      square = squares(random);
    } while (deduction::Has(taken, square));
    taken |= deduction::BitOf(square);
  }
  return pieces;
}

}  // namespace sleuth::support
