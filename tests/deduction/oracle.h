// The game's own attack rule, for arrangements given by square index.
#pragma once

#include <array>
#include <random>

#include "deduction/knowledge.h"

namespace sleuth::deduction::testing {

std::array<int, kSquareCount> GameCounts(const Arrangement& pieces);

// Five distinct squares drawn from the generator.
Arrangement RandomArrangement(std::mt19937& random);

}  // namespace sleuth::deduction::testing
