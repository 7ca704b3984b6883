// A set kept in the record told again as the game's events, as the game
// told them when it was played: for the report of a recorded set, in the
// terminal or on the page.
#pragma once

#include "game/events.h"
#include "record/record.h"

namespace sleuth {

// The set's beginning, each board's beginning, questions and end, and the
// set's end, as far as the record kept them. A question whose square or
// piece the record does not name is left out.
void ReplaySet(const SetRecord& set, GameObserver& observer);

}  // namespace sleuth
