#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "support/boards.h"
#include "support/event_log.h"
#include "support/noon.h"
#include "support/screen_text.h"
#include "support/scripted_keys.h"
#include "support/squares.h"

namespace sleuth {
namespace {

// --- Squares and what the screen shows -------------------------------------

using support::RowFrom;
using support::SquareNamed;

// The text written into a square's cell: the yellow characters of its two
// columns (the board's own blocks and blanks are light grey).
std::string CellOnScreen(const Console& console, const Square& square) {
  const auto row = static_cast<std::size_t>(CellRow(square.row) - 1);
  const auto column = static_cast<std::size_t>(CellColumn(square.column) - 1);
  std::string text;
  for (std::size_t at = column; at < column + 2; ++at) {
    const Cell& cell = console.cells[row][at];
    if ((cell.attr & 15) == 14) text += static_cast<char>(cell.glyph);
  }
  return text;
}

std::string PiecesOf(const Board& board) {
  support::SquareNames squares;
  for (const Piece piece : kPieces) squares[IndexOf(piece)] = NameOf(board.pieces[IndexOf(piece)]);
  return support::Joined(squares);
}

// The squares of the first board that a seed gives from the start state.
std::string FirstBoardFor(double seed) {
  RandomState random;
  SeedRandom(random, seed);
  return support::Joined(support::PlaceBoard(random).squares);
}

// The marker of a hidden piece's square while the pieces are shown.
const std::string kMarker = "\xEA";

// --- The fixture: a console, a scripted keyboard and the game --------------

using support::Noon;

// A keyboard that plays a script, and asks a player for more keys whenever the
// script runs out; without a player the game stops there (KeysRanOut).
class Keyboard : public KeySource {
 public:
  std::function<std::string()> player;
  ScriptedKeys script;

  Key WaitKey() override {
    Refill();
    return script.WaitKey();
  }
  void DiscardKeys() override { script.DiscardKeys(); }

 private:
  void Refill() {
    if (script.Empty() && player) script.Type(player());
  }
};

// A run of the game of its own: keyboard, console, generator and state.
struct Session {
  Session() { console.keys = &keys; }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() = default;

  void Type(const std::string& script) { keys.script.Type(script); }

