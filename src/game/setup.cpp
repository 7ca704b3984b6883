#include <cmath>

#include "attacks/attacks.h"
#include "board/board.h"
#include "chess/items.h"
#include "game/game.h"

namespace sleuth {
namespace {

// A whole number 0..7 from the generator: the top three bits of its state.
float DrawCoordinate(RandomState& random) {
  return std::floor(8 * NextRandom(random));
}

// Draws squares, row first, until one comes that no piece holds yet.
Square DrawFreeSquare(Game& game) {
  for (;;) {
    const float row = DrawCoordinate(game.random);
    const float column = DrawCoordinate(game.random);
    const Square square{row, column};
    if (At(game.state.Occupant, square) == kEmptySquare) return square;
  }
}

}  // namespace

void SetUpPuzzle(Game& game) {
  GameState& state = game.state;
  for (auto& row : state.AttackCount) row.fill(0);
  for (auto& row : state.Occupant) row.fill(kEmptySquare);
  for (int piece = kRook; piece <= kKing; ++piece) {
    const Square square = DrawFreeSquare(game);
    At(state.Occupant, square) = ReadItem(game.items, game.console);
    At(state.CellText, square) = state.PieceMarker;
    // With the markers hidden this writes nothing; only the cursor moves.
    WriteCell(game.console, CellColoursOf(state), square, state.PieceMarker);
    state.PiecePos[static_cast<std::size_t>(piece)] = square;
  }
  state.QuestionCount = 0;
  state.FoundCount = 0;
  CountAttacks(state.AttackCount, state.PiecePos, state.Occupant);
}

}  // namespace sleuth
