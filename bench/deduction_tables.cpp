// Writes the tables of src/deduction/tables.cpp.
//
// `deduction_tables FIRST STEP` writes the one-answer table: for each square
// of the corner triangle and each count it can show, the questions tied
// best, found by rating every question. It does the entries FIRST, FIRST +
// STEP, ... of the sixty, so that several can share the work.
//
// `deduction_tables policy > src/deduction/policy_table.cpp` writes the
// policy's table: the square the hidden par's policy asks on each board of
// its first questions, played from the empty board through every count each
// question can show (about a minute on eight threads).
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

// The whole of src/deduction/policy_table.cpp.
void WritePolicyTable() {
  std::vector<int> entries(kPolicyEntries, kOffTable);
  Play(BoardDeduction{}, 0, entries);
  std::printf(
      "// The hidden par's policy for its first questions, as `deduction_tables\n"
      "// policy` writes it (tables.h says how it is read).\n"
      "#include <cstdint>\n\n"
      "#include \"deduction/tables.h\"\n\n"
      "namespace sleuth::deduction {\n"
      "namespace {\n\n"
      "// 255 where the policy places a piece or no arrangement fits.\n"
      "constexpr std::uint8_t kOffTable = 255;\n\n"
      "// clang-format off\n"
      "constexpr std::array<std::uint8_t, kPolicyEntries> kPolicyAsks{{");
  for (std::size_t at = 0; at < entries.size(); ++at)
    std::printf("%s%d,", at % 16 == 0 ? "\n    " : " ", entries[at]);
  std::printf(
      "\n}};\n"
      "// clang-format on\n\n"
      "}  // namespace\n\n"
      "int PolicyTableAsk(int entry) {\n"
      "  const std::uint8_t square = kPolicyAsks.at(static_cast<std::size_t>(entry));\n"
      "  return square == kOffTable ? kNoSquare : square;\n"
      "}\n\n"
      "int PolicyTableNext(int entry, int count) {\n"
      "  const int next = 6 * entry + 1 + count;\n"
      "  return next < kPolicyEntries ? next : -1;\n"
      "}\n\n"
      "}  // namespace sleuth::deduction\n");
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
