/*
 * Checks ParseNumber through a table of texts, comparing doubles exactly and not within a
 * tolerance. The table fixes how much of a text counts as its leading number, with blanks and line
 * ends dropped even between digits and zero for a text without one; the second test takes numerals
 * of hundreds of digits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "console/input.h"

namespace sleuth {
namespace {

struct NumberCase {
  Text text;
  double value;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(ParseNumber, ReadsTheNumberAtTheStartOfAText) {
  // Up to FFFF a hexadecimal value is read as a signed 16-bit number, so &H8000 gives -32768,
  // while &H10000 needs more bits and stays 65536.
  const std::vector<NumberCase> cases = {
      {"", 0},
      {"  -7.5x", -7.5},
      {"+12", 12},
      {"- 7", -7},
      {"1e3", 1000},
      {"1.5e2", 150},
      {"1D2", 100},
      {"2d-1", 0.2},
      {"1E+2", 100},
      {"1e", 1},
      {"1e3.5", 1000},
      {".5", 0.5},
      {"5.", 5},
      {"1.2.3", 1.2},
      {".", 0},
      {"E", 0},
      {"-", 0},
      {"x1", 0},
      {"4 2", 42},
      {"\t1\r\n2 . 5 e 1", 125},
      {"42abc", 42},
      {"42%", 42},
      {"42&", 42},
      {"42#7", 42},
      {"1.5!", 1.5},
      {"1.5%", 1.5},
      {"40000%", 40000},
      {"1.5&H10", 1.5},
      {"&H10", 16},
      {"&h1f", 31},
      {"& H 10", 16},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&HFG", 15},
      {"&O17", 15},
      {"&17", 15},
      {"&18", 1},
      {"&", 0},
      {"&H", 0},
      {"1E999", kInfinity},
      {"-1E999", -kInfinity},
      {"0.0001E-999", 0},
      {"5", 5},
      {"a", 0},
  };
  for (const NumberCase& expected : cases) {
    SCOPED_TRACE("text [" + expected.text + "]");
    EXPECT_EQ(ParseNumber(expected.text), expected.value);
  }
}

TEST(ParseNumber, ReadsLongNumeralsToTheNearestDouble) {
  // The 1 is the 201st decimal, so 1e201 brings it back to exactly 1.
  EXPECT_EQ(ParseNumber("0." + Text(200, '0') + "1e201"), 1.0);
  EXPECT_EQ(ParseNumber(Text(300, '9')), 1e300);
}

}  // namespace
}  // namespace sleuth
