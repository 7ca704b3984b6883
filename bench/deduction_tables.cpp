// Writes the tables of src/deduction/tables.cpp.
//
// `deduction_tables FIRST STEP` writes the one-answer table: for each square
// of the corner triangle and each count it can show, the questions tied
// best, found by rating every question. It does the entries FIRST, FIRST +
// STEP, ... of the sixty, so that several can share the work.
//
// `deduction_tables policy` writes the policy's table: the square the hidden
// par's policy asks on each board of its first questions, played from the
// empty board through every count each question can show.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "deduction/board_deduction.h"
#include "deduction/count.h"
#include "deduction/knowledge.h"
#include "deduction/policy.h"
#include "deduction/tables.h"

namespace {

using namespace sleuth::deduction;

constexpr int kOffTable = 255;

void WriteOneAnswerTable(int first, int step) {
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
}

// Fills `entries` from `entry` down, the board as the policy has played it
// so far being `board`.
void Play(BoardDeduction board, int entry, std::vector<int>& entries) {
  if (board.Count() == 0) return;
  const Question question = PolicyQuestion(board);
  if (question.kind != QuestionKind::kSquare) return;
  entries[static_cast<unsigned>(entry)] = question.square;
  for (int count = 0; count <= kMaxCount; ++count) {
    const int next = PolicyTableNext(entry, count);
    if (next < 0) continue;
    BoardDeduction after = board;
    after.LearnCount(question.square, count);
    Play(after, next, entries);
  }
}

void WritePolicyTable() {
  std::vector<int> entries(kPolicyEntries, kOffTable);
  Play(BoardDeduction{}, 0, entries);
  std::printf("constexpr std::array<std::uint8_t, %d> kPolicyAsks{{", kPolicyEntries);
  for (std::size_t at = 0; at < entries.size(); ++at)
    std::printf("%s%d,", at % 16 == 0 ? "\n    " : " ", entries[at]);
  std::printf("\n}};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "policy") {
    WritePolicyTable();
    return 0;
  }
  WriteOneAnswerTable(argc > 1 ? std::atoi(argv[1]) : 0, argc > 2 ? std::atoi(argv[2]) : 1);
  return 0;
}
