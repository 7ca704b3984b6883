// Writes the one-answer table of src/deduction/tables.cpp: for each square of
// the corner triangle and each count it can show, the questions tied best,
// found by rating every question. `deduction_tables FIRST STEP` does the
// entries FIRST, FIRST + STEP, ... of the sixty, so that several can share the
// work.
#include <cstdio>
#include <cstdlib>

#include "deduction/board_deduction.h"
#include "deduction/count.h"
#include "deduction/knowledge.h"

int main(int argc, char** argv) {
  using namespace sleuth::deduction;
  const int first = argc > 1 ? std::atoi(argv[1]) : 0;
  const int step = argc > 2 ? std::atoi(argv[2]) : 1;
  constexpr std::array<int, 10> kTriangle = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
  for (int entry = first; entry < 60; entry += step) {
    const int square = kTriangle[static_cast<unsigned>(entry / 6)];
    const int count = entry % 6;
    Knowledge knowledge = HiddenStart();
    LearnCount(knowledge, square, count);
    if (CountArrangements(knowledge) == 0) continue;
    std::printf("    {%d, %d, {", square, count);
    for (const Question& question : BestQuestionsLive(knowledge)) {
      if (question.kind == QuestionKind::kSquare) {
        std::printf("Ask(%d), ", question.square);
      } else {
        std::printf("Place(%d, %d), ", question.piece, question.square);
      }
    }
    std::printf("}},\n");
    std::fflush(stdout);
  }
  return 0;
}
