// A recorded set told again as the game's events, so that whatever listens
// to a game (the report above all) can take a set from the record.
#pragma once

#include <optional>
#include <vector>

#include "game/events.h"
#include "record/record.h"

namespace sleuth::coach {

// Tells `observer` the set's events in the order the game told them. A
// question or a board the record garbled (a square or piece that does not
// exist) is left out, and an unfinished board or set has no ending.
void ReplaySet(const SetRecord& set, GameObserver& observer);

// The square of a name as the record writes it ("e4"); nothing for another.
std::optional<Square> SquareNamed(std::string_view name);

// The last finished set, of game `gameNumber` when one is given.
std::optional<SetRecord> LastFinishedSet(const std::vector<SetRecord>& sets,
                                         std::optional<double> gameNumber);

}  // namespace sleuth::coach
