// A set kept in the record told again as the game's events, as the game
// told them when it was played: for the report of a recorded set, in the
// terminal or on the page.
#pragma once

#include <optional>

#include "game/events.h"
#include "game/practice.h"
#include "record/record.h"

namespace sleuth {

// The set's beginning, each board's beginning, questions and end, and the
// set's end, as far as the record kept them. A question whose square or
// piece the record does not name is left out.
void ReplaySet(const SetRecord& set, GameObserver& observer);

// Practice on the board numbered `board` of a recorded set from its
// question numbered `question`: the board's pieces, and every answer before
// that question as the game gave it. Nothing where the set has no such
// board.
std::optional<Practice> PracticeFrom(const SetRecord& set, int board, int question);

// What the record keeps of that practice, for Recorder::KeepAsPractice:
// the set practised's game, mode and day, and which board and question
// (its boards, total and par are the recorder's to leave out).
SetRecord PracticeRecord(const SetRecord& set, int board, int question);

}  // namespace sleuth
