// How good a question was: the bits of information it was expected to give
// against the best question's at the same point, its grade by what it lost,
// and the luck of its answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "deduction/count.h"
#include "deduction/questions.h"

namespace sleuth::report {

enum class Grade { kBest, kExcellent, kGood, kInaccuracy, kMistake, kBlunder, kNeeded };

// "Best", "Excellent", ... "Needed".
std::string_view NameOfGrade(Grade grade);
// Whether a grade flags a question worth a second look.
bool Flagged(Grade grade);

// A question's figures in bits, from the arrangements before it (N), the
// number it was expected to leave (E) and the best question's (E*).
struct Graded {
  Grade grade = Grade::kBest;
  double lossBits = 0;        // log2(E / E*), rounded to tenths as shown
  double learntBits = 0;      // log2(N / E)
  double bestLearntBits = 0;  // log2(N / E*)
};

// The grade bands, on the loss as it is shown (rounded to a tenth of a bit),
// so that the figure and the grade never disagree: the highest loss in
// tenths of each band from Best to Mistake; above the last, Blunder.
struct Band {
  Grade grade;
  int mostTenths;
};
inline constexpr Band kBands[] = {{Grade::kBest, 0},
                                  {Grade::kExcellent, 1},
                                  {Grade::kGood, 3},
                                  {Grade::kInaccuracy, 6},
                                  {Grade::kMistake, 10}};

Grade GradeOfLoss(int lossTenths);

// `asked` and `best` rated at the same point. A placement that finds a
// piece whose square was certain is Needed; a question whose answer was
// certain, or a placement already ruled out, a Blunder whatever it lost.
Graded GradeQuestion(const deduction::Rating& asked, const deduction::Rating& best, bool found);
// An empty placement: nothing asked, so nothing learnt.
Graded GradeNothingAsked(const deduction::Rating& best);

// Whether a question asked with `before` arrangements left could teach
// anything, or every piece was already certain (one arrangement left):
// then no question could teach anything, the best no more than it, so it
// lost no bits to the best and still cost a question.
bool NothingLeftToLearn(deduction::Arrangements before);

// What a report or a panel shows as a question's loss: its bits ("0.4"), or
// nothing where bits would not say what it cost: a Needed placement, and a
// question asked when nothing was left to learn.
std::string LostText(Grade grade, double lossBits, deduction::Arrangements before);

// log2(expected / after): positive when the answer left fewer arrangements
// than the question was expected to.
double LuckBits(double expectedLeft, deduction::Arrangements after);

// Learnt as a share of what the best questions would have learnt, 0 to 100;
// nothing when the best could have learnt nothing either.
std::optional<double> AccuracyOf(double learntBits, double bestLearntBits);

// The luck in words, to stand beside its figure.
std::string_view WordsOfLuck(double luckBits);

}  // namespace sleuth::report
