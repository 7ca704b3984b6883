/*
 * Turns answers, squares, times and seeds into the fixed forms the record uses. One table serves
 * both directions of the answer names, so a name written by a store reads back as the same answer.
 * The functions keep no state between calls.
 */
#include "record/record.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

#include "random/random.h"

namespace sleuth {
namespace {

struct NamedAnswer {
  Answer answer;
  std::string_view name;
};
constexpr std::array<NamedAnswer, 5> kAnswerNames = {{
    {Answer::kCount, "count"},
    {Answer::kFound, "found"},
    {Answer::kAgain, "again"},
    {Answer::kMissed, "missed"},
    {Answer::kCancelled, "cancelled"},
}};

}  // namespace

std::string_view AnswerName(Answer answer) {
  const auto* entry =
      std::find_if(kAnswerNames.begin(), kAnswerNames.end(),
                   [answer](const NamedAnswer& named) { return named.answer == answer; });
  return entry != kAnswerNames.end() ? entry->name : "count";
}

std::optional<Answer> AnswerNamed(std::string_view name) {
  const auto* entry = std::find_if(kAnswerNames.begin(), kAnswerNames.end(),
                                   [name](const NamedAnswer& named) { return named.name == name; });
  if (entry == kAnswerNames.end()) return std::nullopt;
  return entry->answer;
}

std::string SquareName(int row, int column) {
  std::string name;
  // Row 0 is the eighth rank, so row 4, column 4 gives 'a' + 4 and '8' - 4, "e4"; both must lie in
  // 0..7.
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
  // A fresh state has the low byte of program start, which seeding leaves alone. Once an earlier
  // set has advanced the generator that byte can differ, and the comparison then fails.
  RandomState fresh;
  SeedRandom(fresh, seed);
  return fresh.value == randomState;
}

}  // namespace sleuth
