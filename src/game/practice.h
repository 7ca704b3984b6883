// Practice on one board of a set played before: the same pieces, the
// answers before one question already on the board, and the player asking
// from there until the board is solved or given up. The game tells its
// events as it would have, so that a coach beside it grades each question.
#pragma once

#include <optional>
#include <vector>

#include "console/console.h"
#include "game/events.h"

namespace sleuth {

// One question already answered: a square asked (no piece), or a piece
// placed on a square (or on none: an empty reply).
struct PracticeAnswer {
  std::optional<Piece> piece;
  std::optional<Square> square;
};

struct Practice {
  Text name;  // the set's name as its status column showed it
  bool piecesShown = true;
  int board = 1;
  PieceSquares pieces{};
  std::vector<PracticeAnswer> before;
};

// Plays the practice on `console` and returns the exit status: after the
// board ends, Enter ends it.
int RunPractice(Console& console, const Practice& practice, GameObserver& observer);

}  // namespace sleuth
