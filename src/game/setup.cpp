#include <cmath>
#include <functional>

#include "attacks/attacks.h"
#include "board/board.h"
#include "game/game.h"

namespace sleuth {
namespace {

// A whole number 0..7 from the generator: the top three bits of its state.
int DrawCoordinate(RandomState& random) {
  return static_cast<int>(std::floor(8 * NextRandom(random)));
}

}  // namespace

PieceSquares DealSquares(const std::function<int()>& drawCoordinate) {
  PieceSquares squares{};
  Grid<bool> taken{};
  for (Square& square : squares) {
    // Squares drawn, row first, until one comes that no piece holds yet.
    do {
      square.row = drawCoordinate();
      square.column = drawCoordinate();
    } while (At(taken, square));
    At(taken, square) = true;
  }
  return squares;
}

void SetUpPuzzle(Game& game, int number) {
  SetUpPieces(game, number,
              game.options.daily.empty()
                  ? DealSquares([&game] { return DrawCoordinate(game.random); })
                  : game.options.dailyBoards.at(static_cast<std::size_t>(number - 1)));
}

void SetUpPieces(Game& game, int number, const PieceSquares& dealt) {
  Board& board = game.board;
  board = Board{};
  board.number = number;
  const Text marker = MarkerOf(game.options);
  for (const Piece piece : kPieces) {
    const Square square = dealt[IndexOf(piece)];
    At(board.occupant, square) = piece;
    board.pieces[IndexOf(piece)] = square;
    // With the markers hidden this writes nothing; only the cursor moves.
    WriteCell(game.console, kCellColours, square, marker);
  }
  board.attackCount = CountAttacks(board.pieces);
  game.observer.OnBoardBegan(BoardBegan{number, board.pieces});
}

}  // namespace sleuth
