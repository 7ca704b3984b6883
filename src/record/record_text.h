// The record as lines of text, the form in which the browser's storage
// hands its sets to the module: one line a set, board or question, its
// fields separated by the unit separator (0x1f).
//   S, when it began, game number, seed, generator state, pieces shown (1/0),
//      total (empty while unfinished), name, for the day's set its date,
//      and for a practice the set (0 for one no longer kept), board and
//      question it plays again, then the par where the coach worked it out
//      (empty, or absent on older lines, where it did not)
//   B, board, pieces, solved (1/0, empty while unfinished), questions
//   Q, board, number, answer ("count", "found", ...), piece, square, count
// Boards follow their set and questions their board.
#pragma once

#include <string_view>
#include <vector>

#include "record/record.h"

namespace sleuth {

// The sets of the text, in its order; a line that names no known kind, or
// comes before the set or board it belongs to, is passed over, and a set
// holding a value no game records (record_check.h), or a field that is no
// value of its kind, is left out.
std::vector<SetRecord> ReadRecordText(std::string_view text);

}  // namespace sleuth
