// The game's random-number generator and the clock that seeds a random set.
// The arithmetic decides which boards a game number gives, so each step of it
// is fixed: a 24-bit linear congruential generator seeded from the bit pattern
// of a double.
#pragma once

#include <cstdint>
#include <functional>

namespace sleuth {

// The generator's 24-bit state, one for the whole run.
struct RandomState {
  std::uint32_t value = 327680;  // hex 050000 at program start
};

// Advances the state by one step; the result is state / 2^24, in [0, 1).
float NextRandom(RandomState& random);
// Undoes one step of NextRandom: the state that the step came from.
void StepBack(RandomState& random);
// Replaces bits 8 to 23 of the state by the XOR of the two upper 16-bit words
// of the double's bit pattern; the low 8 bits survive.
void SeedRandom(RandomState& random, double seed);

// The time of day as the clock of the operating system gives it.
struct TimeOfDay {
  int hour = 0;        // 0..23
  int minute = 0;      // 0..59
  int second = 0;      // 0..59
  int hundredths = 0;  // 0..99
};
// Where the time of day comes from; tests put a fixed clock here.
using ClockSource = std::function<TimeOfDay()>;

// The local time of day, truncated to hundredths.
TimeOfDay ReadSystemClock();
// Seconds since midnight, rounded to single precision.
float ClockSeconds(const TimeOfDay& time);

}  // namespace sleuth
