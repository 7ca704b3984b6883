/*
 * Plays one board with given pieces: the earlier answers are replayed first, then the player goes
 * on from there. Replayed answers raise the question count and reach the observer just as live
 * ones do. Play ends by a thrown ProgramEnd, which becomes the exit status.
 */
#include "game/practice.h"

#include "board/board.h"
#include "console/input.h"
#include "console/output.h"
#include "game/game.h"

namespace sleuth {
namespace {

[[noreturn]] void PlayPractice(Game& game, const Practice& practice) {
  ClearScreen(game.console);
  DrawBoard(game.console);
  game.options.name = practice.name;
  game.options.piecesShown = practice.piecesShown;
  SetBegan began;
  began.name = practice.name;
  began.piecesShown = practice.piecesShown;
  game.observer.OnSetBegan(began);
  SetUpPieces(game, practice.board, practice.pieces);
  for (const PracticeAnswer& answer : practice.before) {
    // A piece with no square replays as a cancelled placement and still costs a question; an entry
    // with neither is skipped.
    if (answer.piece) {
      AnswerPlacement(game, *answer.piece, answer.square);
    } else if (answer.square) {
      AnswerSquare(game, *answer.square);
    }
  }
  PlayBoard(game);
  // Solved, the game has waited at its prompt already; given up, the board
  // stays in sight until a key.
  if (!IsSolved(game.board, game.options)) {
    Locate(game.console, kContinuePromptPlace);
    game.observer.OnPromptShown(PromptShown{Prompt::kContinue, std::nullopt});
    InputLine(game.console, "Press Enter to continue:", false, true);
  }
  EndGame(game, EndReason::kDeclined);
}

}  // namespace

int RunPractice(Console& console, const Practice& practice, GameObserver& observer) {
  RandomState random;
  Game game{console, random, [] { return TimeOfDay{}; }, observer};
  try {
    PlayPractice(game, practice);
  } catch (const ProgramEnd& end) {
    // Reports an end the observer has not yet been told of, so it doesn't hear of one twice.
    if (!game.endTold) observer.OnProgramEnded(ProgramEnded{EndReason::kBroken, end.status});
    return end.status;
  }
}

}  // namespace sleuth
