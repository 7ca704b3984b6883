// The game: a run of sets of five boards on one console.
#pragma once

#include <functional>
#include <optional>

#include "console/console.h"
#include "game/daily.h"
#include "game/events.h"
#include "game/layout.h"
#include "game/state.h"
#include "random/random.h"

namespace sleuth {

// An observer that hears nothing: the game's own when nobody listens.
GameObserver& SilentObserver();

// Everything one run of the game works on: the console, the generator, the
// clock and the observer last the whole run; the options and the score last
// a set; the board lasts one board.
struct Game {
  Console& console;
  RandomState& random;
  ClockSource clock;
  GameObserver& observer = SilentObserver();
  // Asked for before the run: its first set is the day's set of this date,
  // without the game number's prompt.
  std::optional<CivilDate> daily{};
  SetOptions options{};
  SetScore score{};
  Board board{};
  // Whether the program's end has been told to the observer.
  bool endTold = false;
};

// Plays sets until the player stops; returns only by ending the program
// (throws ProgramEnd).
[[noreturn]] void GameMain(Game& game);

// The steps of a set, in the order GameMain takes them.
// Clears the screen, draws the board and asks for the game number and
// whether the pieces are to be shown.
void StartSet(Game& game);
// Places the five pieces of board `number`, marks them and counts the attacks.
void SetUpPuzzle(Game& game, int number);
// The same with the pieces on the squares given.
void SetUpPieces(Game& game, int number, const PieceSquares& dealt);
// The squares of the rook to the king, drawn in turn from a source of whole
// numbers 0..7, row then column, a square already taken drawn again: how
// the setup deals a board.
PieceSquares DealSquares(const std::function<int()>& drawCoordinate);
// Plays one board until it is solved or given up; X ends the program.
void PlayBoard(Game& game);
// One question answered as the player's reply would have it: a square's
// count written into its cell, or a piece placed (on no square: an empty
// reply), and told to the observer.
void AnswerSquare(Game& game, const Square& square);
void AnswerPlacement(Game& game, Piece piece, const std::optional<Square>& square);
// Plays the five boards of a set and shows the summary; returns when the
// player asks for another round, ends the program otherwise.
void PlaySet(Game& game);

// Tells the observer why the program ends, and ends it.
[[noreturn]] void EndGame(Game& game, EndReason reason);

// Blanks columns 50 to 78 of the row of a place in the status column.
void WipeStatusRow(Console& console, const ScreenPlace& place);

// Plays the game on `console` until the program ends, telling `observer` what
// happens, and returns the exit status. `clock` gives the time of day that
// seeds a random set.
// With `daily` the first set is the day's set of that date.
int RunGame(Console& console, const ClockSource& clock, GameObserver& observer = SilentObserver(),
            std::optional<CivilDate> daily = std::nullopt);

}  // namespace sleuth
