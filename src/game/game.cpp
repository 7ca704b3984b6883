#include "game/game.h"

#include <cmath>
#include <limits>

#include "board/board.h"
#include "console/input.h"
#include "console/output.h"

namespace sleuth {
namespace {

// The reply's value as the game's single-precision number; a value beyond the
// single range becomes an infinity of its sign, which no range test passes.
float ToSingle(double value) {
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value));
  }
  return static_cast<float>(value);
}

void Prompted(Game& game, Prompt prompt) {
  game.observer.OnPromptShown(PromptShown{prompt, std::nullopt});
}

// Asks for the game number until one in 0..9999 comes.
void AskGameNumber(Game& game) {
  Console& console = game.console;
  for (;;) {
    Locate(console, kSetPromptPlace);
    SetColour(console, kTextColour);
    PrintTextLine(console, "Game # [1 - 9999] [R]andom");
    Locate(console, kGameNumberReplyPlace);
    Prompted(game, Prompt::kGameNumber);
    game.options.name = InputLine(console, "", true, false);
    game.options.gameNumber = ToSingle(ParseNumber(game.options.name));
    WipeStatusRow(console, kSetPromptPlace);
    WipeStatusRow(console, kGameNumberReplyPlace);
    if (game.options.gameNumber >= 0 && game.options.gameNumber <= kHighestGameNumber) return;
  }
}

// Seeds the generator with the game number, or with the clock for a random
// set; returns the seed.
double SeedSet(Game& game) {
  SetOptions& options = game.options;
  auto seed = static_cast<double>(options.gameNumber);
  if (options.gameNumber <= 0) {
    options.name = " (Random)";
    seed = static_cast<double>(ClockSeconds(game.clock()));
  }
  SeedRandom(game.random, seed);
  return seed;
}

// The day's set of the date: its boards come from the date alone and the
// generator is left as it was.
double ChooseDaily(Game& game, const CivilDate& date) {
  SetOptions& options = game.options;
  options.gameNumber = 0;
  options.daily = DateText(date);
  options.name = " (Daily " + options.daily + ")";
  options.dailyBoards = DailyBoards(date);
  return static_cast<double>(DayNumber(date));
}

void AskShowPieces(Game& game) {
  Console& console = game.console;
  Locate(console, kSetPromptPlace);
  SetColour(console, kTextColour);
  Prompted(game, Prompt::kShowPieces);
  const Text reply = InputLine(console, "Show Pieces? (Y/n)", false, true);
  game.options.piecesShown = reply != "n" && reply != "N";
  WipeStatusRow(console, kSetPromptPlace);
}

void ShowSummary(Game& game) {
  Console& console = game.console;
  DrawBoard(console);
  Locate(console, kSummaryPlace);
  SetColour(console, kTextColour);
  PrintText(console, "End of round.  You took");
  PrintNumber(console, game.score.total);
  PrintText(console, "moves to solve the five puzzles in set #");
  PrintText(console, game.options.name);
  PrintTextLine(console, ".");
  PrintTextLine(console, "");
  PrintTextLine(console, "Another round? (Y/n)");
}

// Clears the set and the board for the next set; the screen, the colours in
// force and the generator stay as they are.
void ResetForRestart(Game& game) {
  game.options = SetOptions{};
  game.score = SetScore{};
  game.board = Board{};
}

}  // namespace

void EndGame(Game& game, EndReason reason) {
  game.endTold = true;
  game.observer.OnProgramEnded(ProgramEnded{reason, 0});
  EndProgram(game.console);
}

GameObserver& SilentObserver() {
  static GameObserver silent;
  return silent;
}

void WipeStatusRow(Console& console, const ScreenPlace& place) {
  Locate(console, place.row, kStatusColumn);
  PrintTextLine(console, Text(kBlankFieldWidth, ' '));
}

void StartSet(Game& game) {
  ClearScreen(game.console);
  DrawBoard(game.console);
  double seed = 0;
  if (game.daily) {
    seed = ChooseDaily(game, *game.daily);
    game.daily.reset();
  } else {
    AskGameNumber(game);
    seed = SeedSet(game);
  }
  AskShowPieces(game);
  const SetOptions& options = game.options;
  game.observer.OnSetBegan(SetBegan{static_cast<double>(options.gameNumber), seed,
                                    game.random.value, options.name, options.piecesShown,
                                    options.daily});
}

void PlaySet(Game& game) {
  // The first board uses the board drawn before the set's prompts.
  for (int number = 1;; ++number) {
    SetUpPuzzle(game, number);
    PlayBoard(game);
    if (number == kBoardsInSet) break;
    DrawBoard(game.console);
  }
  ShowSummary(game);
  game.observer.OnSetEnded(SetEnded{game.score.total});
  Prompted(game, Prompt::kAnotherRound);
  const Text key = WaitForKey(game.console);
  if (key == "N" || key == "n") EndGame(game, EndReason::kDeclined);
}

void GameMain(Game& game) {
  for (;;) {
    StartSet(game);
    PlaySet(game);
    ResetForRestart(game);
  }
}

int RunGame(Console& console, const ClockSource& clock, GameObserver& observer,
            std::optional<CivilDate> daily) {
  RandomState random;
  Game game{console, random, clock, observer, daily};
  try {
    GameMain(game);
  } catch (const ProgramEnd& end) {
    // X and N tell their own ending; anything else that ends the program
    // inside the game is a break or a keyboard gone.
    if (!game.endTold) observer.OnProgramEnded(ProgramEnded{EndReason::kBroken, end.status});
    return end.status;
  }
}

}  // namespace sleuth
