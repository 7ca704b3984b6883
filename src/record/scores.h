// What the record tells a player: the best set of each game number in each
// mode, how each mode goes (sets, boards solved, averages, the daily
// streaks and how many questions the solved boards took), and the sets
// themselves, as plain tables and as JSON.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/daily.h"
#include "record/record.h"

namespace sleuth {

// How well a set went: the more boards solved the better, then the lower
// total. Five boards solved in 106 beat five given up in 100.
struct Standing {
  int solved = 0;
  int total = 0;
  friend bool operator==(const Standing&, const Standing&) = default;
};
// Whether `first` stands above `second`.
bool Better(const Standing& first, const Standing& second);
// The standing of a set by the boards it ended: its total so far.
Standing StandingOf(const SetRecord& set);

// What kind of set it was, as the tables name it.
enum class SetKind {
  kNumbered,    // the boards its game number gives in a run's first set
  kRenumbered,  // a game number played after another set of the same run
  kRandom,      // seeded from the clock
  kDaily,       // the day's set of its date
  // The day's set played again on a date already played, or a board of a
  // set played again from one of its questions (SetRecord::practice).
  kPractice,
};

struct GameScore {
  float gameNumber = 0;
  bool piecesShown = true;
  // The best finished set of this number in this mode, if any.
  std::optional<Standing> best;
  std::int64_t bestId = 0;
  int played = 0;  // sets begun, finished or not
  friend bool operator==(const GameScore&, const GameScore&) = default;
};

// How many solved boards took a number of questions in a band.
struct Band {
  int from = 0;
  std::optional<int> to;  // nothing for the last, open band
  int boards = 0;
  int lastSet = 0;  // of them, boards of the mode's last finished set
  friend bool operator==(const Band&, const Band&) = default;
};

struct ModeScore {
  bool piecesShown = true;
  int sets = 0;  // begun, finished or not; a practice set is not counted
  int boardsSolved = 0;
  std::optional<double> averageSolved;  // questions per solved board
  // Questions a board above the coach's par, over the finished sets whose
  // par it worked out, and how many they were.
  std::optional<double> againstPar;
  int setsWithPar = 0;
  int streak = 0;  // consecutive days with a finished daily set, to today
  int longestStreak = 0;
  std::vector<Band> bands;
};

struct Scores {
  // By game number, lowest first, shown before hidden; only sets with the
  // number's own boards count, so a clock-seeded set is in none.
  std::vector<GameScore> games;
  // Marks shown, then hidden.
  std::vector<ModeScore> modes;
  // The ten latest sets, the newest first.
  std::vector<SetRecord> latest;
  // The kind of each set of `latest`, in the same order.
  std::vector<SetKind> latestKinds;
};

// The kind of every set, in their order: the first set begun on a date is
// the day's set of that date, whatever its mode, and any later one that
// date is practice.
std::vector<SetKind> KindsOf(const std::vector<SetRecord>& sets);

// From the sets as the store reads them back, the oldest first; `today` is
// the local date, which a daily streak reaches or ends before.
Scores TallyScores(const std::vector<SetRecord>& sets, const CivilDate& today);

// The plain table, its times in the local time zone; the chart's bars of
// block characters with `unicode`, else of '#'.
std::string ScoresTable(const Scores& scores, bool unicode = false);
// The same as one JSON object, its times in UTC as recorded.
std::string ScoresJson(const Scores& scores);

// Every set, the newest first, as `sleuth --sets` prints it, and as JSON.
std::string SetsTable(const std::vector<SetRecord>& sets);
std::string SetsJson(const std::vector<SetRecord>& sets);

// The line that heads a set's report: its id, game, mode, when it began
// (local time) and its total, or how far it went when left unfinished.
std::string SetHeading(const SetRecord& set, SetKind kind);
// The same facts as one JSON object.
std::string SetHeadingJson(const SetRecord& set, SetKind kind);

}  // namespace sleuth
