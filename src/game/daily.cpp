#include "game/daily.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "game/game.h"
#include "random/random.h"

namespace sleuth {
namespace {

constexpr int kCoordinateShift = 21;          // the top three bits of a 24-bit state
constexpr int kDaysPerEra = 146097;           // 400 Gregorian years
constexpr std::int64_t kEpochShift = 719468;  // 0000-03-01 to 1970-01-01

// The days' own generator (a 64-bit mixer stepped by the golden ratio):
// nothing of the game's 24-bit generator is in it.
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
std::uint64_t Mixed(std::uint64_t value) {
  value = (value ^ (value >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27U)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31U);
}

class DailyDraws {
 public:
  DailyDraws(std::int64_t days, int board, int attempt)
      : state_(Mixed(static_cast<std::uint64_t>(days) * kGolden ^
                     (static_cast<std::uint64_t>(board) << 40U) ^
                     (static_cast<std::uint64_t>(attempt) << 48U))) {}
  int Coordinate() {
    state_ += kGolden;
    return static_cast<int>(Mixed(state_) >> 61U);
  }

 private:
  std::uint64_t state_;
};

int CoordinateOf(const RandomState& random) {
  return static_cast<int>(random.value >> kCoordinateShift);
}

// Whether the setup, drawing from `random`, deals `board`: each square
// compared as soon as it is drawn.
bool DealsFrom(RandomState random, const PieceSquares& board) {
  std::uint64_t taken = 0;
  for (const Square& wanted : board) {
    for (;;) {
      NextRandom(random);
      const int row = CoordinateOf(random);
      NextRandom(random);
      const int column = CoordinateOf(random);
      const std::uint64_t bit = 1ULL << static_cast<unsigned>(row * kBoardSize + column);
      if ((taken & bit) != 0) continue;
      if (row != wanted.row || column != wanted.column) return false;
      taken |= bit;
      break;
    }
  }
  return true;
}

}  // namespace

std::int64_t DaysSinceEpoch(const CivilDate& date) {
  const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear =
      (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPerEra + dayOfEra - kEpochShift;
}

CivilDate DateOfDays(std::int64_t days) {
  days += kEpochShift;
  const std::int64_t era = (days >= 0 ? days : days - (kDaysPerEra - 1)) / kDaysPerEra;
  const std::int64_t dayOfEra = days - era * kDaysPerEra;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / (kDaysPerEra - 1)) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  date.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

std::string DateText(const CivilDate& date) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
  return text.data();
}

std::optional<CivilDate> DateNamed(std::string_view text) {
  CivilDate date;
  int length = 0;
  if (text.size() != 10 ||
      std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d%n", &date.year, &date.month, &date.day,
                  &length) != 3 ||
      length != 10) {
    return std::nullopt;
  }
  // A day past its month's end comes back as another date.
  if (date.month < 1 || date.month > 12 || DateOfDays(DaysSinceEpoch(date)) != date) {
    return std::nullopt;
  }
  return date;
}

CivilDate LocalDateAt(std::int64_t secondsSinceEpoch) {
  tzset();  // localtime_r need not read TZ itself
  const auto time = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  localtime_r(&time, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::int64_t DayNumber(const CivilDate& date) {
  return DaysSinceEpoch(date) - DaysSinceEpoch(kFirstDailyDate) + 1;
}

SetBoards DailyBoards(const CivilDate& date) {
  const std::int64_t days = DaysSinceEpoch(date);
  SetBoards boards{};
  for (int board = 0; board < kBoardsInSet; ++board) {
    for (int attempt = 0;; ++attempt) {
      DailyDraws draws(days, board, attempt);
      const PieceSquares dealt = DealSquares([&draws] { return draws.Coordinate(); });
      if (GeneratorDeals(dealt)) continue;
      boards[static_cast<std::size_t>(board)] = dealt;
      break;
    }
  }
  return boards;
}

bool GeneratorDeals(const PieceSquares& board) {
  // Only the states whose next step draws the rook's row can deal it, and
  // of them only those whose step after draws its column: each is found by
  // one step of the generator, and only they are stepped back to and dealt
  // from. The step is the generator's own, taken from NextRandom.
  RandomState probe{0};
  NextRandom(probe);
  const std::uint32_t increment = probe.value;
  probe.value = 1;
  NextRandom(probe);
  const std::uint32_t multiplier = probe.value - increment;
  constexpr std::uint32_t kMask = (1U << 24) - 1;
  const auto first = static_cast<std::uint32_t>(board[0].row) << kCoordinateShift;
  const auto column = static_cast<std::uint32_t>(board[0].column);
  for (std::uint32_t drawn = first; drawn < first + (1U << kCoordinateShift); ++drawn) {
    if ((((drawn * multiplier + increment) & kMask) >> kCoordinateShift) != column) continue;
    RandomState random{drawn};
    StepBack(random);
    if (DealsFrom(random, board)) return true;
  }
  return false;
}

}  // namespace sleuth
