// Rating questions: how the answers of each possible question would split the
// arrangements that still fit, and which question is best.
#pragma once

#include <vector>

#include "deduction/count.h"
#include "deduction/knowledge.h"

namespace sleuth::deduction {

enum class QuestionKind { kSquare, kPlacement };

struct Question {
  QuestionKind kind = QuestionKind::kSquare;
  int square = 0;
  int piece = kRookIndex;  // read for a placement only
  friend bool operator==(const Question&, const Question&) = default;
};

struct Rating {
  Question question;
  Arrangements arrangements = 0;  // before the answer
  // A square's by the count shown (0..5); a placement's missed, then found.
  std::vector<Arrangements> parts;
  // The sum of the parts' squares: the expected number left, times
  // `arrangements`, held exactly.
  Arrangements sumOfSquares = 0;

  double ExpectedLeft() const;
  // Whichever the answer, nothing is learnt.
  bool Certain() const;
  // A placement on a square the piece can no longer stand on.
  bool RuledOut() const;
};

Rating RateSquare(const Survey& survey, int square);
Rating RateSquare(Arrangements arrangements, const AnswerSplit& split, int square);
Rating RatePlacement(const Tally& tally, int piece, int square);

// Whether `one` is a better question than `other`: fewer arrangements left on
// average; at equal averages a square before a placement, then the lower
// square index (A8 first, row by row), then the piece in the order R N B Q K.
bool Better(const Rating& one, const Rating& other);

// Every square and every placement rated, and the best of them.
std::vector<Rating> RateEveryQuestion(const Survey& survey);
Rating BestOf(const std::vector<Rating>& ratings);

}  // namespace sleuth::deduction
