#include "record/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/both_observers.h"
#include "game/game.h"
#include "record/recorder.h"
#include "support/event_log.h"
#include "support/noon.h"
#include "support/scripted_keys.h"

namespace sleuth {
namespace {

// The sets as a store keeps them, in memory.
class KeptSets final : public RecordStore {
 public:
  void BeginSet(const SetRecord& set) override { sets_.push_back(set); }
  void BeginBoard(int board, std::string_view pieces) override {
    sets_.back().boards.push_back({board, std::string(pieces), {}, std::nullopt, 0});
  }
  void AppendQuestion(int /*board*/, const QuestionRecord& question) override {
    sets_.back().boards.back().questions.push_back(question);
  }
  void EndBoard(int /*board*/, bool solved, int questions) override {
    sets_.back().boards.back().solved = solved;
    sets_.back().boards.back().questionCount = questions;
  }
  void EndSet(int total) override { sets_.back().total = total; }
  std::vector<SetRecord> ReadSets() override { return sets_; }
  std::string Problem() const override { return {}; }

 private:
  std::vector<SetRecord> sets_;
};

// Plays the script with the record kept, and replays every set kept.
struct Played {
  std::vector<std::string> told;
  std::vector<std::string> replayed;
};

Played PlayAndReplay(const std::string& script) {
  Console console;
  ScriptedKeys keys(script);
  console.keys = &keys;
  KeptSets store;
  Recorder recorder(&store, [] { return std::int64_t{0}; });
  support::EventLog told;
  BothObservers both(told, recorder);
  RunGame(console, support::Noon, both);
  support::EventLog replayed;
  for (const SetRecord& set : store.ReadSets()) ReplaySet(set, replayed);
  return {told.lines, replayed.lines};
}

// Every event a set tells but the program's end comes back from the record
// as the game told it: every outcome of a placement, counts, boards solved
// and given up, the set's end, a random set's seed, a second set.
TEST(ReplaySet, TellsTheKeptSetsAsTheGameToldThem) {
  const std::vector<std::string> scripts = {
      "1\r\re4\r\rr\ra2\rr\ra2\rn\rb2\rq\r\rb\ra8\rn\rh4\rq\rc2\rok\rz\rz\rz\rz\ry\r"
      "2.5\rn\rh1\rz\rz\rz\rz\rz\rn",
      "\rn\rq\rd5\ra1\rz\rz\rz\rz\rz\rn",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    Played played = PlayAndReplay(script);
    ASSERT_FALSE(played.told.empty());
    EXPECT_EQ(played.told.back(), "end declined 0");
    played.told.pop_back();
    EXPECT_EQ(played.replayed, played.told);
  }
  const Played two = PlayAndReplay(scripts[0]);
  EXPECT_EQ(std::count_if(two.replayed.begin(), two.replayed.end(),
                          [](const std::string& line) { return line.rfind("total ", 0) == 0; }),
            2);
}

// A set left on its third board is kept, and told, as far as it went.
TEST(ReplaySet, ASetLeftEarlyIsToldAsFarAsItWent) {
  Played played = PlayAndReplay("3\r\rz\rc3\rz\ra1\rb2\rx\r");
  ASSERT_EQ(played.told.back(), "end left 0");
  played.told.pop_back();
  EXPECT_EQ(played.replayed, played.told);
  EXPECT_EQ(played.replayed.back().rfind("ask B2 ", 0), 0U) << played.replayed.back();
}

// What the record cannot name is left out rather than told wrong.
TEST(ReplaySet, LeavesOutQuestionsTheRecordCannotName) {
  SetRecord set;
  set.gameNumber = 1;
  set.seed = 1;
  BoardRecord board{1, "a2 h4 a8 c2 f8", {}, true, 3};
  board.questions = {{1, Answer::kCount, 0, "e9", 2},
                     {2, Answer::kFound, 'P', "a2", 0},
                     {3, Answer::kMissed, 'R', "b1", 0},
                     {4, Answer::kCancelled, 'Q', "", 0}};
  set.boards.push_back(board);
  set.total = 3;
  support::EventLog replayed;
  ReplaySet(set, replayed);
  const std::vector<std::string> expected = {"set '' number 1 seed 1 state 0 shown",
                                             "board 1 A2 H4 A8 C2 F8",
                                             "place R B1 missed #3",
                                             "place Q cancelled #4",
                                             "solved 1 in 3",
                                             "total 3"};
  EXPECT_EQ(replayed.lines, expected);
}

}  // namespace
}  // namespace sleuth
