/*
 * Answers questions about a board from its found and asked flags, without changing it.
 */
#include "game/state.h"

#include <algorithm>

#include "console/output.h"
#include "console/text.h"

namespace sleuth {

int FoundCount(const Board& board) {
  return static_cast<int>(std::count(board.found.begin(), board.found.end(), true));
}

bool IsSolved(const Board& board, const SetOptions& options) {
  return FoundCount(board) >= PlacementsToSolve(options);
}

Text CellTextOf(const Board& board, const SetOptions& options, const Square& square) {
  const std::optional<Piece> piece = At(board.occupant, square);
  // The piece test comes first because an empty square has no index to look up.
  Text text = piece && board.found[IndexOf(*piece)] ? Text(1, LetterOf(*piece)) : MarkerOf(options);
  // One character holds the count, since five pieces give at most 5.
  if (At(board.asked, square)) text += RightText(FormatNumber(At(board.attackCount, square)), 1);
  return text;
}

}  // namespace sleuth
