/*
 * Compares the question asked with the best one available and turns the difference into bits, a
 * grade and a few words. The bit figures rest on one guarded log ratio, and a question's loss is
 * rounded to tenths before it is either stored or graded. The functions share no state beyond
 * constants, so they can be called in any order.
 */
#include "report/grade.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "report/readable.h"

namespace sleuth::report {
namespace {

// Indexed by the value of Grade, so the order here must match the enum.
constexpr std::array<std::string_view, 7> kGradeNames = {
    "Best", "Excellent", "Good", "Inaccuracy", "Mistake", "Blunder", "Needed"};

// Below this much either way the answers were about as expected.
constexpr double kLuckWithin = 0.5;
constexpr double kPercent = 100;

// Zero or less on either side gives 0 bits, which keeps infinities and NaN out of the figures.
double Log2Ratio(double over, double under) {
  return over <= 0 || under <= 0 ? 0 : std::log2(over / under);
}

}  // namespace

std::string_view NameOfGrade(Grade grade) {
  return kGradeNames[static_cast<std::size_t>(grade)];
}

bool Flagged(Grade grade) {
  return grade == Grade::kInaccuracy || grade == Grade::kMistake || grade == Grade::kBlunder;
}

Grade GradeOfLoss(int lossTenths) {
  assert(lossTenths >= 0);
  // The first band that fits wins, so kBands must stay in rising order: 4 tenths passes 0, 1 and 3
  // and stops at 6, an Inaccuracy.
  const auto* band =
      std::find_if(std::begin(kBands), std::end(kBands),
                   [lossTenths](const Band& each) { return lossTenths <= each.mostTenths; });
  return band == std::end(kBands) ? Grade::kBlunder : band->grade;
}

Graded GradeQuestion(const deduction::Rating& asked, const deduction::Rating& best, bool found) {
  const auto arrangements = static_cast<double>(asked.arrangements);
  Graded graded;
  graded.learntBits = Log2Ratio(arrangements, asked.ExpectedLeft());
  graded.bestLearntBits = Log2Ratio(arrangements, best.ExpectedLeft());
  // Both expectations share the arrangements before, so their sums of
  // squares compare exactly: a tie with the best is no loss at all.
  const double loss = asked.sumOfSquares <= best.sumOfSquares
                          ? 0
                          : Log2Ratio(static_cast<double>(asked.sumOfSquares),
                                      static_cast<double>(best.sumOfSquares));
  // Sums of 150 against 100 lose 0.585 bits, which becomes 6 tenths.
  const int tenths = static_cast<int>(std::lround(loss * 10));
  graded.lossBits = tenths / 10.0;
  // Must come before the next test, which would call any certain placement a Blunder.
  if (found && asked.Certain()) {
    graded.grade = Grade::kNeeded;
  } else if (asked.Certain() || asked.RuledOut()) {
    graded.grade = Grade::kBlunder;
  } else {
    graded.grade = GradeOfLoss(tenths);
  }
  return graded;
}

Graded GradeNothingAsked(const deduction::Rating& best) {
  Graded graded;
  graded.grade = Grade::kBlunder;
  graded.bestLearntBits = Log2Ratio(static_cast<double>(best.arrangements), best.ExpectedLeft());
  // Learning nothing loses all that the best question offered.
  graded.lossBits = std::round(graded.bestLearntBits * 10) / 10.0;
  return graded;
}

bool NothingLeftToLearn(deduction::Arrangements before) {
  return before <= 1;
}

std::string LostText(Grade grade, double lossBits, deduction::Arrangements before) {
  if (grade == Grade::kNeeded || NothingLeftToLearn(before)) return "";
  return Bits(lossBits);
}

double LuckBits(double expectedLeft, deduction::Arrangements after) {
  // Expecting 8 and leaving 4 gives +1; leaving 16 gives -1.
  return Log2Ratio(expectedLeft, static_cast<double>(after));
}

std::optional<double> AccuracyOf(double learntBits, double bestLearntBits) {
  if (bestLearntBits <= 0) return std::nullopt;
  return std::clamp(kPercent * learntBits / bestLearntBits, 0.0, kPercent);
}

std::string_view WordsOfLuck(double luckBits) {
  if (luckBits >= kLuckWithin) return "the answers were kind";
  if (luckBits <= -kLuckWithin) return "the answers were unkind";
  return "the answers were about as expected";
}

}  // namespace sleuth::report
