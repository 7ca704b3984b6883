#include "game/game.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "board/board.h"
#include "console/input.h"
#include "console/output.h"
#include "console/text.h"

namespace sleuth {
namespace {

constexpr float kBoardsInSet = 5;
constexpr float kHighestGameNumber = 9999;
// The marker glyph of an occupied square while the pieces are shown.
constexpr std::uint8_t kPieceMarkerCode = 0xEA;

// The reply's value as the game's single-precision number; a value beyond the
// single range becomes an infinity of its sign, which no range test passes.
float ToSingle(double value) {
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value));
  }
  return static_cast<float>(value);
}

void AssignConstants(GameState& state) {
  state.SetLabel = "Set #";
  state.BoardLabel = "Board #";
  state.QuestionLabel = "Question #";
  // Built as a one-character text and moved in: assigning the literal makes
  // GCC 12 at -O2 warn falsely (-Wrestrict) inside std::string.
  state.PieceMarker = CharText(kPieceMarkerCode);
  state.BlankField = Text(29, ' ');
  state.DarkColour = 0;
  state.LightColour = 7;
  state.TextColour = 10;
  state.CellColour = 14;
  state.RoundTotal = 0;
  state.ExtraFind = 0;
}

// Asks for the game number until one in 0..9999 comes.
void AskGameNumber(Game& game) {
  Console& console = game.console;
  GameState& state = game.state;
  for (;;) {
    Locate(console, kSetPromptPlace);
    SetColour(console, state.TextColour);
    PrintTextLine(console, "Game # [1 - 9999] [R]andom");
    Locate(console, kGameNumberReplyPlace);
    state.GameText = InputLine(console, "", true, false);
    state.GameNumber = ToSingle(ParseNumber(state.GameText));
    WipeStatusRow(game, kSetPromptPlace);
    WipeStatusRow(game, kGameNumberReplyPlace);
    if (state.GameNumber >= 0 && state.GameNumber <= kHighestGameNumber) return;
  }
}

void SeedSet(Game& game) {
  GameState& state = game.state;
  if (state.GameNumber > 0) {
    SeedRandom(game.random, static_cast<double>(state.GameNumber));
  } else {
    state.GameText = " (Random)";
    SeedRandom(game.random, static_cast<double>(ClockSeconds(game.clock())));
  }
}

void AskShowPieces(Game& game) {
  Console& console = game.console;
  GameState& state = game.state;
  Locate(console, kSetPromptPlace);
  SetColour(console, state.TextColour);
  state.Reply = InputLine(console, "Show Pieces? (Y/n)", false, true);
  if (state.Reply == "n" || state.Reply == "N") {
    state.PieceMarker = "";
    state.ExtraFind = 1;
  }
  WipeStatusRow(game, kSetPromptPlace);
}

void ShowSummary(Game& game) {
  Console& console = game.console;
  const GameState& state = game.state;
  DrawBoard(console, game.items);
  Locate(console, kSummaryPlace);
  SetColour(console, state.TextColour);
  PrintText(console, "End of round.  You took");
  PrintNumber(console, state.RoundTotal);
  PrintText(console, "moves to solve the five puzzles in set #");
  PrintText(console, state.GameText);
  PrintTextLine(console, ".");
  PrintTextLine(console, "");
  PrintTextLine(console, "Another round? (Y/n)");
}

// Clears every field of the game state for the next set; the screen, the
// colours in force and the generator stay as they are.
void ResetForRestart(Game& game) {
  game.state = GameState{};
  RewindItems(game.items);
}

}  // namespace

void WipeStatusRow(Game& game, const ScreenPlace& place) {
  Locate(game.console, place.row, kStatusColumn);
  PrintTextLine(game.console, game.state.BlankField);
}

void StartSet(Game& game) {
  ClearScreen(game.console);
  AssignConstants(game.state);
  DrawBoard(game.console, game.items);
  AskGameNumber(game);
  SeedSet(game);
  AskShowPieces(game);
}

void PlaySet(Game& game) {
  GameState& state = game.state;
  // The first board uses the board drawn before the set's prompts.
  state.BoardNumber = 1;
  for (;;) {
    SetUpPuzzle(game);
    PlayBoard(game);
    state.BoardNumber += 1;
    if (state.BoardNumber > kBoardsInSet) break;
    DrawBoard(game.console, game.items);
  }
  ShowSummary(game);
  state.Reply = WaitForKey(game.console);
  if (state.Reply == "N" || state.Reply == "n") EndProgram(game.console);
}

void GameMain(Game& game) {
  for (;;) {
    StartSet(game);
    PlaySet(game);
    ResetForRestart(game);
  }
}

int RunGame(Console& console, const ClockSource& clock) {
  RandomState random;
  Game game{console, random, clock};
  try {
    GameMain(game);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace sleuth
