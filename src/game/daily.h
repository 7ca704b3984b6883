// The day's set: five boards given by a calendar date alone, the same for
// every player on that date, wherever the game runs. They are dealt by a
// generator of their own, and a board that the game's generator could deal
// from any of its states is passed over, so that no game number, typed in
// any set of a run, nor a set seeded from the clock, ever gives one of them.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chess/chess.h"
#include "game/state.h"

namespace sleuth {

// A day of the Gregorian calendar.
struct CivilDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

// Days since 1970-01-01 (negative before it), and back.
std::int64_t DaysSinceEpoch(const CivilDate& date);
CivilDate DateOfDays(std::int64_t days);

// "2027-01-02", and back; nothing for text that names no date.
std::string DateText(const CivilDate& date);
std::optional<CivilDate> DateNamed(std::string_view text);

// The date on the calendar of the local time zone (TZ) at that moment.
CivilDate LocalDateAt(std::int64_t secondsSinceEpoch);

// The first day of the days' sets, day 1.
constexpr CivilDate kFirstDailyDate{2026, 12, 23};
// The day's number, counted from the first day (1); 0 or less before it.
std::int64_t DayNumber(const CivilDate& date);

// The five boards of the date's set.
SetBoards DailyBoards(const CivilDate& date);

// Whether the game's generator, from some state, deals this board as the
// setup deals one: the squares of the rook to the king drawn in turn, row
// then column, a square already taken drawn again.
bool GeneratorDeals(const PieceSquares& board);

}  // namespace sleuth
