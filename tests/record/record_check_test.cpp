/*
 * Runs FaultOf over a table of recorded sets, one altered copy of a sound set for each case, and
 * compares the text it gives with the exact text expected. SoundSet builds the base value, a
 * FaultCase pairs a change with the fault it must bring, and the single test walks the table. An
 * empty expected text means that the set is accepted. Because the match is exact, a new wording in
 * the checker has to be carried over into this table.
 */
#include "record/record_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace sleuth {
namespace {

// This set must pass unchanged, since the cases judge their change against it; the case called
// "sound" checks just that. The number and seed of 42.5 show that a fraction is accepted.
SetRecord SoundSet() {
  SetRecord set;
  set.playedAt = "2026-12-23T22:31:12Z";
  set.gameNumber = 42.5;
  set.seed = 42.5;
  set.name = "42.5";
  // Board 1 holds a count, a found, a cancelled and a missed placement in that order, so a case
  // reaches a rule by its index. Indexes start at 0 and the fault texts at 1: changing
  // questions[2] brings up question 3. A count names no piece, hence 0, and a cancelled placement
  // has a piece but no square.
  set.boards = {{1,
                 "a2 h4 a8 c2 f8",
                 {{1, Answer::kCount, 0, "e4", 5},
                  {2, Answer::kFound, 'R', "a2", 0},
                  {3, Answer::kCancelled, 'N', "", 0},
                  {4, Answer::kMissed, 'K', "h1", 0}},
                 true,
                 4},
                {2, "g4 c1 c2 a6 d5", {}, std::nullopt, 0}};
  set.total = 4;
  return set;
}

// The change gets a set of its own by reference, and fault is the whole expected text, with its
// board and question in front where it has them.
struct FaultCase {
  const char* what;
  std::function<void(SetRecord&)> change;
  std::string fault;
};

// The 2028 leap day passes and 2027-02-29 does not, so a day is held against the calendar and not
// only against its shape.
TEST(FaultOf, FindsTheFirstValueNoGameRecords) {
  const std::vector<FaultCase> cases = {
      {"sound", [](SetRecord&) {}, ""},
      {"a random set", [](SetRecord& set) { set.gameNumber = 0; }, ""},
      {"an unfinished board with no questions", [](SetRecord& set) { set.total.reset(); }, ""},
      {"a time without its zone", [](SetRecord& set) { set.playedAt = "2026-12-23T22:31:12"; },
       "a time of play '2026-12-23T22:31:12'"},
      {"letters in the time", [](SetRecord& set) { set.playedAt = "2026-12-23T22:3a:12Z"; },
       "a time of play '2026-12-23T22:3a:12Z'"},
      {"a negative game number", [](SetRecord& set) { set.gameNumber = -1; },
       "a game number beyond 0 to 9999"},
      {"game number 10000", [](SetRecord& set) { set.gameNumber = 10000; },
       "a game number beyond 0 to 9999"},
      {"a seed that is NaN", [](SetRecord& set) { set.seed = std::nan(""); },
       "a seed that is no number"},
      {"a name too long", [](SetRecord& set) { set.name = std::string(81, '4'); },
       "a name that is no game's"},
      {"the day's set", [](SetRecord& set) { set.daily = "2028-02-29"; }, ""},
      {"a day that is no date", [](SetRecord& set) { set.daily = "2027-02-29"; },
       "a day '2027-02-29'"},
      {"a day with a line in it", [](SetRecord& set) { set.daily = "2027-01-02\nS"; },
       "a day '2027-01-02\nS'"},
      {"a par that is NaN", [](SetRecord& set) { set.par = std::nan(""); },
       "a par that no set has"},
      {"six boards", [](SetRecord& set) { set.boards.resize(6, set.boards[1]); }, "6 boards"},
      {"a practice of its one board",
       [](SetRecord& set) {
         // PracticeOf takes the set, the board and the question, here set 3, board 1, question 4.
         // Board 2 has to go, because a practice may hold no other board than the one it names.
         set.boards.resize(1);
         set.practice = PracticeOf{3, 1, 4};
       },
       ""},
      {"a practice of a set no longer kept",
       [](SetRecord& set) {
         // Set 0 stands for a set no longer kept. With no boards recorded there is nothing to
         // compare board 5 with, and the practice passes.
         set.boards.clear();
         set.practice = PracticeOf{0, 5, 1};
       },
       ""},
      {"a practice of two boards",
       [](SetRecord& set) {
         set.practice = PracticeOf{3, 1, 4};
       },
       "a practice of 2 boards"},
      {"a practice of another board than it plays",
       [](SetRecord& set) {
         set.boards.resize(1);
         set.practice = PracticeOf{3, 2, 4};
       },
       "a practice of board 2 that plays board 1"},
      {"a practice of board 6",
       [](SetRecord& set) {
         // Both boards are still there, yet the fault expected is the number 6 and not "2 boards":
         // the practice's own numbers are looked at before its boards are counted. Question 0 and
         // set -2 below rely on the same order.
         set.practice = PracticeOf{3, 6, 4};
       },
       "a practice of a board numbered 6"},
      {"a practice from question 0",
       [](SetRecord& set) {
         set.practice = PracticeOf{3, 1, 0};
       },
       "a practice from a question numbered 0"},
      {"a practice of set -2",
       [](SetRecord& set) {
         set.practice = PracticeOf{-2, 1, 1};
       },
       "a practice of a set numbered -2"},
      {"a board twice", [](SetRecord& set) { set.boards[1].board = 1; }, "a board numbered 1"},
      {"board 0", [](SetRecord& set) { set.boards[0].board = 0; }, "a board numbered 0"},
      {"four pieces", [](SetRecord& set) { set.boards[1].pieces = "g4 c1 c2 a6"; },
       "board 2, pieces on 'g4 c1 c2 a6', not five squares of the board"},
      {"a piece off the board", [](SetRecord& set) { set.boards[1].pieces = "g4 c1 c2 a6 d9"; },
       "board 2, pieces on 'g4 c1 c2 a6 d9', not five squares of the board"},
      {"commas between pieces", [](SetRecord& set) { set.boards[1].pieces = "g4,c1,c2,a6,d5"; },
       "board 2, pieces on 'g4,c1,c2,a6,d5', not five squares of the board"},
      {"too many questions",
       [](SetRecord& set) { set.boards[0].questionCount = kMostRecordedQuestions + 1; },
       "board 1, 10000001 questions"},
      {"a count of 6", [](SetRecord& set) { set.boards[0].questions[0].count = 6; },
       "board 1, question 1: a count of 6, where 0 to 5 pieces attack a square"},
      {"a square asked naming a piece",
       [](SetRecord& set) { set.boards[0].questions[0].piece = 'Q'; },
       "board 1, question 1: a square asked that names a piece"},
      {"a placement of no piece", [](SetRecord& set) { set.boards[0].questions[1].piece = 0; },
       "board 1, question 2: a placement that names no piece"},
      {"a cancelled placement on a square",
       [](SetRecord& set) { set.boards[0].questions[2].square = "b1"; },
       "board 1, question 3: a cancelled placement on a square"},
      {"a placement on no square", [](SetRecord& set) { set.boards[0].questions[3].square = ""; },
       "board 1, question 4: a square '' that is not on the board"},
      {"a capital square", [](SetRecord& set) { set.boards[0].questions[3].square = "H1"; },
       "board 1, question 4: a square 'H1' that is not on the board"},
      {"a day's set", [](SetRecord& set) { set.daily = "2027-01-02"; }, ""},
      {"a day with a line break", [](SetRecord& set) { set.daily = "2027-01-02\nx"; },
       "a day '2027-01-02\nx'"},
      {"a par", [](SetRecord& set) { set.par = 27.5; }, ""},
      {"a par that is infinite",
       [](SetRecord& set) { set.par = std::numeric_limits<double>::infinity(); },
       "a par that no set has"},
      {"a negative par", [](SetRecord& set) { set.par = -1; }, "a par that no set has"},
      {"a total beyond the highest", [](SetRecord& set) { set.total = kHighestRecordedTotal + 1; },
       "a total of " + std::to_string(kHighestRecordedTotal + 1)},
  };
  for (const FaultCase& entry : cases) {
    // A new set for each case keeps one change from reaching the next.
    SetRecord set = SoundSet();
    entry.change(set);
    EXPECT_EQ(FaultOf(set), entry.fault) << entry.what;
  }
}

}  // namespace
}  // namespace sleuth
