#include "game/practice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "game/game.h"
#include "support/event_log.h"
#include "support/screen_text.h"
#include "support/scripted_keys.h"

namespace sleuth {
namespace {

// Game 1's first board: rook A2, knight H4, bishop A8, queen C2, king F8.
constexpr PieceSquares kFirstBoard = {{{6, 0}, {4, 7}, {0, 0}, {6, 2}, {0, 5}}};

Practice FirstBoardFrom(bool piecesShown, std::vector<PracticeAnswer> before) {
  Practice practice;
  practice.name = "1";
  practice.piecesShown = piecesShown;
  practice.board = 3;
  practice.pieces = kFirstBoard;
  practice.before = std::move(before);
  return practice;
}

// The answers before the question retried are on the board as the game
// would have them, told with their numbers; the player goes on from the
// next number, and after the board Enter ends the practice.
TEST(Practice, StartsWithTheAnswersBeforeAndGoesOnFromThere) {
  struct Case {
    const char* keys;
    std::vector<std::string> tail;
  };
  for (const Case& test : std::vector<Case>{
           {"z\r\r", {"given up 3 after 3", "end declined 0"}},
           {"b\ra8\rn\rh4\rq\rc2\r\r", {"place Q C2 found #6", "solved 3 in 6", "end declined 0"}},
       }) {
    SCOPED_TRACE(test.keys);
    Console console;
    ScriptedKeys keys(test.keys);
    console.keys = &keys;
    support::EventLog log;
    const Practice practice = FirstBoardFrom(
        true, {{std::nullopt, Square{4, 4}}, {kRook, Square{6, 0}}, {kKing, std::nullopt}});
    EXPECT_EQ(RunPractice(console, practice, log), 0);
    ASSERT_GE(log.lines.size(), 5U);
    EXPECT_EQ(log.lines[0], "set '1' number 0 seed 0 state 0 shown");
    EXPECT_EQ(log.lines[1], "board 3 A2 H4 A8 C2 F8");
    EXPECT_EQ(log.lines[2], "ask E4 2 #1");
    EXPECT_EQ(log.lines[3], "place R A2 found #2");
    EXPECT_EQ(log.lines[4], "place K cancelled #3");
    EXPECT_EQ(std::vector<std::string>(
                  log.lines.end() - static_cast<std::ptrdiff_t>(test.tail.size()), log.lines.end()),
              test.tail);
  }
}

TEST(Practice, TheConsoleShowsTheAnswersBefore) {
  Console console;
  ScriptedKeys keys("z\r\r");
  console.keys = &keys;
  RunPractice(console, FirstBoardFrom(false, {{std::nullopt, Square{4, 4}}, {kRook, Square{6, 0}}}),
              SilentObserver());
  std::string screen;
  for (int row = 1; row <= kScreenRows; ++row) screen += support::RowText(console, row) + "\n";
  // E4's count and the rook's letter in their cells, the set and board in
  // the status column.
  EXPECT_NE(support::RowText(console, CellRow(4)).substr(0, 44).find('2'), std::string::npos)
      << screen;
  EXPECT_NE(support::RowText(console, CellRow(6)).substr(0, 44).find('R'), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Set #1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Board # 3"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Question # 2"), std::string::npos) << screen;
}

}  // namespace
}  // namespace sleuth