  // Runs a step of the game until it returns, the keys run out or the
  // program ends; returns the exit status when it ended.
  static std::optional<int> RunStep(const std::function<void()>& step) {
    try {
      step();
    } catch (const KeysRanOut&) {
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return std::nullopt;
  }

  // Starts a set with a game number and the show-pieces reply, and sets up
  // its first board.
  void StartBoard(const std::string& gameNumber, const std::string& showPieces = "") {
    Type(gameNumber + "\r" + showPieces + "\r");
    StartSet(game);
    SetUpPuzzle(game, 1);
  }

  // Plays the first board of game 1, pieces shown, with the replies typed.
  void PlayGameOne(const std::string& replies) {
    StartBoard("1");
    Type(replies);
    RunStep([this] { PlayBoard(game); });
  }

  std::string Cell(const std::string& square) const {
    return CellOnScreen(console, SquareNamed(square));
  }

  Keyboard keys;
  Console console;
  RandomState random;
  Game game{console, random, Noon};
};

class GameTest : public ::testing::Test, public Session {};

// --- Program start and the first board --------------------------------------

TEST_F(GameTest, GameOneFirstInTheRunPlacesTheKnownPieces) {
  StartBoard("1");
  EXPECT_EQ(PiecesOf(game.board), "A2 H4 A8 C2 F8");
  EXPECT_EQ(FirstBoardFor(1), "A2 H4 A8 C2 F8");
  int occupied = 0;
  for (const auto& row : game.board.occupant) {
    occupied += static_cast<int>(
        std::count_if(row.begin(), row.end(),
                      [](const std::optional<Piece>& piece) { return piece.has_value(); }));
  }
  EXPECT_EQ(occupied, kPieceCount);
  for (const Piece piece : kPieces) {
    const Square& square = game.board.pieces[IndexOf(piece)];
    EXPECT_EQ(At(game.board.occupant, square), piece);
    EXPECT_EQ(CellOnScreen(console, square), kMarker);
  }
  // A8 is light, H4 dark: the marker stands in yellow on the square's shade.
  EXPECT_EQ(console.cells[2][4], (sleuth::Cell{0xEA, 0x7E}));
  EXPECT_EQ(console.cells[10][39], (sleuth::Cell{0xEA, 0x0E}));
  EXPECT_EQ(game.board.questions, 0);
  EXPECT_EQ(FoundCount(game.board), 0);
  EXPECT_EQ(game.board.number, 1);
}

TEST_F(GameTest, SecondBoardOfGameOne) {
  StartBoard("1");
  DrawBoard(console);
  SetUpPuzzle(game, 2);
  EXPECT_EQ(PiecesOf(game.board), "B3 D7 D8 C8 A1");
  EXPECT_EQ(game.board.number, 2);
}

TEST_F(GameTest, PromptsStandInTheStatusColumn) {
  Type("12");
  RunStep([&] { StartSet(game); });
  EXPECT_EQ(RowFrom(console, 1, 50), "Game # [1 - 9999] [R]andom");
  EXPECT_EQ(RowFrom(console, 3, 50), "? 12");
  EXPECT_EQ(console.cells[0][49].attr, 0x0A);
}

TEST_F(GameTest, ShowPiecesPromptFollowsOnTheWipedRows) {
  Type("12\rno");
  RunStep([&] { StartSet(game); });
  EXPECT_EQ(RowFrom(console, 1, 50), "Show Pieces? (Y/n)no");
  EXPECT_EQ(RowFrom(console, 3, 50), "");
}

TEST_F(GameTest, PromptsAreWipedBeforeTheFirstBoard) {
  Type("12\r\r");
  StartSet(game);
  EXPECT_EQ(RowFrom(console, 1, 50), "");
  EXPECT_EQ(RowFrom(console, 3, 50), "");
  EXPECT_TRUE(game.options.piecesShown);
  EXPECT_EQ(MarkerOf(game.options), kMarker);
  EXPECT_EQ(PlacementsToSolve(game.options), 4);
}

TEST_F(GameTest, EveryAnsweredSquareShowsItsCountAndFourPlacementsSolve) {
  StartBoard("1");
  std::string script;
  for (const char rank : std::string("87654321")) {
    for (const char file : std::string("abcdefgh")) script += std::string{file, rank, '\r'};
  }
  Type(script);
  RunStep([&] { PlayBoard(game); });
  EXPECT_EQ(game.board.questions, 64);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      const Square square{row, column};
      const std::string digit(1, support::kWorkedBoardCounts[static_cast<std::size_t>(row)]
                                                            [static_cast<std::size_t>(column)]);
      const bool occupied = At(game.board.occupant, square).has_value();
      EXPECT_EQ(CellOnScreen(console, square), occupied ? kMarker + digit : digit)
          << NameOf(square);
    }
  }
  EXPECT_EQ(RowFrom(console, 5, 50), "Question # 64");

