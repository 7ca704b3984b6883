/*
 * Plays a scripted game, keeps its record in memory and checks that replaying the record tells an
 * observer the same events as the game did. One run feeds an event log and a Recorder side by
 * side, and that log is compared with the one ReplaySet fills from the stored set. Other tests
 * hand ReplaySet a record with unreadable parts, try the reading of square names and the choice of
 * the last finished set, and compare a recorded report with that of the live game.
 */
#include "coach/replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coach/recorded_report.h"
#include "console/console.h"
#include "game/game.h"
#include "record/recorder.h"
#include "support/event_log.h"
#include "support/noon.h"
#include "support/scripted_keys.h"

namespace sleuth::coach {
namespace {

// Keeps the one set it is told of, as a store would.
class MemoryStore final : public RecordStore {
 public:
  SetRecord set;

  // Beginning a set replaces the whole record, so boards kept from an earlier set are gone.
  void BeginSet(const SetRecord& began) override { set = began; }
  void BeginBoard(int board, std::string_view pieces) override {
    // The pieces are copied out of the view because the record outlives the call. The board starts
    // with no questions and no result; EndBoard fills in the result.
    set.boards.push_back(BoardRecord{board, std::string(pieces), {}, std::nullopt, 0});
  }
  void AppendQuestion(int /*board*/, const QuestionRecord& question) override {
    // The board number is ignored and the question goes to the board begun last. BeginBoard must
    // therefore have been called, as back() on an empty vector is undefined.
    set.boards.back().questions.push_back(question);
  }
  void EndBoard(int /*board*/, bool solved, int questions) override {
    set.boards.back().solved = solved;
    set.boards.back().questionCount = questions;
  }
  void EndSet(int total) override { set.total = total; }
  std::vector<SetRecord> ReadSets() override { return {set}; }
  std::string Problem() const override { return {}; }
};

// Passes events on to two observers, the first before the second, so that a single run of the game
// yields both the log and the record. It holds references, so both observers must outlive it.
class BothLogs final : public GameObserver {
 public:
  BothLogs(GameObserver& first, GameObserver& second) : first_(first), second_(second) {}
  void OnSetBegan(const SetBegan& event) override {
    first_.OnSetBegan(event);
    second_.OnSetBegan(event);
  }
  void OnBoardBegan(const BoardBegan& event) override {
    first_.OnBoardBegan(event);
    second_.OnBoardBegan(event);
  }
  void OnSquareAsked(const SquareAsked& event) override {
    first_.OnSquareAsked(event);
    second_.OnSquareAsked(event);
  }
  void OnPlacementTried(const PlacementTried& event) override {
    first_.OnPlacementTried(event);
    second_.OnPlacementTried(event);
  }
  void OnBoardEnded(const BoardEnded& event) override {
    first_.OnBoardEnded(event);
    second_.OnBoardEnded(event);
  }
  void OnSetEnded(const SetEnded& event) override {
    first_.OnSetEnded(event);
    second_.OnSetEnded(event);
  }

