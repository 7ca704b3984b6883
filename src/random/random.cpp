#include "random/random.h"

#include <bit>
#include <cstring>
#include <ctime>
#include <version>

namespace sleuth {
namespace {

constexpr std::uint64_t kMultiplier = 0xFD43FD;  // 16598013
constexpr std::uint64_t kIncrement = 0xC39EC3;   // 12820163
constexpr std::uint64_t kStateMask = 0xFFFFFF;   // the state is taken mod 2^24
constexpr float kStateRange = 16777216.0F;       // 2^24
constexpr std::uint32_t kKeptBits = 0xFF;        // the low byte survives seeding
constexpr long kNanosecondsPerHundredth = 10'000'000;

// The multiplier's inverse mod 2^24, by Newton's iteration: each round
// doubles the bits that are right, and an odd number is its own inverse
// to three bits.
constexpr std::uint64_t InverseMultiplier() {
  std::uint64_t inverse = kMultiplier;
  for (int round = 0; round < 4; ++round) {
    inverse = (inverse * (2 - kMultiplier * inverse)) & kStateMask;
  }
  return inverse;
}
constexpr std::uint64_t kInverseMultiplier = InverseMultiplier();
static_assert(((kMultiplier * kInverseMultiplier) & kStateMask) == 1);

}  // namespace

float NextRandom(RandomState& random) {
  // The product of two 24-bit numbers needs up to 48 bits, hence the 64-bit constants. State 0
  // steps to 12820163, which returns about 0.764; the result stays below 1.
  random.value = static_cast<std::uint32_t>((random.value * kMultiplier + kIncrement) & kStateMask);
  // Exact: every 24-bit state fits the significand of a float.
  return static_cast<float>(random.value) / kStateRange;
}

void StepBack(RandomState& random) {
  const std::uint64_t before = (random.value + (kStateMask + 1) - kIncrement) & kStateMask;
  random.value = static_cast<std::uint32_t>((before * kInverseMultiplier) & kStateMask);
}

void SeedRandom(RandomState& random, double seed) {
#if defined(__cpp_lib_bit_cast)
  const auto pattern = std::bit_cast<std::uint64_t>(seed);
#else
  // Standard libraries without bit_cast: the same bits, copied.
  std::uint64_t pattern = 0;
  static_assert(sizeof pattern == sizeof seed);
  std::memcpy(&pattern, &seed, sizeof pattern);
#endif
  // Folds the upper half of the double into 16 bits; its low 32 bits have no effect. Seed 1.0
  // gives 0x3FF0, so a zero state becomes 0x3FF000.
  const auto mixed = static_cast<std::uint32_t>(((pattern >> 32U) ^ (pattern >> 48U)) & 0xFFFFU);
  random.value = (random.value & kKeptBits) | (mixed << 8U);
}

TimeOfDay ReadSystemClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec,
          static_cast<int>(now.tv_nsec / kNanosecondsPerHundredth)};
}

float ClockSeconds(const TimeOfDay& time) {
  // Whole hundredths keep the sum exact until the division: 01:02:03.50 is 372350, giving 3723.5.
  const int hundredths =
      ((time.hour * 60 + time.minute) * 60 + time.second) * 100 + time.hundredths;
  return static_cast<float>(hundredths / 100.0);
}

}  // namespace sleuth
