#include <optional>

#include "board/board.h"
#include "console/input.h"
#include "console/output.h"
#include "console/text.h"
#include "game/game.h"

namespace sleuth {
namespace {

// How a reply at "Square or Piece:" ends: the board goes on with the next
// pass, or it is over.
enum class Outcome { kCounted, kBoardOver };

// The square a reply names: its first character the file, A..H or a..h, its
// last the rank, "8" for row 0 down to "1" for row 7. Any other first or last
// character names a place off the board, and so no square.
std::optional<Square> SquareOfReply(const Text& reply) {
  const Square square{RowOfRank(static_cast<int>(ParseNumber(RightText(reply, 1)))),
                      ColumnOfFile(FirstCode(reply))};
  if (!OnBoard(square)) return std::nullopt;
  return square;
}

void ShowStatus(Game& game) {
  Console& console = game.console;
  SetColour(console, kTextColour, kDarkColour);
  Locate(console, kSetLinePlace);
  PrintText(console, Text(kSetLabel));
  PrintTextLine(console, game.options.name);
  Locate(console, kBoardLinePlace);
  PrintText(console, Text(kBoardLabel));
  PrintNumberLine(console, game.board.number);
}

void WriteSquareCell(Game& game, const Square& square) {
  const Board& board = game.board;
  const Text text = At(board.occupant, square)
                        ? CellTextOf(board, game.options, square)
                        : RightText(FormatNumber(At(board.attackCount, square)), 1);
  WriteCell(game.console, kCellColours, square, text);
}

// Whether `piece` stands on `square`, and if so whether it was found before;
// a piece found again only costs the question.
PlacementOutcome TryPlacement(Game& game, Piece piece, const Square& square) {
  Board& board = game.board;
  if (At(board.occupant, square) != piece) return PlacementOutcome::kMissed;
  if (board.found[IndexOf(piece)]) return PlacementOutcome::kAgain;
  board.found[IndexOf(piece)] = true;
  WriteSquareCell(game, square);
  return PlacementOutcome::kFound;
}

// Counts the placement as a question and tells it.
void TellPlacement(Game& game, Piece piece, const std::optional<Square>& square,
                   PlacementOutcome outcome) {
  Board& board = game.board;
  board.questions += 1;
  game.observer.OnPlacementTried(
      PlacementTried{board.number, piece, square, outcome, board.questions});
}

// Asks for the square of `piece` until a reply names one or is empty.
void PlacePiece(Game& game, Piece piece) {
  Console& console = game.console;
  std::optional<Square> square;
  PlacementOutcome outcome = PlacementOutcome::kCancelled;
  for (;;) {
    Locate(console, kPlacementPromptPlace);
    PrintText(console, Text(NameOf(piece)));
    game.observer.OnPromptShown(PromptShown{Prompt::kPosition, piece});
    const Text reply = InputLine(console, " at position: ", false, true);
    if (reply.empty()) break;
    square = SquareOfReply(reply);
    if (!square) {
      Beep(console);
      continue;
    }
    outcome = TryPlacement(game, piece, *square);
    if (outcome == PlacementOutcome::kMissed) Beep(console);
    break;
  }
  SetColour(console, kTextColour, kDarkColour);
  WipeStatusRow(console, kPlacementPromptPlace);
  TellPlacement(game, piece, square, outcome);
}

void EndBoard(Game& game, bool solved) {
  const BoardEnded ended{game.board.number, solved, game.board.questions};
  game.score.total += ended.score;
  game.observer.OnBoardEnded(ended);
}

void ShowSolved(Game& game) {
  Console& console = game.console;
  const Board& board = game.board;
  Locate(console, kQuestionLinePlace);
  PrintText(console, "Solved in");
  PrintNumber(console, board.questions);
  PrintTextLine(console, "questions. ");
  EndBoard(game, true);
  Locate(console, kContinuePromptPlace);
  game.observer.OnPromptShown(PromptShown{Prompt::kContinue, std::nullopt});
  InputLine(console, "Press Enter to continue:", false, true);
}

// Upper-cases a one-character reply the simple way: every code above "Z"
// loses 32.
char UpperCaseSingle(const Text& reply) {
  const int code = FirstCode(reply);
  return static_cast<char>(code > 90 ? code - 32 : code);
}

// Reads replies at "Square or Piece:" until one counts or ends the board.
Outcome AskQuestion(Game& game) {
  Console& console = game.console;
  for (;;) {
    Locate(console, kQuestionPromptPlace);
    game.observer.OnPromptShown(PromptShown{Prompt::kQuestion, std::nullopt});
    const Text reply = InputLine(console, "Square or Piece:", false, true);
    Locate(console, kQuestionReplyPlace);
    PrintTextLine(console, Text(10, ' '));
    if (reply.empty()) continue;
    if (reply.size() == 1) {
      const char command = UpperCaseSingle(reply);
      if (command == 'Z') {
        EndBoard(game, false);
        return Outcome::kBoardOver;
      }
      if (command == 'X') {
        ClearScreen(console);
        EndGame(game, EndReason::kLeft);
      }
      if (const std::optional<Piece> piece = PieceOfLetter(command)) {
        PlacePiece(game, *piece);
        return Outcome::kCounted;
      }
    }
    const std::optional<Square> square = SquareOfReply(reply);
    if (!square) continue;
    AnswerSquare(game, *square);
    return Outcome::kCounted;
  }
}

}  // namespace

void AnswerSquare(Game& game, const Square& square) {
  Board& board = game.board;
  At(board.asked, square) = true;
  WriteSquareCell(game, square);
  board.questions += 1;
  game.observer.OnSquareAsked(
      SquareAsked{board.number, square, At(board.attackCount, square), board.questions});
}

void AnswerPlacement(Game& game, Piece piece, const std::optional<Square>& square) {
  TellPlacement(game, piece, square,
                square ? TryPlacement(game, piece, *square) : PlacementOutcome::kCancelled);
}

void PlayBoard(Game& game) {
  Console& console = game.console;
  for (;;) {
    ShowStatus(game);
    if (IsSolved(game.board, game.options)) {
      ShowSolved(game);
      return;
    }
    Locate(console, kQuestionLinePlace);
    PrintText(console, Text(kQuestionLabel));
    PrintNumberLine(console, game.board.questions);
    if (AskQuestion(game) == Outcome::kBoardOver) return;
  }
}

}  // namespace sleuth
