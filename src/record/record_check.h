// What a set read back from a store may hold. A store's file can be edited,
// cut short or made by another program: every value is checked before the
// scores or the report rely on it, so that a changed file is refused with a
// message and never crashes or misleads them.
#pragma once

#include <string>

#include "game/state.h"
#include "record/record.h"

namespace sleuth {

// The most questions a board, and the highest total a set, is taken to have:
// far beyond any game played, low enough that sums of them stay in an int.
constexpr int kMostRecordedQuestions = 10'000'000;
constexpr int kHighestRecordedTotal = kBoardsInSet * BoardScore(false, kMostRecordedQuestions);

// The first value of the set that no game records, in plain words ("board 2,
// question 3: a count of 9, where 0 to 5 pieces attack a square"); empty
// for a sound set.
std::string FaultOf(const SetRecord& set);

}  // namespace sleuth
