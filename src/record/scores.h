// What the record tells a player: the best total for each game number and
// the latest sets, as a plain table and as JSON.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "record/record.h"

namespace sleuth {

struct GameScore {
  float gameNumber = 0;
  std::optional<int> best;  // the lowest total of a finished set
  int played = 0;           // sets begun, finished or not
  friend bool operator==(const GameScore&, const GameScore&) = default;
};

struct Scores {
  // By game number, lowest first; only sets with the number's own boards
  // count, so a clock-seeded set is in none.
  std::vector<GameScore> games;
  // The ten latest sets, the newest first.
  std::vector<SetRecord> latest;
};

// From the sets as the store reads them back, the oldest first.
Scores TallyScores(const std::vector<SetRecord>& sets);

// The plain table, its times in the local time zone.
std::string ScoresTable(const Scores& scores);
// The same as one JSON object, its times in UTC as recorded.
std::string ScoresJson(const Scores& scores);

}  // namespace sleuth
