// The game: a run of sets of five boards on one console.
#pragma once

#include "chess/items.h"
#include "console/console.h"
#include "game/game_state.h"
#include "game/layout.h"
#include "random/random.h"

namespace sleuth {

// Everything one run of the game works on: the console, the generator and the
// clock that last the whole run, the item list and the one game state.
struct Game {
  Console& console;
  RandomState& random;
  ClockSource clock;
  ItemList items{};
  GameState state{};
};

// Plays sets until the player stops; returns only by ending the program
// (throws ProgramEnd).
[[noreturn]] void GameMain(Game& game);

// The steps of a set, in the order GameMain takes them.
// Clears the screen, sets the constant texts and colours, draws the board and
// asks for the game number and whether the pieces are to be shown.
void StartSet(Game& game);
// Places the five pieces of a board, marks them and counts the attacks.
void SetUpPuzzle(Game& game);
// Plays one board until it is solved or given up; X ends the program.
void PlayBoard(Game& game);
// Plays the five boards of a set and shows the summary; returns when the
// player asks for another round, ends the program otherwise.
void PlaySet(Game& game);

// Blanks columns 50 to 78 of the row of a place in the status column.
void WipeStatusRow(Game& game, const ScreenPlace& place);

// Plays the game on `console` until the program ends, and returns the exit
// status. `clock` gives the time of day that seeds a random set.
int RunGame(Console& console, const ClockSource& clock);

}  // namespace sleuth
