#include "deduction/tables.h"

namespace sleuth::deduction {
namespace {

constexpr Question Ask(int square) { return {QuestionKind::kSquare, square, kRookIndex}; }

}  // namespace

// D5, E5, D4, E4.
const std::array<Question, 4> kBestOnEmptyBoard = {Ask(27), Ask(28), Ask(35), Ask(36)};

std::span<const OneAnswerBest> OneAnswerTable() { return {}; }

}  // namespace sleuth::deduction
