/*
 * Holds ready answers to which square to ask next, on an empty board and after a single count. The
 * asked squares are the ten that CanonicalOf can return; other squares follow by symmetry. A count
 * of 2 on square 63, for example, maps to square 0 under symmetry 3, whose row says 27, and the
 * inverse takes that back to 36.
 */
#include "deduction/tables.h"

namespace sleuth::deduction {
namespace {

// The piece is not read for a square, but it must be the one RateSquare stores, or the same
// question from the two places would compare unequal.
constexpr Question Ask(int square) {
  return {QuestionKind::kSquare, square, kRookIndex};
}

// Written by bench/deduction_tables.cpp; a count no arrangement can show has
// no entry.
// clang-format off
constexpr std::array kBest0 = {Ask(28), Ask(35)};
// The number in each name is the row that uses the list, so a row put in or taken out shifts all
// the later names.
constexpr std::array kBest1 = {Ask(36)};
constexpr std::array kBest2 = {Ask(27)};
constexpr std::array kBest3 = {Ask(27)};
// Squares 20 (row 2, column 4) and 34 (row 4, column 2) mirror each other over the diagonal
// through square 0. That reflection leaves a count on square 0 as it was, so the two are equally
// good and both are listed, the lower first as in Better.
constexpr std::array kBest4 = {Ask(20), Ask(34)};
constexpr std::array kBest5 = {Ask(36)};
constexpr std::array kBest6 = {Ask(28)};
constexpr std::array kBest7 = {Ask(28)};
constexpr std::array kBest8 = {Ask(26)};
constexpr std::array kBest9 = {Ask(10)};
constexpr std::array kBest10 = {Ask(10)};
constexpr std::array kBest11 = {Ask(35)};
constexpr std::array kBest12 = {Ask(27)};
constexpr std::array kBest13 = {Ask(18)};
constexpr std::array kBest14 = {Ask(18)};
constexpr std::array kBest15 = {Ask(18)};
constexpr std::array kBest16 = {Ask(11)};
constexpr std::array kBest17 = {Ask(36)};
constexpr std::array kBest18 = {Ask(27)};
constexpr std::array kBest19 = {Ask(35)};
constexpr std::array kBest20 = {Ask(19)};
constexpr std::array kBest21 = {Ask(19)};
constexpr std::array kBest22 = {Ask(12)};
constexpr std::array kBest23 = {Ask(28), Ask(35)};
constexpr std::array kBest24 = {Ask(27)};
constexpr std::array kBest25 = {Ask(18)};
constexpr std::array kBest26 = {Ask(18)};
constexpr std::array kBest27 = {Ask(18)};
constexpr std::array kBest28 = {Ask(18)};
constexpr std::array kBest29 = {Ask(36)};
constexpr std::array kBest30 = {Ask(28)};
constexpr std::array kBest31 = {Ask(19)};
constexpr std::array kBest32 = {Ask(19)};
constexpr std::array kBest33 = {Ask(19)};
constexpr std::array kBest34 = {Ask(19)};
constexpr std::array kBest35 = {Ask(44)};
constexpr std::array kBest36 = {Ask(35)};
constexpr std::array kBest37 = {Ask(27)};
constexpr std::array kBest38 = {Ask(27)};
constexpr std::array kBest39 = {Ask(20)};
constexpr std::array kBest40 = {Ask(20)};
constexpr std::array kBest41 = {Ask(37), Ask(44)};
constexpr std::array kBest42 = {Ask(36)};
constexpr std::array kBest43 = {Ask(27)};
constexpr std::array kBest44 = {Ask(27)};
constexpr std::array kBest45 = {Ask(27)};
constexpr std::array kBest46 = {Ask(27)};
constexpr std::array kBest47 = {Ask(36)};
constexpr std::array kBest48 = {Ask(27)};
constexpr std::array kBest49 = {Ask(35)};
constexpr std::array kBest50 = {Ask(28)};
constexpr std::array kBest51 = {Ask(28)};
constexpr std::array kBest52 = {Ask(28)};
constexpr std::array kBest53 = {Ask(37), Ask(44)};
constexpr std::array kBest54 = {Ask(28), Ask(35)};
// Square 36 lies on the same diagonal as the asked square 27 and is its own mirror image, so it
// can stand alone; a square off the diagonal would need its twin beside it.
constexpr std::array kBest55 = {Ask(36)};
constexpr std::array kBest56 = {Ask(36)};
constexpr std::array kBest57 = {Ask(36)};
constexpr std::array kBest58 = {Ask(36)};

// Each row gives the asked square, the count shown and the list of best questions, in rising order
// of square, then count. Square 0 has no row for 5, hence 59 rows and not 60, and a row's place
// cannot be reckoned as six per square.
constexpr std::array<OneAnswerBest, 59> kOneAnswer{{
    {0, 0, kBest0},
    {0, 1, kBest1},
    {0, 2, kBest2},
    {0, 3, kBest3},
    {0, 4, kBest4},
    {1, 0, kBest5},
    {1, 1, kBest6},
    {1, 2, kBest7},
    {1, 3, kBest8},
    {1, 4, kBest9},
    {1, 5, kBest10},
    {2, 0, kBest11},
    {2, 1, kBest12},
    {2, 2, kBest13},
    {2, 3, kBest14},
    {2, 4, kBest15},
    {2, 5, kBest16},
    {3, 0, kBest17},
    {3, 1, kBest18},
    {3, 2, kBest19},
    {3, 3, kBest20},
    {3, 4, kBest21},
    {3, 5, kBest22},
    {9, 0, kBest23},
    {9, 1, kBest24},
    {9, 2, kBest25},
    {9, 3, kBest26},
    {9, 4, kBest27},
    {9, 5, kBest28},
    {10, 0, kBest29},
    {10, 1, kBest30},
    {10, 2, kBest31},
    {10, 3, kBest32},
    {10, 4, kBest33},
    {10, 5, kBest34},
    {11, 0, kBest35},
    {11, 1, kBest36},
    {11, 2, kBest37},
    {11, 3, kBest38},
    {11, 4, kBest39},
    {11, 5, kBest40},
    {18, 0, kBest41},
    {18, 1, kBest42},
    {18, 2, kBest43},
    {18, 3, kBest44},
    {18, 4, kBest45},
    {18, 5, kBest46},
    {19, 0, kBest47},
    {19, 1, kBest48},
    {19, 2, kBest49},
    {19, 3, kBest50},
    {19, 4, kBest51},
    {19, 5, kBest52},
    {27, 0, kBest53},
    {27, 1, kBest54},
    {27, 2, kBest55},
    {27, 3, kBest56},
    {27, 4, kBest57},
    {27, 5, kBest58},
}};
// clang-format on

}  // namespace

// D5, E5, D4, E4.
const std::array<Question, 4> kBestOnEmptyBoard = {Ask(27), Ask(28), Ask(35), Ask(36)};

// The view points into a constant that lives as long as the program, so callers may keep it.
std::span<const OneAnswerBest> OneAnswerTable() {
  return kOneAnswer;
}

}  // namespace sleuth::deduction
