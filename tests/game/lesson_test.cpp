#include "game/lesson.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "attacks/attacks.h"
#include "game/both_observers.h"
#include "support/event_log.h"
#include "support/scripted_keys.h"

namespace sleuth {
namespace {

// Plays the lesson's board with `keys`, telling the lesson; the lesson's
// step and lines after.
struct Played {
  int step = 0;
  std::vector<std::string> lines;
  std::vector<std::string> events;
};

Played Play(const std::string& keys) {
  Console console;
  ScriptedKeys script(keys);
  console.keys = &script;
  Lesson lesson;
  support::EventLog log;
  BothObservers both(lesson, log);
  try {
    RunPractice(console, LessonBoard(), both);
  } catch (const KeysRanOut&) {
    // The script stops in the middle of the lesson.
  }
  return {lesson.Step(), lesson.Lines(), log.lines};
}

// What the lesson told as it went, and its lines after each event as an
// observer told after it saw them, each change once.
struct Told {
  std::vector<std::vector<std::string>> told;
  std::vector<std::vector<std::string>> seen;
};

class LinesSeen final : public GameObserver {
 public:
  explicit LinesSeen(const Lesson& lesson, std::vector<std::vector<std::string>>& seen)
      : lesson_(lesson), seen_(seen) {}
  void OnSetBegan(const SetBegan& /*event*/) override { See(); }
  void OnBoardBegan(const BoardBegan& /*event*/) override { See(); }
  void OnSquareAsked(const SquareAsked& /*event*/) override { See(); }
  void OnPlacementTried(const PlacementTried& /*event*/) override { See(); }
  void OnBoardEnded(const BoardEnded& /*event*/) override { See(); }
  void OnSetEnded(const SetEnded& /*event*/) override { See(); }
  void OnPromptShown(const PromptShown& /*event*/) override { See(); }

