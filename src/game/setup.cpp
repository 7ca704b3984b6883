#include <cmath>

#include "attacks/attacks.h"
#include "board/board.h"
#include "game/game.h"

namespace sleuth {
namespace {

// A whole number 0..7 from the generator: the top three bits of its state.
int DrawCoordinate(RandomState& random) {
  return static_cast<int>(std::floor(8 * NextRandom(random)));
}

// Draws squares, row first, until one comes that no piece holds yet.
Square DrawFreeSquare(RandomState& random, const Board& board) {
  for (;;) {
    const int row = DrawCoordinate(random);
    const int column = DrawCoordinate(random);
    const Square square{row, column};
    if (!At(board.occupant, square)) return square;
  }
}

}  // namespace

void SetUpPuzzle(Game& game, int number) {
  Board& board = game.board;
  board = Board{};
  board.number = number;
  const Text marker = MarkerOf(game.options);
  for (const Piece piece : kPieces) {
    const Square square = DrawFreeSquare(game.random, board);
    At(board.occupant, square) = piece;
    board.pieces[IndexOf(piece)] = square;
    // With the markers hidden this writes nothing; only the cursor moves.
    WriteCell(game.console, kCellColours, square, marker);
  }
  board.attackCount = CountAttacks(board.pieces);
  game.observer.OnBoardBegan(BoardBegan{number, board.pieces});
}

}  // namespace sleuth
