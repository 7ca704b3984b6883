/*
 * Turns surveys and tallies into ratings that can be compared. RateSquare and RatePlacement give a
 * question its parts, RateParts adds the sum of their squares, and Better orders ratings by that
 * sum. BestOf uses this order to pick one from the list that RateEveryQuestion makes.
 */
#include "deduction/questions.h"

#include <algorithm>
#include <tuple>

namespace sleuth::deduction {
namespace {

Rating RateParts(const Question& question, Arrangements arrangements,
                 std::vector<Arrangements> parts) {
  Rating rating{question, arrangements, std::move(parts), 0};
  // With 10 arrangements split 7 and 3 the sum is 49 + 9 = 58, so 58 / 10 = 5.8 are left on
  // average.
  for (const Arrangements part : rating.parts) rating.sumOfSquares += part * part;
  return rating;
}

}  // namespace

double Rating::ExpectedLeft() const {
  if (arrangements == 0) return 0;
  return static_cast<double>(sumOfSquares) / static_cast<double>(arrangements);
}

bool Rating::Certain() const {
  // The parts add up to `arrangements`, so their squares reach its square only when one part holds
  // them all.
  return sumOfSquares == arrangements * arrangements;
}

bool Rating::RuledOut() const {
  return question.kind == QuestionKind::kPlacement && parts.size() == 2 && parts[1] == 0;
}

Rating RateSquare(Arrangements arrangements, const AnswerSplit& split, int square) {
  // The piece is a filler, but operator== compares it, so it must be the same for every square
  // question.
  return RateParts({QuestionKind::kSquare, square, kRookIndex}, arrangements,
                   std::vector<Arrangements>(split.begin(), split.end()));
}

Rating RateSquare(const Survey& survey, int square) {
  return RateSquare(survey.tally.arrangements, Entry(survey.bySquare, square), square);
}

Rating RatePlacement(const Tally& tally, int piece, int square) {
  const Arrangements found = Entry(Entry(tally.onSquare, piece), square);
  return RateParts({QuestionKind::kPlacement, square, piece}, tally.arrangements,
                   {tally.arrangements - found, found});
}

bool Better(const Rating& one, const Rating& other) {
  // The sums stand for the averages only when both ratings have the same `arrangements`. False
  // sorts before true, which puts a square first in a tie.
  const auto key = [](const Rating& rating) {
    return std::make_tuple(rating.sumOfSquares, rating.question.kind == QuestionKind::kPlacement,
                           rating.question.square, rating.question.piece);
  };
  return key(one) < key(other);
}

std::vector<Rating> RateEveryQuestion(const Survey& survey) {
  std::vector<Rating> ratings;
  ratings.reserve(static_cast<std::size_t>(kSquareCount) * (kPieceKinds + 1));
  for (int square = 0; square < kSquareCount; ++square)
    ratings.push_back(RateSquare(survey, square));
  for (int piece = 0; piece < kPieceKinds; ++piece) {
    for (int square = 0; square < kSquareCount; ++square)
      ratings.push_back(RatePlacement(survey.tally, piece, square));
  }
  return ratings;
}

// `ratings` must not be empty, as there would be no element to dereference.
Rating BestOf(const std::vector<Rating>& ratings) {
  return *std::min_element(ratings.begin(), ratings.end(), Better);
}

}  // namespace sleuth::deduction
