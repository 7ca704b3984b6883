// The item list: the board's rank and file labels and the piece letters,
// read one after another from a single cursor.
#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace sleuth {

constexpr int kItemCount = 21;

// The entry at the read cursor; the cursor moves on. Reading behind the last
// entry is a fatal error.
Text ReadItem(ItemList& items, Console& console);
// Puts the read cursor back to the first entry.
void RewindItems(ItemList& items);

}  // namespace sleuth
