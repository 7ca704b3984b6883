/*
 * Translates between the record's values and the text a store writes: answers, piece squares and
 * times. One table of answers, indexed by outcome, serves both directions, and the name functions
 * go through it, so a count is the one answer they handle apart. Each function works from its
 * arguments and the constants alone and keeps nothing between calls.
 */
#include "record/record.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "random/random.h"

namespace sleuth {
namespace {

// The placements' answers, indexed by their outcome.
constexpr std::array<Answer, kOutcomeWords.size()> kPlacementAnswers = {
    Answer::kFound, Answer::kAgain, Answer::kMissed, Answer::kCancelled};
constexpr std::string_view kCountName = "count";

}  // namespace

Answer AnswerOf(PlacementOutcome outcome) {
  // The outcome's number is the index, so the table has to follow the order of the enumerators. An
  // outcome word added without its answer would leave a zero entry there, which reads as kCount.
  return kPlacementAnswers[static_cast<std::size_t>(outcome)];
}

std::optional<PlacementOutcome> OutcomeOf(Answer answer) {
  const auto* entry = std::find(kPlacementAnswers.begin(), kPlacementAnswers.end(), answer);
  // A count has no entry in the table, so the search runs to the end and gives nothing; callers
  // use that to tell a square asked from a placement.
  if (entry == kPlacementAnswers.end()) return std::nullopt;
  return static_cast<PlacementOutcome>(entry - kPlacementAnswers.begin());
}

std::string_view AnswerName(Answer answer) {
  const std::optional<PlacementOutcome> outcome = OutcomeOf(answer);
  return outcome ? NameOf(*outcome) : kCountName;
}

std::optional<Answer> AnswerNamed(std::string_view name) {
  if (name == kCountName) return Answer::kCount;
  const std::optional<PlacementOutcome> outcome = OutcomeNamed(name);
  if (!outcome) return std::nullopt;
  return AnswerOf(*outcome);
}

std::string PiecesName(const PieceSquares& pieces) {
  std::string names;
  for (const Square& square : pieces) {
    if (!names.empty()) names += ' ';
    names += NameOf(square, FileCase::kLower);
  }
  return names;
}

PieceSquares PiecesNamed(std::string_view names) {
  PieceSquares pieces{};
  std::istringstream words{std::string(names)};
  std::string name;
  for (Square& square : pieces) {
    // With fewer words than pieces the squares left over keep their initial value, and words
    // beyond the last piece are not read.
    if (words >> name) square = SquareNamed(name).value_or(Square{});
  }
  return pieces;
}

std::string UtcTimestamp(std::int64_t secondsSinceEpoch) {
  const auto time = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm parts{};
  gmtime_r(&time, &parts);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return {text.data(), length};
}

bool HasOwnBoards(double seed, std::uint32_t randomState) {
  RandomState fresh;
  // Seeding keeps the low 8 bits of the old state, so the same seed can give another state later
  // in a run. Starting from a fresh RandomState repeats the first seeding after program start,
  // whose low byte is 0.
  SeedRandom(fresh, seed);
  return fresh.value == randomState;
}

}  // namespace sleuth
