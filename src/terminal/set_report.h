// The report of a set kept in the record: its questions told again to the
// report's builder as the game told them when it was played.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/practice.h"
#include "record/record.h"
#include "record/scores.h"
#include "report/report.h"

namespace sleuth {

report::SetReport ReportOfSet(const SetRecord& set, report::ReportOptions options = {});

// Which set a report is asked for: the one of an id, finished or not, else
// the last finished set of the game number (if given) in the mode (if given).
struct SetChoice {
  std::optional<std::int64_t> id;
  std::string gameNumber;  // digits, or empty for any game
  std::optional<bool> piecesShown;
};

// The index of the set chosen in `sets`; nothing when there is none.
std::optional<std::size_t> ChosenSet(const std::vector<SetRecord>& sets, const SetChoice& choice);

// Why no set was chosen, naming what was asked for: "no set 4 in the
// record", "no finished set of game 7 with the pieces hidden in the record".
std::string NoSetChosen(const SetChoice& choice);

// The report of a set headed by what set it is (its kind as KindsOf tells
// it among the record's sets), as a table or as one JSON object.
std::string HeadedReport(const SetRecord& set, SetKind kind, bool json);

// The practice of a set's costliest question (report::CostliestQuestion of
// its report): its board as it stood before that question, every answer
// before it on the board. Nothing when no question was graded.
std::optional<Practice> RetryOfSet(const SetRecord& set);

}  // namespace sleuth
