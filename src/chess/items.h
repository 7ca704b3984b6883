// The item list: the board's rank and file labels and the piece letters,
// read one after another from a single cursor.
#pragma once

#include "console/console.h"

namespace sleuth {

constexpr int kItemCount = 21;

// The fixed list of 21 one-character texts and its read cursor: the rank
// labels, the file labels and the piece letters, read in that order.
struct ItemList {
  int next = 0;  // index of the entry the next read returns
};

// The entry at the read cursor; the cursor moves on. Reading behind the last
// entry is a fatal error.
Text ReadItem(ItemList& items, Console& console);
// Puts the read cursor back to the first entry.
void RewindItems(ItemList& items);

}  // namespace sleuth
