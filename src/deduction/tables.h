// The best questions of the hidden boards that come up at every game's start,
// worked out once by rating every question (BestQuestionsLive).
#pragma once

#include <array>
#include <span>

#include "deduction/questions.h"

namespace sleuth::deduction {

// With nothing known.
extern const std::array<Question, 4> kBestOnEmptyBoard;

// With one square asked: by the lowest square of its symmetry class (the
// ten squares A8..D8, B7..D7, C6, D6, D5 of the corner triangle) and the count
// shown, the questions tied best, as seen from that square.
struct OneAnswerBest {
  int square = 0;
  int count = 0;
  std::span<const Question> best;
};
std::span<const OneAnswerBest> OneAnswerTable();

}  // namespace sleuth::deduction