 private:
  void See() {
    std::vector<std::string> lines = lesson_.Lines();
    if (seen_.empty() || seen_.back() != lines) seen_.push_back(std::move(lines));
  }
  const Lesson& lesson_;
  std::vector<std::vector<std::string>>& seen_;
};

Told PlayTelling(const std::string& keys) {
  Told result;
  Console console;
  ScriptedKeys script(keys);
  console.keys = &script;
  Lesson lesson([&result](const Lesson& shown) { result.told.push_back(shown.Lines()); });
  LinesSeen seen(lesson, result.seen);
  BothObservers both(lesson, seen);
  try {
    RunPractice(console, LessonBoard(), both);
  } catch (const KeysRanOut&) {
    // The script stops in the middle of the lesson.
  }
  return result;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A front end told of the lesson's changes is told its first step as the
// board begins, then each change of its lines once, and nothing between:
// what an observer after it sees, each change once.
TEST(Lesson, TellsEachChangeOfItsLinesOnce) {
  for (const char* keys :
       {"", "h1\r", "d8\re2\ra2\rb3\rn\rh1\rn\rg1\rr\ra8\rk\ra4\rb\re7\r", "\rzz\r\r",
        "\r\r\r\r\r\r\r\r\r", "d8\rz\r", "q\rh8\rb\re7\rk\ra4\rr\ra8\r",
        "\r\r\r\r\r\r\r\r\rr\ra8\rk\ra4\rb\re7\rn\rg1\r"}) {
    SCOPED_TRACE(keys);
    const Told played = PlayTelling(keys);
    ASSERT_FALSE(played.told.empty());
    EXPECT_EQ(played.told.front().front(), "1. A square's count");
    EXPECT_EQ(played.told, played.seen);
  }
}

// Each step moves on when its square is asked or its piece placed, not on
// another square; Enter alone (or a reply that asks nothing) moves on a
// step, but never past the board's end; the board solved ends the lesson.
TEST(Lesson, StepsMoveOnWithWhatThePlayerDoes) {
  struct Case {
    const char* keys;
    int step;
    const char* heading;
  };
  for (const Case& test : std::vector<Case>{
           {"", 0, "1. A square's count"},
           {"h1\r", 0, "1. A square's count"},
           {"d8\r", 1, "2. The knight's jump"},
           {"d8\re2\r", 2, "3. Lines stop at a piece"},
           {"d8\re2\ra2\r", 3, "4. The king's step"},
           {"d8\re2\ra2\rb3\r", 4, "5. Placing a piece"},
           // A wrong placement is no step; a right one is.
           {"d8\re2\ra2\rb3\rn\rh1\r", 4, "5. Placing a piece"},
           {"d8\re2\ra2\rb3\rn\rg1\r", 5, "6. The fifth piece"},
           {"d8\re2\ra2\rb3\rn\rg1\rr\ra8\rk\ra4\rb\re7\r", 6, "Well done"},
           // Enter alone, and a reply that names no square, skip a step.
           {"\r", 1, "2. The knight's jump"},
           {"\rzz\r\r", 3, "4. The king's step"},
           {"\r\r\r\r\r\r\r\r\r", 5, "6. The fifth piece"},
           // The pieces found out of the lesson's order solve it as well.
           {"q\rh8\rb\re7\rk\ra4\rr\ra8\r", 6, "Well done"},
           {"z\r", 0, "The lesson"},
       }) {
    SCOPED_TRACE(test.keys);
    const Played played = Play(test.keys);
    EXPECT_EQ(played.step, test.step);
    ASSERT_FALSE(played.lines.empty());
    EXPECT_EQ(played.lines.front(), test.heading) << Joined(played.lines);
  }
}

// The last step names the pieces that still solve the board, as many as
// are wanted: after the knight's step it asks for the other three, and a
// player who moved past the knight is asked for it too, whatever order the
// pieces are then placed in.
TEST(Lesson, TheLastStepNamesThePiecesStillToPlace) {
  const std::string skipped = "\r\r\r\r\r\r\r\r\r";
  struct Case {
    std::string keys;
    const char* asked;
  };
  for (const Case& test : std::vector<Case>{
           {"d8\re2\ra2\rb3\rn\rg1\r",
            "piece is then plain to see. Place\nthe rook (a8), the king (a4) and\n"
            "the bishop (e7).\n"},
           {"d8\re2\ra2\rb3\rn\rg1\rk\ra4\r", "Place\nthe rook (a8) and the bishop (e7).\n"},
           {skipped,
            "Place\nthe knight (g1), the rook (a8), the\nking (a4) and the bishop (e7).\n"},
           {skipped + "r\ra8\rk\ra4\rb\re7\r", "Place\nthe knight (g1).\n"},
           {skipped + "q\rh8\rn\rh1\r",
            "Place\nthe knight (g1), the rook (a8) and\nthe king (a4).\n"},
       }) {
    SCOPED_TRACE(test.keys);
    const Played played = Play(test.keys);
    ASSERT_EQ(played.lines.front(), "6. The fifth piece");
    const std::string text = Joined(played.lines);
    EXPECT_NE(text.find(test.asked), std::string::npos) << text;
    for (const std::string& line : played.lines) EXPECT_LE(line.size(), kLessonColumns) << line;
  }
  // Placing the piece asked for solves the board.
  EXPECT_EQ(Play(skipped + "r\ra8\rk\ra4\rb\re7\rn\rg1\r").step, Lesson::StepCount());
}

// The lesson is never a set of the record: it begins no set of a game
// number and never reaches a set's end.
TEST(Lesson, IsAPracticeOfOneBoard) {
  const Played played = Play("d8\re2\ra2\rb3\rn\rg1\rr\ra8\rk\ra4\rb\re7\r\r");
  EXPECT_EQ(played.step, Lesson::StepCount());
  ASSERT_FALSE(played.events.empty());
  EXPECT_EQ(played.events.front().rfind("set ' (Lesson)' number 0", 0), 0U)
      << played.events.front();
  for (const std::string& event : played.events)
    EXPECT_EQ(event.rfind("set ended", 0), std::string::npos);
}

// What the steps say a square shows is what the board shows: the counts
// named in the text, and the pieces said to reach them.
TEST(Lesson, TheWordsAreTrueOfTheBoard) {
  const Grid<int> counts = CountAttacks(LessonBoard().pieces);
  std::string text = LessonWalkThrough();
  const std::regex shows("([a-h][1-8]) shows ([0-9])");
  int checked = 0;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), shows);
       match != std::sregex_iterator(); ++match) {
    const std::string square = (*match)[1];
    const Square at{8 - (square[1] - '0'), square[0] - 'a'};
    EXPECT_EQ(At(counts, at), std::stoi((*match)[2])) << square;
    ++checked;
  }
  EXPECT_GE(checked, 4);
  // "only the knight", "only the king": one piece reaches each.
  EXPECT_EQ(At(counts, Square{6, 4}), 1);  // e2
  EXPECT_EQ(At(counts, Square{5, 1}), 1);  // b3
  // "it shows 0" of a2, behind the king on the rook's file.
  EXPECT_EQ(At(counts, Square{6, 0}), 0);
  // The squares named for the pieces are theirs.
  const PieceSquares pieces = LessonBoard().pieces;
  EXPECT_EQ(pieces[IndexOf(kRook)], (Square{0, 0}));
  EXPECT_EQ(pieces[IndexOf(kKnight)], (Square{7, 6}));
  EXPECT_EQ(pieces[IndexOf(kBishop)], (Square{1, 4}));
  EXPECT_EQ(pieces[IndexOf(kQueen)], (Square{0, 7}));
  EXPECT_EQ(pieces[IndexOf(kKing)], (Square{4, 0}));
}

// Printed, the walk-through asks for no key: the program has ended by then.
TEST(Lesson, TheWalkThroughAsksForNoKey) {
  const std::string text = LessonWalkThrough();
  EXPECT_EQ(text.find("Press Enter"), std::string::npos) << text;
  EXPECT_EQ(text.find("Enter alone"), std::string::npos) << text;
  const std::string end = "  Then play a set of your own: sleuth.\n";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
  // The board's own last step still says how to end it.
  const Played solved = Play("q\rh8\rb\re7\rk\ra4\rr\ra8\r");
  EXPECT_NE(Joined(solved.lines).find("Press Enter to end the lesson"), std::string::npos);
}

// Every step's lines fit beside the console, and every step is in the
// walk-through.
TEST(Lesson, LinesFitBesideTheConsole) {
  std::vector<std::string> keys = {"",
                                   "d8\r",
                                   "d8\re2\r",
                                   "d8\re2\ra2\r",
                                   "d8\re2\ra2\rb3\r",
                                   "d8\re2\ra2\rb3\rn\rg1\r",
                                   "q\rh8\rb\re7\rk\ra4\rr\ra8\r",
                                   "z\r"};
  const std::string walkThrough = LessonWalkThrough();
  for (const std::string& script : keys) {
    const Played played = Play(script);
    EXPECT_LE(played.lines.size(), static_cast<std::size_t>(kScreenRows));
    for (const std::string& line : played.lines) EXPECT_LE(line.size(), kLessonColumns) << line;
    if (played.lines.front() != "The lesson") {
      EXPECT_NE(walkThrough.find(played.lines.front()), std::string::npos) << played.lines.front();
    }
  }
}

}  // namespace
}  // namespace sleuth