  // The reply to "Press Enter to continue:" is not looked at.
  Type("r\ra2\rn\rh4\rb\ra8\rq\rc2\rok\r");
  EXPECT_EQ(RunStep([&] { PlayBoard(game); }), std::nullopt);
  EXPECT_TRUE(keys.script.Empty());
  EXPECT_EQ(RowFrom(console, 5, 50), "Solved in 68 questions.");
  EXPECT_EQ(RowFrom(console, 7, 50), "Press Enter to continue:ok");
  EXPECT_EQ(Cell("A2"), "R1");
  EXPECT_EQ(Cell("F8"), kMarker + "0");
  EXPECT_EQ(game.score.total, 68);
}

// --- The game number --------------------------------------------------------

TEST_F(GameTest, GameNumberReplies) {
  struct Case {
    std::string typed;  // replies, each ended by Enter
    std::string name;   // the set's name on the status line
    double seed;        // what the generator was seeded with
  };
  const double noon = 43200;
  const Case cases[] = {
      {"R", " (Random)", noon},
      {"r", " (Random)", noon},
      {"0", " (Random)", noon},
      {"abc", " (Random)", noon},
      {"", " (Random)", noon},
      {"-1\r5", "5", 5},
      {"10000\r5", "5", 5},
      {"9999.5\r5", "5", 5},
      {"1E39\r5", "5", 5},
      {"-1E39\r5", "5", 5},
      {"9999", "9999", 9999},
      {"0.5", "0.5", 0.5},
      {"9999.0001", "9999.0001", 9999},
      {"42abc", "42abc", 42},
      {"007", "007", 7},
      {"4 2", "4 2", 42},
      {"&H10", "&H10", 16},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE("reply " + test.typed);
    Session played;
    played.Type(test.typed + "\r\r");
    StartSet(played.game);
    SetUpPuzzle(played.game, 1);
    EXPECT_EQ(played.game.options.name, test.name);
    EXPECT_EQ(PiecesOf(played.game.board), FirstBoardFor(test.seed));
    RunStep([&] { PlayBoard(played.game); });
    EXPECT_EQ(RowFrom(played.console, 1, 50), "Set #" + test.name);
  }
}

// --- Questions and placements ----------------------------------------------

TEST_F(GameTest, SquareAndPlacementReplies) {
  struct Case {
    std::string typed;
    int questions;
    int found;
    int beeps;
    std::vector<std::pair<std::string, std::string>> cells;  // square, what it shows
  };
  // Board 1 of game 1, pieces shown: rook A2, knight H4, bishop A8, queen C2,
  // king F8. E4 is attacked twice, A8 and A2 once.
  const Case cases[] = {
      {"e4\r", 1, 0, 0, {{"E4", "2"}}},
      {"E4\r", 1, 0, 0, {{"E4", "2"}}},
      {"E44\r", 1, 0, 0, {{"E4", "2"}}},
      {"Ex4\r", 1, 0, 0, {{"E4", "2"}}},
      {" e4 \r", 1, 0, 0, {{"E4", "2"}}},
      {"a8\r", 1, 0, 0, {{"A8", kMarker + "1"}}},
      {"h1\r", 1, 0, 0, {{"H1", "1"}}},
      {"\r   \r4e\rE\re\rE9\rE0\ri4\rI4\rRook\r", 0, 0, 0, {{"E4", ""}}},
      {"a8\ra8\r", 2, 0, 0, {{"A8", kMarker + "1"}}},
      {"r\ra2\r", 1, 1, 0, {{"A2", "R"}}},
      {"R\rA2\r", 1, 1, 0, {{"A2", "R"}}},
      {"a2\rr\ra2\r", 2, 1, 0, {{"A2", "R1"}}},
      {"r\ra2\ra2\r", 2, 1, 0, {{"A2", "R1"}}},
      {"R\r\r", 1, 0, 0, {{"A2", kMarker}}},
      {"R\re9\rx\ri2\ra2\r", 1, 1, 3, {{"A2", "R"}}},
      {"R\rb2\r", 1, 0, 1, {{"B2", ""}, {"A2", kMarker}}},
      {"R\rh4\r", 1, 0, 1, {{"H4", kMarker}}},
      // A piece placed again only costs the question.
      {"r\ra2\rr\ra2\r", 2, 1, 0, {{"A2", "R"}}},
      {"a2\rr\ra2\rR\rA2\r", 3, 1, 0, {{"A2", "R1"}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE("replies " + test.typed);
    Session played;
    played.PlayGameOne(test.typed);
    EXPECT_EQ(played.game.board.questions, test.questions);
    EXPECT_EQ(FoundCount(played.game.board), test.found);
    EXPECT_EQ(played.console.bellsRung, test.beeps);
    for (const auto& [square, shown] : test.cells) EXPECT_EQ(played.Cell(square), shown) << square;
    EXPECT_EQ(RowFrom(played.console, 14, 50), "");
    EXPECT_EQ(RowFrom(played.console, 5, 50), "Question # " + std::to_string(test.questions));
  }
}

TEST_F(GameTest, HiddenPiecesLookLikeEmptySquaresUntilPlaced) {
  StartBoard("1", "n");
  EXPECT_FALSE(game.options.piecesShown);
  EXPECT_EQ(MarkerOf(game.options), "");
  EXPECT_EQ(PlacementsToSolve(game.options), 5);
  EXPECT_EQ(Cell("A8"), "");
  EXPECT_EQ(Cell("A2"), "");
  Type("a8\ra8\ra2\r");
  RunStep([&] { PlayBoard(game); });
  EXPECT_EQ(Cell("A8"), "1");
  EXPECT_EQ(Cell("A2"), "1");
  Type("b\ra8\ra8\r");
  RunStep([&] { PlayBoard(game); });
  EXPECT_EQ(Cell("A8"), "B1");
  // Four placements do not solve a board whose pieces are hidden; five do.
  Type("r\ra2\rn\rh4\rq\rc2\r");
  RunStep([&] { PlayBoard(game); });
  EXPECT_EQ(FoundCount(game.board), 4);
  EXPECT_EQ(RowFrom(console, 5, 50), "Question # 8");
  Type("k\rf8\r");
  RunStep([&] { PlayBoard(game); });
  EXPECT_EQ(RowFrom(console, 5, 50), "Solved in 9 questions.");
}

TEST_F(GameTest, ReplyTailsOutsideTheWipedColumnsStay) {
  StartBoard("1");
  Type("e4 tail end 4\r");
  RunStep([&] { PlayBoard(game); });
  EXPECT_EQ(game.board.questions, 1);
  EXPECT_EQ(Cell("E4"), "2");
  EXPECT_EQ(RowFrom(console, 12, 50), "Square or Piece:" + std::string(10, ' ') + "d 4");
}

TEST_F(GameTest, GivingUpAddsTheQuestionsAndTwenty) {
  struct Case {
    std::string typed;
    int total;
  };
  for (const Case& test : {Case{"z\r", 20}, Case{"a1\ra2\ra3\ra4\ra5\ra6\ra7\rZ\r", 27}}) {
    SCOPED_TRACE(test.typed);
    Session played;
    played.StartBoard("1");
    played.Type(test.typed);
    PlayBoard(played.game);
    EXPECT_EQ(played.game.score.total, test.total);
    EXPECT_TRUE(played.keys.script.Empty());
  }
}

TEST_F(GameTest, XClearsTheScreenAndEnds) {
  StartBoard("1");
  Type("x\r");
  EXPECT_EQ(RunStep([&] { PlayBoard(game); }), 0);
  for (const auto& row : console.cells) {
    // cppcheck-suppress useStlAlgorithm
    for (const sleuth::Cell& cell : row) ASSERT_EQ(cell.glyph, ' ');
  }
}

// --- Whole sets -------------------------------------------------------------

// The keys that place the first four pieces of the current board.
std::string SolvingKeys(const Board& board) {
  std::string keys;
  for (const Piece piece : {kRook, kKnight, kBishop, kQueen}) {
    keys += std::string(1, LetterOf(piece)) + "\r" + NameOf(board.pieces[IndexOf(piece)]) + "\r";
  }
  return keys + "\r";
}

TEST_F(GameTest, WholeSetEndsInTheSummary) {
  Type("42\r\r");
  int boards = 0;
  keys.player = [&] {
    ++boards;
    if (boards <= 4) return SolvingKeys(game.board);
    if (boards == 5) {
      return std::string(
          "a1\ra2\ra3\ra4\ra5\ra6\ra7\ra8\rb1\rb2\rb3\rb4\rb5\rb6\rb7\rb8\r"
          "c1\rc2\rc3\rc4\rc5\rZ\r");
    }
    return std::string("n");
  };
  EXPECT_EQ(RunStep([&] { GameMain(game); }), 0);
  EXPECT_EQ(boards, 6);
  EXPECT_EQ(RowFrom(console, 21, 1),
            "End of round.  You took 57 moves to solve the five puzzles in set #42.");
  EXPECT_EQ(RowFrom(console, 22, 1), "");
  EXPECT_EQ(RowFrom(console, 23, 1), "Another round? (Y/n)");
  EXPECT_EQ(console.row, 24);
  EXPECT_EQ(console.column, 1);
  // The summary stands under a fresh board, which stays after the end.
  EXPECT_EQ(RowFrom(console, 1, 50), "");
  EXPECT_EQ(console.cells[0][0].glyph, 0xC9);
}

TEST_F(GameTest, AnotherRoundStartsAfreshButKeepsTheGenerator) {
  Type("1\r\r");
  int boards = 0;
  keys.player = [&] {
    ++boards;
    if (boards <= 5) return std::string("z\r");
    if (boards == 6) return std::string("y");
    return std::string();
  };
  RunStep([&] { GameMain(game); });
  // The keys ran out at the next set's game-number prompt.
  EXPECT_EQ(game.score.total, 0);
  EXPECT_EQ(game.options.name, "");
  EXPECT_FALSE(game.board.occupant[0][0].has_value());
  EXPECT_EQ(game.board.questions, 0);
  EXPECT_EQ(RowFrom(console, 1, 50), "Game # [1 - 9999] [R]andom");
  keys.player = nullptr;
  Type("1\r\r");
  StartSet(game);
  SetUpPuzzle(game, 1);
  EXPECT_EQ(PiecesOf(game.board), "G4 C1 C2 A6 D5");
}

TEST_F(GameTest, ClockSeededSetIsNamedRandomInTheSummary) {
  Type("\r\r");
  int boards = 0;
  keys.player = [&] {
    ++boards;
    return std::string(boards <= 5 ? "z\r" : "N");
  };
  EXPECT_EQ(RunStep([&] { GameMain(game); }), 0);
  EXPECT_EQ(RowFrom(console, 21, 1),
            "End of round.  You took 100 moves to solve the five puzzles in set # (Random).");
}

TEST_F(GameTest, RunGameReturnsTheStatusOfTheEnd) {
  Type("1\r\rx\r");
  EXPECT_EQ(RunGame(console, Noon), 0);
}

// --- What the game tells its observer ---------------------------------------

// The generator's state, in hex, once a seed has been given at program start.
std::string StateAfterSeed(double seed) {
  RandomState random;
  SeedRandom(random, seed);
  std::ostringstream hex;
  hex << std::hex << random.value;
  return hex.str();
}

// The line that tells board `number` of a set seeded at program start.
std::string BoardLine(double seed, int number) {
  RandomState random;
  const std::vector<support::Placement> boards = support::PlaySet(random, seed);
  return "board " + std::to_string(number) + " " +
         support::Joined(boards[static_cast<std::size_t>(number - 1)].squares);
}

TEST(GameEvents, OneBoardTellsEveryQuestionAsItIsAnswered) {
  Console console;
  ScriptedKeys keys(
      "1\r\r"
      "e4\r\rq9\r"                  // an empty and a dropped reply tell nothing
      "r\ra2\rr\ra2\rn\rb2\rq\r\r"  // found, again, missed, cancelled
      "b\re9\ra8\r"                 // a refused position asks again, uncounted
      "n\rh4\rq\rc2\rok\r"
      "z\rx\r");
  console.keys = &keys;
  support::EventLog log;
  EXPECT_EQ(RunGame(console, support::Noon, log), 0);
  const std::vector<std::string> expected = {
      "set '1' number 1 seed 1 state " + StateAfterSeed(1) + " shown",
      "board 1 A2 H4 A8 C2 F8",
      "ask E4 2 #1",
      "place R A2 found #2",
      "place R A2 again #3",
      "place N B2 missed #4",
      "place Q cancelled #5",
      "place B A8 found #6",
      "place N H4 found #7",
      "place Q C2 found #8",
      "solved 1 in 8",
      "board 2 B3 D7 D8 C8 A1",
      "given up 2 after 0",
      BoardLine(1, 3),
      "end left 0",
  };
  EXPECT_EQ(log.lines, expected);
}

// The scores of the boards' ends, and the set's total.
class Scores final : public GameObserver {
 public:
  std::vector<int> boards;
  std::optional<int> total;
  void OnBoardEnded(const BoardEnded& event) override { boards.push_back(event.score); }
  void OnSetEnded(const SetEnded& event) override { total = event.total; }
};

TEST(GameEvents, EachBoardsEndCarriesItsScoreAndTheTotalIsTheirSum) {
  Console console;
  // Board 1 solved in 8, then boards given up after 0, 1, 0 and 2 questions.
  ScriptedKeys keys(
      "1\r\r"
      "e4\rr\ra2\rr\ra2\rn\rb2\rq\r\rb\ra8\rn\rh4\rq\rc2\rok\r"
      "z\re4\rz\rz\re4\re5\rz\rn");
  console.keys = &keys;
  Scores scores;
  RunGame(console, support::Noon, scores);
  EXPECT_EQ(scores.boards, (std::vector<int>{8, 20, 21, 20, 22}));
  EXPECT_EQ(scores.total, 91);
}

TEST(GameEvents, PromptsSetsAndEndings) {
  struct Case {
    std::string typed;
    std::vector<std::string> tail;  // the last lines told
  };
  const Case cases[] = {
      // Five boards given up, then N at the summary.
      {"\rn\rz\rz\rz\rz\rz\rN",
       {"given up 5 after 0", "total 100", "prompt another round", "end declined 0"}},
      // Ctrl+C while a reply is typed breaks the game off.
      {"2\r\re{CtrlC}", {"board 1 E8 H6 G6 G1 F5", "prompt question", "end broken 0"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.typed);
    Console console;
    ScriptedKeys keys(test.typed + "{Pause}x");
    console.keys = &keys;
    support::EventLog log(true);
    RunGame(console, support::Noon, log);
    ASSERT_GE(log.lines.size(), test.tail.size());
    EXPECT_EQ(std::vector<std::string>(
                  log.lines.end() - static_cast<std::ptrdiff_t>(test.tail.size()), log.lines.end()),
              test.tail);
  }
}

TEST(GameEvents, ARandomSetTellsItsClockSeedAndThePromptsComeInOrder) {
  Console console;
  ScriptedKeys keys("abc\rn\rr\r\rz\rx\r");
  console.keys = &keys;
  support::EventLog log(true);
  RunGame(console, support::Noon, log);
  const std::vector<std::string> expected = {
      "prompt game number",
      "prompt show pieces",
      "set ' (Random)' number 0 seed 43200 state " + StateAfterSeed(43200) + " hidden",
      BoardLine(43200, 1),
      "prompt question",
      "prompt position Rook",
      "place R cancelled #1",
      "prompt question",
      "given up 1 after 1",
      BoardLine(43200, 2),
      "prompt question",
      "end left 0",
  };
  EXPECT_EQ(log.lines, expected);
}

}  // namespace
}  // namespace sleuth
