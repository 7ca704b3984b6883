#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "board/board.h"
#include "chess/items.h"
#include "console/input.h"
#include "console/output.h"
#include "console/text.h"
#include "game/game.h"

namespace sleuth {
namespace {

constexpr float kPlacementsToSolve = 4;
constexpr float kGiveUpPenalty = 20;

struct PieceName {
  std::string_view letter;
  // cppcheck-suppress unusedStructMember
  std::string_view name;
};

constexpr std::array<PieceName, kPieceCount> kPieceNames = {{
    {"R", "Rook"},
    {"N", "Knight"},
    {"B", "Bishop"},
    {"Q", "Queen"},
    {"K", "King"},
}};

// How a reply at "Square or Piece:" ends: the board goes on with the next
// pass, or it is over.
enum class Outcome { kCounted, kBoardOver };

// The square a reply names: its first character the file, A..H or a..h, its
// last the rank, "8" for row 0 down to "1" for row 7. Any other first or last
// character names a place off the board, and so no square.
std::optional<Square> SquareOfReply(const Text& reply) {
  const std::uint8_t code = FirstCode(reply);
  const float column = code > 96 ? static_cast<float>(code - 97) : static_cast<float>(code - 65);
  const float row = 8 - static_cast<float>(ParseNumber(RightText(reply, 1)));
  const Square square{row, column};
  if (!OnBoard(square)) return std::nullopt;
  return square;
}

// A piece's cell once its piece has been placed begins with its letter.
bool IsPlaced(const GameState& state, const Square& square) {
  const Text& cell = At(state.CellText, square);
  return !cell.empty() && LeftText(cell, 1) == At(state.Occupant, square);
}

void ShowStatus(Game& game) {
  Console& console = game.console;
  const GameState& state = game.state;
  SetColour(console, state.TextColour, state.DarkColour);
  Locate(console, kSetLinePlace);
  PrintText(console, state.SetLabel);
  PrintTextLine(console, state.GameText);
  Locate(console, kBoardLinePlace);
  PrintText(console, state.BoardLabel);
  PrintNumberLine(console, state.BoardNumber);
}

// Writes the count of attacks into the square's cell. An occupied square's
// cell keeps what stands before the count: the marker, or the letter once the
// piece is placed. With the markers hidden it is the count alone, exactly as
// on an empty square, so asking twice gives nothing away.
void AnswerSquare(Game& game, const Square& square) {
  GameState& state = game.state;
  const Text digit = RightText(FormatNumber(At(state.AttackCount, square)), 1);
  if (At(state.Occupant, square) == kEmptySquare) {
    WriteCell(game.console, CellColoursOf(state), square, digit);
  } else {
    const Text head = IsPlaced(state, square) ? At(state.Occupant, square) : state.PieceMarker;
    At(state.CellText, square) = head + digit;
    WriteCell(game.console, CellColoursOf(state), square, At(state.CellText, square));
  }
  state.QuestionCount += 1;
}

// Writes the letter of a correctly placed piece into its cell, in front of
// the count answered there. A piece placed before only costs the question.
void MarkPlaced(Game& game, const Square& square) {
  GameState& state = game.state;
  if (IsPlaced(state, square)) return;
  Text& cell = At(state.CellText, square);
  cell = cell == state.PieceMarker ? state.PieceLetter : state.PieceLetter + RightText(cell, 1);
  WriteCell(game.console, CellColoursOf(state), square, cell);
  state.FoundCount += 1;
}

// Asks for the square of the piece in PieceLetter, whose name is in Reply.
void PlacePiece(Game& game) {
  Console& console = game.console;
  GameState& state = game.state;
  for (;;) {
    Locate(console, kPlacementPromptPlace);
    PrintText(console, state.Reply);
    state.PositionReply = InputLine(console, " at position: ", false, true);
    if (state.PositionReply.empty()) break;
    const std::optional<Square> square = SquareOfReply(state.PositionReply);
    if (!square) {
      Beep(console);
      continue;
    }
    if (At(state.Occupant, *square) == state.PieceLetter) {
      MarkPlaced(game, *square);
    } else {
      Beep(console);
    }
    break;
  }
  SetColour(console, state.TextColour, state.DarkColour);
  WipeStatusRow(game, kPlacementPromptPlace);
  state.QuestionCount += 1;
}

void GiveUp(Game& game) {
  RewindItems(game.items);
  game.state.RoundTotal += game.state.QuestionCount + kGiveUpPenalty;
}

void ShowSolved(Game& game) {
  Console& console = game.console;
  GameState& state = game.state;
  Locate(console, kQuestionLinePlace);
  PrintText(console, "Solved in");
  PrintNumber(console, state.QuestionCount);
  PrintTextLine(console, "questions. ");
  state.RoundTotal += state.QuestionCount;
  Locate(console, kContinuePromptPlace);
  state.Reply = InputLine(console, "Press Enter to continue:", false, true);
  RewindItems(game.items);
}

// Upper-cases a one-character reply the simple way: every code above "Z"
// loses 32.
void UpperCaseSingle(Text& reply) {
  const std::uint8_t code = FirstCode(reply);
  if (code > 90) reply = CharText(static_cast<std::uint8_t>(code - 32));
}

// Reads replies at "Square or Piece:" until one counts or ends the board.
Outcome AskQuestion(Game& game) {
  Console& console = game.console;
  GameState& state = game.state;
  for (;;) {
    Locate(console, kQuestionPromptPlace);
    state.Reply = InputLine(console, "Square or Piece:", false, true);
    Locate(console, kQuestionReplyPlace);
    PrintTextLine(console, Text(10, ' '));
    if (state.Reply.empty()) continue;
    if (state.Reply.size() == 1) {
      UpperCaseSingle(state.Reply);
      if (state.Reply == "Z") {
        GiveUp(game);
        return Outcome::kBoardOver;
      }
      if (state.Reply == "X") {
        ClearScreen(console);
        EndProgram(console);
      }
      const auto* piece =
          std::find_if(kPieceNames.begin(), kPieceNames.end(),
                       [&state](const PieceName& named) { return state.Reply == named.letter; });
      if (piece != kPieceNames.end()) {
        state.PieceLetter = state.Reply;
        state.Reply = Text(piece->name);
        PlacePiece(game);
        return Outcome::kCounted;
      }
    }
    const std::optional<Square> square = SquareOfReply(state.Reply);
    if (!square) continue;
    AnswerSquare(game, *square);
    return Outcome::kCounted;
  }
}

}  // namespace

void PlayBoard(Game& game) {
  Console& console = game.console;
  const GameState& state = game.state;
  for (;;) {
    ShowStatus(game);
    if (state.FoundCount >= kPlacementsToSolve + state.ExtraFind) {
      ShowSolved(game);
      return;
    }
    Locate(console, kQuestionLinePlace);
    PrintText(console, state.QuestionLabel);
    PrintNumberLine(console, state.QuestionCount);
    if (AskQuestion(game) == Outcome::kBoardOver) return;
  }
}

}  // namespace sleuth
