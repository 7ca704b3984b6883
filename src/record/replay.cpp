/*
 * Reads a recorded set back in the game's own terms. ReplaySet sends it to an observer as events,
 * in the order of play: the set, each board with its questions, the ends. PracticeFrom gives the
 * position from which one board can be played on, and PracticeRecord the entry to keep for it. A
 * board or set without a recorded end gets no end event.
 */
#include "record/replay.h"

#include <algorithm>
#include <optional>

namespace sleuth {
namespace {

void TellQuestion(GameObserver& observer, int board, const QuestionRecord& question) {
  const std::optional<Square> square = SquareNamed(question.square);
  const std::optional<PlacementOutcome> outcome = OutcomeOf(question.answer);
  // No outcome means a count, so the question was a square asked.
  if (!outcome) {
    if (square) observer.OnSquareAsked({board, *square, question.count, question.number});
    return;
  }
  const std::optional<Piece> piece = PieceOfLetter(question.piece);
  if (!piece) return;
  // A cancelled placement is told without a square, whatever the record holds in that field.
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

std::optional<Practice> PracticeFrom(const SetRecord& set, int board, int question) {
  const auto kept = std::find_if(set.boards.begin(), set.boards.end(),
                                 [board](const BoardRecord& each) { return each.board == board; });
  if (kept == set.boards.end()) return std::nullopt;
  Practice practice;
  practice.name = set.name;
  practice.piecesShown = set.piecesShown;
  practice.board = board;
  practice.pieces = PiecesNamed(kept->pieces);
  for (const QuestionRecord& asked : kept->questions) {
    // The loop stops at the first question with this number or a higher one, so it relies on the
    // questions standing in ascending order. From question 3, answers 1 and 2 are taken; from
    // question 1, none.
    if (asked.number >= question) break;
    PracticeAnswer answer;
    answer.square = SquareNamed(asked.square);
    // Just a placement is given a piece, which is what sets it apart from a square asked.
    if (asked.answer != Answer::kCount) answer.piece = PieceOfLetter(asked.piece);
    practice.before.push_back(answer);
  }
  return practice;
}

SetRecord PracticeRecord(const SetRecord& set, int board, int question) {
  // Its game, mode and day are the set's; the recorder keeps none of the
  // set's boards, total or par.
  SetRecord practice = set;
  // The id is noted here because the recorder sets the copy's own id to 0 when the practice
  // begins; this field is the link that remains.
  practice.practice = PracticeOf{set.id, board, question};
  return practice;
}

}  // namespace sleuth
