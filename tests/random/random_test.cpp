/*
 * Pins the random generator to exact numbers: one changed bit could give a game number other
 * boards. SeedRandom puts bits of the seed above the low byte of the 24-bit state, NextRandom
 * steps that state and returns it divided by 2^24, and PlaySet draws a set of boards from it. A
 * RandomState lives on through later seeds and sets, so it matters whether a test uses a fresh one
 * or one carried over. The clock functions are checked at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "random/random.h"
#include "support/boards.h"

namespace sleuth {
namespace {

// A single holds integers up to 2^24 exactly, so results can be compared with EXPECT_EQ.
constexpr float kStateRange = 16777216.0F;  // 2^24

struct SeedCase {
  double seed;
  std::uint32_t state;                 // after seeding from the start state
  std::vector<std::uint32_t> results;  // the next results, times 2^24
};

TEST(SeedRandom, GivesTheSequenceOfEachGameNumber) {
  const std::vector<SeedCase> cases = {
      {1, 0x3FF000, {12832451, 1769082, 10292053}},
      {2, 0x400000, {237251}},
      {9999, 0xC74300, {3790275, 9759098}},
      {0, 0, {12820163}},
  };
  for (const SeedCase& c : cases) {
    // A new state for each case, as the low byte left by one seed would enter the next.
    RandomState random;
    SeedRandom(random, c.seed);
    EXPECT_EQ(random.value, c.state) << c.seed;
    for (const std::uint32_t result : c.results) {
      EXPECT_EQ(NextRandom(random), static_cast<float>(result) / kStateRange) << c.seed;
    }
  }
}

TEST(SeedRandom, MixesTheTwoUpperWordsOfTheDouble) {
  // The two upper 16-bit words are combined by exclusive or: 1234 as a double starts with 0x4093
  // 0x4800, and 0x4093 ^ 0x4800 = 0x0893.
  const std::vector<std::pair<double, std::uint32_t>> cases = {
      {1, 0x3FF0},
      {2, 0x4000},
      {1234, 0x0893},
      {9999, 0xC743},
      {0.5, 0x3FE0},
      {0, 0},
      {static_cast<double>(0.1F), 0xA620},
  };
  for (const auto& [seed, mixed] : cases) {
    RandomState random{0};
    SeedRandom(random, seed);
    EXPECT_EQ(random.value, mixed << 8U) << seed;
  }
}

TEST(SeedRandom, KeepsTheLowByteAndReplacesTheRest) {
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases = {
      {0x000074, 0x3FF074},
      {0xFFFFFF, 0x3FF0FF},
      {0xABCD00, 0x3FF000},
  };
  for (const auto& [before, after] : cases) {
    RandomState random{before};
    SeedRandom(random, 1);
    EXPECT_EQ(random.value, after) << std::hex << before;
  }
}

// The state that the next step turns into `target`.
std::uint32_t StateBefore(std::uint32_t target) {
  constexpr std::uint32_t kMultiplier = 16598013;
  std::uint32_t inverse = kMultiplier;  // Newton's iteration doubles the correct low bits
  // An odd number is its own inverse in the low 3 bits, so four rounds give 6, 12, 24 and 48
  // correct bits, past the 24 kept below.
  for (int i = 0; i < 5; ++i) inverse *= 2 - kMultiplier * inverse;
  // The subtraction may wrap below zero; the mask still gives the right state because 2^24 divides
  // 2^32.
  return ((target - 12820163U) * inverse) & 0xFFFFFFU;
}

TEST(NextRandom, ReachesBothEndsOfTheRangeButNotOne) {
  const std::vector<std::pair<std::uint32_t, float>> cases = {
      {0xFFFFFF, 1 - 1 / kStateRange},
      {0, 0},
  };
  for (const auto& [target, result] : cases) {
    RandomState random{StateBefore(target)};
    const float value = NextRandom(random);
    EXPECT_EQ(random.value, target);
    EXPECT_EQ(value, result);
    // The largest result times 8 is 8 - 2^-21, which a single holds exactly, so cutting it to an
    // integer gives at most 7.
    EXPECT_LT(8 * value, 8);
  }
}

TEST(NextRandom, ResultIsTheNewStateOverTwoToThe24) {
  RandomState random;
  SeedRandom(random, 1);
  for (int step = 0; step < 100000; ++step) {
    const float value = NextRandom(random);
    ASSERT_LT(random.value, 1U << 24U);
    ASSERT_EQ(value * kStateRange, static_cast<float>(random.value));
    // Cutting 8 * value to an integer is the same as taking the top three of the 24 bits.
    ASSERT_EQ(static_cast<std::uint32_t>(8 * value), random.value >> 21U);
  }
}

using support::Placement;
using support::PlaySet;

TEST(PlaceBoard, GameNumbersGiveTheirBoards) {
  RandomState random;
  const std::vector<Placement> first = PlaySet(random, 1);
  // Goes on from the state left by the first set, so the boards differ from those of a fresh game
  // 1.
  const std::vector<Placement> again = PlaySet(random, 1);
  RandomState other;
  const std::vector<Placement> two = PlaySet(other, 2);
  RandomState large;
  const std::vector<Placement> largest = PlaySet(large, 9999);

  struct BoardCase {
    std::string name;
    // Refers into the vectors above, which outlive the cases.
    const Placement& board;
    std::array<std::string, 5> squares;
  };
  const std::vector<BoardCase> cases = {
      {"game 1, board 1", first[0], {"A2", "H4", "A8", "C2", "F8"}},
      {"game 1, board 2", first[1], {"B3", "D7", "D8", "C8", "A1"}},
      {"game 1 played again, board 1", again[0], {"G4", "C1", "C2", "A6", "D5"}},
      {"game 2, board 1", two[0], {"E8", "H6", "G6", "G1", "F5"}},
  };
  for (const BoardCase& c : cases) EXPECT_EQ(c.board.squares, c.squares) << c.name;
  EXPECT_EQ(largest[0].squares[0], "E7");
  EXPECT_EQ(first[0].draws, 10);
  EXPECT_EQ(first[4].draws, 12);
}

TEST(PlaceBoard, AFirstSetLeavesTheLowByteThatReseedingKeeps) {
  RandomState random;
  PlaySet(random, 1);
  EXPECT_EQ(random.value & 0xFFU, 0x74U);
  // A fresh game 1 starts from 0x3FF000; the kept 0x74 is what makes a second play start
  // elsewhere.
  SeedRandom(random, 1);
  EXPECT_EQ(random.value, 0x3FF074U);
}

TEST(ClockSeconds, CountsHundredthsSinceMidnight) {
  // Near 45296 singles are 1/256 apart, so .78 becomes 200/256 = .78125; near 86400 they are 1/128
  // apart and .99 becomes 127/128.
  const std::vector<std::pair<TimeOfDay, float>> cases = {
      {{0, 0, 0, 0}, 0},
      {{12, 0, 0, 0}, 43200},
      {{12, 34, 56, 78}, 45296.78125F},
      {{0, 0, 0, 1}, 0.01F},
      {{23, 59, 59, 99}, 86399.9921875F},
  };
  for (const auto& [time, seconds] : cases) {
    EXPECT_EQ(ClockSeconds(time), seconds)
        << time.hour << ':' << time.minute << ':' << time.second << '.' << time.hundredths;
  }
}

TEST(ReadSystemClock, GivesATimeOfDay) {
  const TimeOfDay time = ReadSystemClock();
  EXPECT_GE(time.hour, 0);
  EXPECT_LT(time.hour, 24);
  EXPECT_GE(time.minute, 0);
  EXPECT_LT(time.minute, 60);
  EXPECT_GE(time.second, 0);
  EXPECT_LT(time.second, 60);
  EXPECT_GE(time.hundredths, 0);
  EXPECT_LT(time.hundredths, 100);
  const float seconds = ClockSeconds(time);
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 86400);
}

}  // namespace
}  // namespace sleuth
