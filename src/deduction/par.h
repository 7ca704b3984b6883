// Par for a board: what a good player would need.
#pragma once

#include <cstdint>

#include "deduction/knowledge.h"

namespace sleuth::deduction {

// With the marks shown, the expected number of questions of the best play
// over the arrangements of the pieces on the marked squares (all alike
// likely), as the exact fraction questions / arrangements.
struct ExpectedQuestions {
  std::uint64_t questions = 0;  // summed over the arrangements
  std::uint64_t arrangements = 0;
  double Value() const;
};
ExpectedQuestions MarkedPar(Bitboard occupied);
// The same from a later point of such a board: the questions still to come
// over the arrangements that fit what `knowledge` has learnt.
ExpectedQuestions MarkedPar(const Knowledge& knowledge);

}  // namespace sleuth::deduction