 private:
  GameObserver& first_;
  GameObserver& second_;
};

// A whole set of game 1 with every kind of answer, its events logged as the
// game tells them and its record kept.
struct PlayedSet {
  std::vector<std::string> events;
  SetRecord record;
};

// With the pieces hidden the king is placed too.
struct Mode {
  // Typed when the game asks whether to show the pieces; Enter alone leaves them shown.
  const char* reply;
  const char* lastPlacement;
};
constexpr Mode kShown{"\r", ""};
constexpr Mode kHidden{"n\r", "k\rf8\r"};

// Asks about e4, finds the rook on a2 and places it there once more, misses with the knight on b2,
// gives no square for the queen, then places bishop, knight and queen where they stand. The modes
// differ in two places: the reply near the start and the king's placement behind the queen's. The
// leading std::string makes the pluses join text instead of adding to pointers.
std::string SetScript(const Mode& mode) {
  return std::string("1\r") + mode.reply + "e4\rr\ra2\rr\ra2\rn\rb2\rq\r\rb\ra8\rn\rh4\rq\rc2\r" +
         mode.lastPlacement + "ok\rz\rz\rz\rz\rn";
}

PlayedSet PlaySet(const Mode& mode) {
  Console console;
  ScriptedKeys keys(SetScript(mode));
  console.keys = &keys;
  support::EventLog log;
  MemoryStore store;
  // The recorder writes through a pointer to the store, so the store is declared first and
  // destroyed last. The function handed over returns a constant, so what the recorder draws from
  // it is the same in both modes and on every run.
  Recorder recorder(&store, [] { return std::int64_t{1766529072}; });
  BothLogs both(log, recorder);
  EXPECT_EQ(RunGame(console, support::Noon, both), 0);
  return {log.lines, store.set};
}

TEST(ReplaySet, ARecordedSetTellsTheEventsTheGameTold) {
  for (const Mode& mode : {kShown, kHidden}) {
    SCOPED_TRACE(mode.reply);
    const PlayedSet played = PlaySet(mode);
    // A set that broke off would have no total, and comparing its events would prove little, so
    // the test stops here.
    ASSERT_TRUE(played.record.total.has_value());
    support::EventLog replayed;
    ReplaySet(played.record, replayed);
    ASSERT_FALSE(replayed.lines.empty());
    // The set's name is the screen's, which the record keeps as text only.
    const auto afterName = [](const std::string& line) {
      // Without " number" in the line, find gives npos and substr throws, so a changed opening
      // line fails the test instead of passing unseen.
      return line.substr(line.find(" number"));
    };
    EXPECT_EQ(afterName(replayed.lines.front()), afterName(played.events.front()));
    EXPECT_EQ(std::vector<std::string>(replayed.lines.begin() + 1, replayed.lines.end()),
              std::vector<std::string>(played.events.begin() + 1, played.events.end()));
  }
}

TEST(ReplaySet, WhatTheRecordGarbledIsLeftOut) {
  SetRecord set;
  set.piecesShown = false;
  // Of the first board's questions, j9 lies off the board, a count of 9 is more than the five
  // pieces, P is no piece, and the miss has no square. The fifth can be told and keeps its number
  // 5. Board 2 names three squares instead of five, so board 3 is not told although its squares
  // can be read, and neither is the set's end.
  set.boards = {BoardRecord{1,
                            "a2 h4 a8 c2 f8",
                            {{1, Answer::kCount, 0, "j9", 1},
                             {2, Answer::kCount, 0, "e4", 9},
                             {3, Answer::kFound, 'P', "a2", 0},
                             {4, Answer::kMissed, 'R', "", 0},
                             {5, Answer::kCount, 0, "e4", 2}},
                            true,
                            5},
                BoardRecord{2, "b3 d7 d8", {}, true, 0},
                BoardRecord{3, "b3 d7 d8 c8 a1", {}, true, 0}};
  set.total = 25;
  support::EventLog replayed;
  ReplaySet(set, replayed);
  // A board whose pieces cannot be read ends the replay: what follows it
  // would be told of the wrong board.
  const std::vector<std::string> expected = {"board 1 A2 H4 A8 C2 F8", "ask E4 2 #5",
                                             "solved 1 in 5"};
  EXPECT_EQ(std::vector<std::string>(replayed.lines.begin() + 1, replayed.lines.end()), expected);
}

TEST(ReplaySet, SquareNames) {
  // The row is 8 minus the rank and the column counts from a, so a8 gives {0, 0} and h1 gives {8 -
  // 1, 7}. The parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(SquareNamed("a8"), (Square{0, 0}));
  EXPECT_EQ(SquareNamed("h1"), (Square{7, 7}));
  EXPECT_EQ(SquareNamed("e4"), (Square{4, 4}));
  // Wrong lengths, a file past h, ranks outside 1 to 8, a capital letter, and rank before file.
  for (const char* bad : {"", "e", "e44", "i4", "e9", "e0", "E4", "4e"}) {
    EXPECT_EQ(SquareNamed(bad), std::nullopt) << bad;
  }
}

TEST(LastFinishedSet, OfAnyGameOrOfOne) {
  std::vector<SetRecord> sets(4);
  const std::vector<std::pair<double, std::optional<int>>> played = {
      {7, 30}, {8, 40}, {7, 20}, {7, std::nullopt}};
  for (std::size_t index = 0; index < sets.size(); ++index) {
    sets[index].gameNumber = played[index].first;
    sets[index].total = played[index].second;
  }
  struct Case {
    std::optional<double> game;
    std::optional<int> total;  // of the set found; nothing for none
  };
  // The last entry is unfinished and is passed over, so both any game and game 7 give the total 20
  // and not the older 30. Game 8 is found behind newer sets of game 7, and game 9 was never
  // played.
  for (const Case& test : {Case{std::nullopt, 20}, Case{7, 20}, Case{8, 40}, Case{9, {}}}) {
    const std::optional<SetRecord> found = LastFinishedSet(sets, test.game);
    EXPECT_EQ(found.has_value(), test.total.has_value());
    if (found) {
      EXPECT_EQ(found->total, test.total);
    }
  }
  EXPECT_EQ(LastFinishedSet({}, std::nullopt), std::nullopt);
}

TEST(RecordedReport, IsTheReportOfTheGameUnderTheSetsHeading) {
  const PlayedSet played = PlaySet(kShown);
  // The same report as the game's own events give; without the par and the
  // best questions, which the report's own tests check, to be quick.
  const report::ReportOptions quick{false, false};
  report::ReportBuilder live(quick);
  Console console;
  // The same script is played a second time, now straight into a report. The two reports can agree
  // only because game 1 sets up the same boards again.
  ScriptedKeys keys(SetScript(kShown));
  console.keys = &keys;
  RunGame(console, support::Noon, live);
  EXPECT_EQ(RecordedReportTable(played.record, quick), "Game 1, pieces shown, played " +
                                                           played.record.playedAt + "\n\n" +
                                                           report::FormatTable(live.report()));
  EXPECT_EQ(RecordedReportJson(played.record, quick),
            "{\"playedAt\":\"" + played.record.playedAt +
                "\",\"gameNumber\":1,\"report\":" + report::FormatJson(live.report()) + "}\n");
  SetRecord random = played.record;
  // Game number 0 stands for a random game: the heading names no number and the JSON holds null.
  random.gameNumber = 0;
  random.piecesShown = false;
  // Searching backwards from position 0 can match only at the start, so this checks how the text
  // begins.
  EXPECT_EQ(RecordedReportTable(random, quick).rfind("Random game, pieces hidden, played ", 0), 0U);
  EXPECT_NE(RecordedReportJson(random, quick).find("\"gameNumber\":null"), std::string::npos);
}

}  // namespace
}  // namespace sleuth::coach
