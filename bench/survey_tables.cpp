// Writes src/deduction/survey_table_data.cpp: the survey of the hidden
// board with nothing learnt, and of each board with one square's count
// learnt, for the ten squares of the corner triangle and every count that
// some arrangement gives (survey_table.h says how it is read). A few minutes
// on eight threads:
//   survey_tables > src/deduction/survey_table_data.cpp
#include <chrono>
#include <cstdio>

#include "deduction/count.h"
#include "deduction/knowledge.h"
#include "deduction/survey_table.h"

namespace {

using namespace sleuth::deduction;

void WriteRow(int square, int count, const Survey& survey) {
  const std::array<std::uint32_t, kSurveyWords> words = WordsOfSurvey(survey);
  std::printf("  {%d, %d, {", square, count);
  for (std::size_t at = 0; at < words.size(); ++at)
    std::printf("%s%u", at == 0 ? "" : at % 8 == 0 ? ",\n      " : ", ", words[at]);
  std::printf("}},\n");
  std::fflush(stdout);
}

}  // namespace

int main() {
  constexpr std::array<int, 10> kTriangle = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
  const auto began = std::chrono::steady_clock::now();
  std::printf(
      "// The surveys of the hidden board's first two questions, as `survey_tables`\n"
      "// writes them (survey_table.h says how they are read).\n"
      "#include \"deduction/survey_table.h\"\n\n"
      "namespace sleuth::deduction {\n"
      "namespace {\n\n"
      "// clang-format off\n"
      "constexpr SurveyRow kRows[] = {\n");
  WriteRow(kNoSquare, 0, SurveyArrangements(HiddenStart()));
  for (const int square : kTriangle) {
    for (int count = 0; count <= kMaxCount; ++count) {
      Knowledge knowledge = HiddenStart();
      LearnCount(knowledge, square, count);
      const Survey survey = SurveyArrangements(knowledge);
      if (survey.tally.arrangements != 0) WriteRow(square, count, survey);
    }
    std::fprintf(stderr, "square %d done after %.0f s\n", square,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  }
  std::printf(
      "};\n"
      "// clang-format on\n\n"
      "}  // namespace\n\n"
      "std::span<const SurveyRow> SurveyRows() {\n"
      "  return kRows;\n"
      "}\n\n"
      "}  // namespace sleuth::deduction\n");
  return 0;
}
