// The game's own attack rule, for arrangements given by square index.
#pragma once

#include <array>
#include <random>

#include "deduction/knowledge.h"
#include "support/random_arrangement.h"

namespace sleuth::deduction::testing {

std::array<int, kSquareCount> GameCounts(const Arrangement& pieces);

// The squares the pieces stand on.
Bitboard OccupiedBy(const Arrangement& pieces);

using support::RandomArrangement;

}  // namespace sleuth::deduction::testing
