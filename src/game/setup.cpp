#include <cmath>

#include "attacks/attacks.h"
#include "board/board.h"
#include "game/game.h"
#include "game/items.h"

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
    const Text& occupant =
        game.state.Occupant[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    if (occupant == kEmptySquare) return Square{row, column};
  }
}

}  // namespace

void SetUpPuzzle(Game& game) {
  GameState& state = game.state;
  for (auto& row : state.AttackCount) row.fill(0);
  for (auto& row : state.Occupant) row.fill(kEmptySquare);
  for (int piece = kRook; piece <= kKing; ++piece) {
    const Square square = DrawFreeSquare(game);
    const auto row = static_cast<std::size_t>(square.row);
    const auto column = static_cast<std::size_t>(square.column);
    state.Occupant[row][column] = ReadItem(game.items, game.console);
    state.CellText[row][column] = state.PieceMarker;
    // With the markers hidden this writes nothing; only the cursor moves.
    WriteCell(game.console, state, square, state.PieceMarker);
    state.PiecePos[static_cast<std::size_t>(piece)] = square;
  }
  state.QuestionCount = 0;
  state.FoundCount = 0;
  CountAttacks(state.AttackCount, state.PiecePos, state.Occupant);
}

}  // namespace sleuth
