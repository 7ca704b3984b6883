#include "game/game.h"

#include "board/board.h"
#include "game/game_state.h"

namespace sleuth {

int RunGame(Console& console, const ClockSource& /*clock*/) {
  try {
    ItemList items;
    DrawBoard(console, items);
    console.keys->WaitKey();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return 0;
}

}  // namespace sleuth
