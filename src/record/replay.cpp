#include "record/replay.h"

#include <optional>

namespace sleuth {
namespace {

void TellQuestion(GameObserver& observer, int board, const QuestionRecord& question) {
  const std::optional<Square> square = SquareNamed(question.square);
  const std::optional<PlacementOutcome> outcome = OutcomeOf(question.answer);
  if (!outcome) {
    if (square) observer.OnSquareAsked({board, *square, question.count, question.number});
    return;
  }
  const std::optional<Piece> piece = PieceOfLetter(question.piece);
  if (!piece) return;
  observer.OnPlacementTried({board, *piece,
                             *outcome == PlacementOutcome::kCancelled ? std::nullopt : square,
                             *outcome, question.number});
}

}  // namespace

void ReplaySet(const SetRecord& set, GameObserver& observer) {
  SetBegan began;
  began.gameNumber = set.gameNumber;
  began.seed = set.seed;
  began.randomState = set.randomState;
  began.name = set.name;
  began.piecesShown = set.piecesShown;
  observer.OnSetBegan(began);
  for (const BoardRecord& board : set.boards) {
    observer.OnBoardBegan({board.board, PiecesNamed(board.pieces)});
    for (const QuestionRecord& question : board.questions)
      TellQuestion(observer, board.board, question);
    if (board.solved) observer.OnBoardEnded({board.board, *board.solved, board.questionCount});
  }
  if (set.total) observer.OnSetEnded({*set.total});
}

}  // namespace sleuth
