// The surveys that every hidden board starts with: nothing learnt, and one
// square's count learnt, worked out once (bench/survey_tables writes
// survey_table_data.cpp), so that the first two questions are rated, and
// their answers counted, without a walk.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "deduction/count.h"
#include "deduction/knowledge.h"

namespace sleuth::deduction {

// A survey as words: the arrangements, then each piece's spread over the
// squares (R N B Q K, A8 first), then each square's split by the count it
// would show. Every figure of a hidden board fits in 32 bits.
constexpr std::size_t kSurveyWords =
    1 + std::size_t{kPieceKinds} * kSquareCount + std::size_t{kSquareCount} * (kMaxCount + 1);
std::array<std::uint32_t, kSurveyWords> WordsOfSurvey(const Survey& survey);
// The survey those words hold, for one who was sent them.
Survey SurveyOfWords(std::span<const std::uint32_t, kSurveyWords> words);

// One tabled survey: of the board with the count `count` learnt on `square`
// (the lowest of its class under the board's symmetries), or with nothing
// learnt where `square` is kNoSquare.
struct SurveyRow {
  int square = kNoSquare;
  int count = 0;
  std::array<std::uint32_t, kSurveyWords> words{};
};
std::span<const SurveyRow> SurveyRows();

// The survey of `knowledge` from the rows, where they hold it: a hidden
// board with nothing learnt or with one square's count alone; and after a
// first placement that missed, from the empty board's less a short walk.
std::optional<Survey> TabledSurvey(const Knowledge& knowledge);

}  // namespace sleuth::deduction
