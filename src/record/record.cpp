#include "record/record.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "random/random.h"

namespace sleuth {

std::string SquareName(int row, int column) {
  std::string name;
  name += static_cast<char>('a' + column);
  name += static_cast<char>('8' - row);
  return name;
}

std::string UtcTimestamp(std::int64_t secondsSinceEpoch) {
  const auto time = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm parts{};
  gmtime_r(&time, &parts);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return {text.data(), length};
}

bool HasOwnBoards(double seed, std::uint32_t randomState) {
  RandomState fresh;
  SeedRandom(fresh, seed);
  return fresh.value == randomState;
}

}  // namespace sleuth
