/*
 * Answers for the first boards of a game from stored rows, and packs surveys into flat 32-bit
 * words and back. TabledSurvey matches the knowledge against SurveyRows and turns the row it finds
 * to the square really asked; a single missed placement is worked out from the empty board's row
 * by subtraction. An empty optional tells the caller that the rows do not cover the board.
 * WordsOfSurvey and TurnedSurveyOfWords must agree on the order of the words.
 */
#include "deduction/survey_table.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "deduction/symmetry.h"

namespace sleuth::deduction {
namespace {

constexpr std::size_t kSpreadWords = std::size_t{kPieceKinds} * kSquareCount;

// The survey of the words' board turned by `symmetry`: what stood on a
// square of the words' board stands on the square it is turned to.
Survey TurnedSurveyOfWords(std::span<const std::uint32_t, kSurveyWords> words, int symmetry) {
  Survey survey;
  survey.tally.arrangements = words[0];
  for (std::size_t piece = 0; piece < kPieceKinds; ++piece) {
    for (int square = 0; square < kSquareCount; ++square) {
      // Transform is one-to-one, so every slot of the new survey is written exactly once.
      const auto to = static_cast<std::size_t>(Transform(symmetry, square));
      survey.tally.onSquare[piece][to] =
          words[1 + piece * kSquareCount + static_cast<std::size_t>(square)];
    }
  }
  for (int square = 0; square < kSquareCount; ++square) {
    const auto to = static_cast<std::size_t>(Transform(symmetry, square));
    for (std::size_t count = 0; count <= kMaxCount; ++count)
      survey.bySquare[to][count] =
          words[1 + kSpreadWords + static_cast<std::size_t>(square) * (kMaxCount + 1) + count];
  }
  return survey;
}

Survey SurveyOfRow(const SurveyRow& row, int symmetry) {
  return TurnedSurveyOfWords(row.words, symmetry);
}

bool NothingBut(const Knowledge& knowledge, Bitboard asked) {
  return !knowledge.marksShown && knowledge.asked == asked && FoundCount(knowledge) == 0 &&
         std::all_of(knowledge.missed.begin(), knowledge.missed.end(),
                     [](Bitboard missed) { return missed == 0; });
}

// After one placement that missed, and nothing else: the empty board's
// survey less that of the piece found there, a walk of a sixtieth of the
// arrangements.
std::optional<Survey> AfterOneMiss(const Knowledge& knowledge) {
  if (knowledge.marksShown || knowledge.asked != 0 || FoundCount(knowledge) != 0)
    return std::nullopt;
  const auto* missed = std::find_if(knowledge.missed.begin(), knowledge.missed.end(),
                                    [](Bitboard squares) { return squares != 0; });
  // Exactly one missed square in all is allowed: the first piece with misses must have just one,
  // and no piece after it may have any.
  if (missed == knowledge.missed.end() || CountOf(*missed) != 1 ||
      std::any_of(missed + 1, knowledge.missed.end(),
                  [](Bitboard squares) { return squares != 0; }))
    return std::nullopt;
  // This goes back into TabledSurvey, but a board with nothing learnt is answered by its first
  // branch, before AfterOneMiss is reached, so the recursion ends there.
  const std::optional<Survey> start = TabledSurvey(HiddenStart());
  if (!start) return std::nullopt;
  Knowledge found = HiddenStart();
  LearnPlacement(found, static_cast<int>(missed - knowledge.missed.begin()), FirstOf(*missed),
                 true);
  const Survey there = SurveyArrangements(found);
  Survey rest = *start;
  // The arrangements with the piece on that square are a part of all those of the start, so no
  // figure drops below zero. The piece's own figure on the missed square comes to exactly 0.
  rest.tally.arrangements -= there.tally.arrangements;
  for (std::size_t piece = 0; piece < kPieceKinds; ++piece)
    for (std::size_t square = 0; square < kSquareCount; ++square)
      rest.tally.onSquare[piece][square] -= there.tally.onSquare[piece][square];
  for (std::size_t square = 0; square < kSquareCount; ++square)
    for (std::size_t count = 0; count <= kMaxCount; ++count)
      rest.bySquare[square][count] -= there.bySquare[square][count];
  return rest;
}

}  // namespace

std::array<std::uint32_t, kSurveyWords> WordsOfSurvey(const Survey& survey) {
  std::array<std::uint32_t, kSurveyWords> words{};
  const auto word = [](Arrangements figure) {
    // The cast keeps only the low 32 bits, so a larger figure would be changed silently without
    // this check.
    assert(figure <= std::numeric_limits<std::uint32_t>::max());
    return static_cast<std::uint32_t>(figure);
  };
  words[0] = word(survey.tally.arrangements);
  for (std::size_t piece = 0; piece < kPieceKinds; ++piece)
    for (std::size_t square = 0; square < kSquareCount; ++square)
      words[1 + piece * kSquareCount + square] = word(survey.tally.onSquare[piece][square]);
  // The splits follow the first 1 + 5 * 64 = 321 words, six to a square: square 2 with count 3 is
  // word 321 + 2 * 6 + 3 = 336.
  for (std::size_t square = 0; square < kSquareCount; ++square)
    for (std::size_t count = 0; count <= kMaxCount; ++count)
      words[1 + kSpreadWords + square * (kMaxCount + 1) + count] =
          word(survey.bySquare[square][count]);
  return words;
}

Survey SurveyOfWords(std::span<const std::uint32_t, kSurveyWords> words) {
  return TurnedSurveyOfWords(words, 0);
}

std::optional<Survey> TabledSurvey(const Knowledge& knowledge) {
  if (NothingBut(knowledge, 0)) {
    const std::span<const SurveyRow> rows = SurveyRows();
    // The empty board's survey is looked for in the first row only, so that row must stay first in
    // the table.
    return rows.empty() || rows.front().square != kNoSquare
               ? std::nullopt
               : std::optional<Survey>(SurveyOfRow(rows.front(), 0));
  }
  if (const std::optional<Survey> missed = AfterOneMiss(knowledge)) return missed;
  if (CountOf(knowledge.asked) != 1 || !NothingBut(knowledge, knowledge.asked)) return std::nullopt;
  const int square = FirstOf(knowledge.asked);
  const int count = Entry(knowledge.count, square);
  // Rows exist only for the lowest square of each symmetry class, while the count shown is the
  // same under every symmetry, so only the square is changed for the search.
  const Canonical canonical = CanonicalOf(square);
  const std::span<const SurveyRow> rows = SurveyRows();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const SurveyRow& each) {
    return each.square == canonical.square && each.count == count;
  });
  if (row == rows.end()) return std::nullopt;
  // The row is seen from the canonical square, so it needs the way back. A2 (48) goes to B8 (1) by
  // symmetry 6, and symmetry 7 returns it to A2; using 6 again would put it on H7 (15).
  return SurveyOfRow(*row, Inverse(canonical.symmetry));
}

}  // namespace sleuth::deduction
