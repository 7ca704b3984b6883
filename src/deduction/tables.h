// The best questions of the hidden boards that come up at every game's start,
// worked out once by rating every question (BestQuestionsLive).
#pragma once

#include <array>
#include <span>

#include "deduction/knowledge.h"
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

// The hidden par's policy (PolicyQuestion) for its first questions, the same
// on every board with the same answers (policy_table.cpp): a tree of the boards it meets, each
// entry the square it asks there, with the entries after it by the count
// shown. Entry 0 is the empty board; the entries after entry e are
// 6e + 1 + count, while they are below kPolicyEntries.
constexpr int kPolicyDepth = 6;  // the questions tabled
constexpr int kPolicyEntries = 1 + 6 * (1 + 6 * (1 + 6 * (1 + 6 * (1 + 6))));
// The square asked at `entry`, or kNoSquare where the policy does something
// else (a placement) or no arrangement fits.
int PolicyTableAsk(int entry);
// The entry after `entry` by the count shown, or -1 past the table.
int PolicyTableNext(int entry, int count);

}  // namespace sleuth::deduction
