/*
 * Drives a Recorder with hand-made game events and checks what comes out on its two sides: the
 * calls it makes on a RecordStore, and the finished sets it keeps in memory for share lines.
 * CallLog turns store calls into text, so that one comparison covers both their values and their
 * order. Began and PlayBoard make the events of a set, which must arrive as set begun, boards, set
 * ended. A practice is announced through KeepAsPractice before its set begins.
 */
#include "record/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "random/random.h"

namespace sleuth {
namespace {

// A store that writes down each call as a line.
class CallLog : public RecordStore {
 public:
  // The practice line comes before the set line, so the first entry in the log shows whether a set
  // was stored as practice.
  void BeginSet(const SetRecord& set) override {
    if (set.practice) {
      calls.push_back("practice of " + std::to_string(set.practice->set) + " board " +
                      std::to_string(set.practice->board) + " from " +
                      std::to_string(set.practice->question) + " day '" + set.daily + "'");
    }
    calls.push_back("set " + set.playedAt + " " + std::to_string(set.gameNumber) + " " +
                    std::to_string(set.randomState) + " '" + set.name + "' " +
                    (set.piecesShown ? "shown" : "hidden"));
  }
  void BeginBoard(int board, std::string_view pieces) override {
    calls.push_back("board " + std::to_string(board) + " " + std::string(pieces));
  }
  void AppendQuestion(int board, const QuestionRecord& question) override {
    std::string line =
        "question " + std::to_string(board) + " #" + std::to_string(question.number) + " ";
    // Piece 0 means a square was asked, and adding it would put a null character into the line.
    if (question.piece != 0) line += question.piece;
    line += question.square + " ";
    // A count shows its number, other answers the number of their enum value: "Nh4 1" is found,
    // "Kh1 3" missed and "N 4" cancelled.
    line += question.answer == Answer::kCount ? std::to_string(question.count)
                                              : std::to_string(static_cast<int>(question.answer));
    calls.push_back(line);
  }
  void EndBoard(int board, bool solved, int questions) override {
    calls.push_back("end board " + std::to_string(board) + (solved ? " solved " : " given up ") +
                    std::to_string(questions));
  }
  void EndSet(int total) override { calls.push_back("end set " + std::to_string(total)); }
  std::vector<SetRecord> ReadSets() override { return {}; }
  std::string Problem() const override { return ""; }

  std::vector<std::string> calls;
};

std::uint32_t OwnState(double seed) {
  RandomState random;
  SeedRandom(random, seed);
  return random.value;
}

// The state is passed apart from the number so that a test can give a numbered set boards that are
// not its own.
SetBegan Began(double gameNumber, std::uint32_t state, bool shown) {
  SetBegan event;
  event.gameNumber = gameNumber;
  event.seed = gameNumber;
  event.randomState = state;
  event.name = "42";
  event.piecesShown = shown;
  return event;
}

// One board: a square asked, a cancelled placement and each outcome.
void PlayBoard(Recorder& recorder, int board, bool solved) {
  BoardBegan began;
  began.board = board;
  // A Square is row then column, with row 0 at rank 8 and column 0 at file a. Square{6, 0} is
  // therefore a2 and Square{4, 7} is h4.
  began.pieces = {Square{6, 0}, Square{4, 7}, Square{0, 0}, Square{6, 2}, Square{0, 5}};
  recorder.OnBoardBegan(began);
  SquareAsked asked;
  asked.board = board;
  asked.square = Square{4, 4};
  asked.count = 3;
  asked.question = 1;
  recorder.OnSquareAsked(asked);
  PlacementTried placed;
  placed.board = board;
  placed.piece = kKnight;
  placed.outcome = PlacementOutcome::kCancelled;
  // A cancelled placement uses up no question, so it carries the number of the question before it
  // and the next placement is number 2.
  placed.question = 1;
  recorder.OnPlacementTried(placed);
  placed.square = Square{4, 7};
  placed.outcome = PlacementOutcome::kFound;
  placed.question = 2;
  recorder.OnPlacementTried(placed);
  placed.piece = kKing;
  placed.square = Square{7, 7};
  placed.outcome = PlacementOutcome::kMissed;
  placed.question = 3;
  recorder.OnPlacementTried(placed);
  recorder.OnBoardEnded({board, solved, 3});
}

TEST(Recorder, TurnsEventsIntoStoreCallsInOrder) {
  CallLog store;
  // A fixed clock makes the time testable: 1798065072 seconds after the epoch is
  // 2026-12-23T22:31:12Z.
  Recorder recorder(&store, [] { return std::int64_t{1798065072}; });
  recorder.OnSetBegan(Began(42, OwnState(42), false));
  PlayBoard(recorder, 1, false);
  const std::vector<std::string> expected = {
      "set 2026-12-23T22:31:12Z 42.000000 " + std::to_string(OwnState(42)) + " '42' hidden",
      "board 1 a2 h4 a8 c2 f8",
      "question 1 #1 e4 3",
      "question 1 #1 N 4",
      "question 1 #2 Nh4 1",
      "question 1 #3 Kh1 3",
      "end board 1 given up 3",
  };
  EXPECT_EQ(store.calls, expected);
}

TEST(Recorder, KeepsTheSetsFinishedInTheRunForTheirShareLines) {
  // With no store the recorder still has to keep its finished sets.
  Recorder recorder(nullptr, [] { return std::int64_t{0}; });
  recorder.OnSetBegan(Began(42, OwnState(42), false));
  for (int board = 1; board <= 5; ++board) PlayBoard(recorder, board, board != 3);
  // Five boards of 3 questions make 15, and giving up board 3 adds 20, hence 35. The share line
  // shows that board as Z.
  recorder.OnSetEnded({35});
  // Flipping one bit gives a state that seed 42 does not produce, so the share line must drop the
  // # that marks a game's own boards.
  recorder.OnSetBegan(Began(42, OwnState(42) ^ 1U, true));
  for (int board = 1; board <= 5; ++board) PlayBoard(recorder, board, true);
  recorder.OnSetEnded({15});
  recorder.OnSetBegan(Began(0, 99, true));
  PlayBoard(recorder, 1, true);  // left unfinished
  ASSERT_EQ(recorder.FinishedSets().size(), 2U);
  EXPECT_EQ(recorder.SetsBegun(), 3);
  EXPECT_EQ(ShareLine(recorder.FinishedSets()[0]), "Sleuth #42 hidden: 35 questions (3 3 Z 3 3)");
  EXPECT_EQ(ShareLine(recorder.FinishedSets()[1]), "Sleuth 42 shown: 15 questions (3 3 3 3 3)");
}

TEST(Recorder, NamesAClockSeededSetRandom) {
  Recorder recorder(nullptr, [] { return std::int64_t{0}; });
  // Game number 0 means random; the share line says so although Began names the set "42".
  recorder.OnSetBegan(Began(0, OwnState(61234.5), true));
  for (int board = 1; board <= 5; ++board) PlayBoard(recorder, board, true);
  recorder.OnSetEnded({15});
  ASSERT_EQ(recorder.FinishedSets().size(), 1U);
  EXPECT_EQ(ShareLine(recorder.FinishedSets()[0]), "Sleuth random shown: 15 questions (3 3 3 3 3)");
}

// A practice is kept as the set it practises, ended with its board and
// never among the sets finished; the set after it is recorded as usual.
TEST(Recorder, KeepsAPracticeAsPracticeWithoutAShareLine) {
  CallLog store;
  Recorder recorder(&store, [] { return std::int64_t{1798065072}; });
  SetRecord practised;
  practised.id = 9;
  practised.gameNumber = 42;
  practised.seed = 42;
  practised.randomState = OwnState(42);
  practised.name = "42";
  practised.piecesShown = false;
  practised.daily = "2027-01-02";
  SetRecord practice = practised;
  practice.practice = PracticeOf{9, 3, 2};
  // This has to come before OnSetBegan. The event below carries only a name, so the number 42, the
  // state and the hidden pieces expected in the log can come only from this record.
  recorder.KeepAsPractice(practice);
  // The game tells a practice's beginning without its game.
  SetBegan began;
  began.name = "42";
  recorder.OnSetBegan(began);
  // No OnSetEnded follows, yet "end set 3" is expected: the recorder closes a practice itself when
  // its one board ends.
  PlayBoard(recorder, 3, true);
  const std::vector<std::string> expected = {
      "practice of 9 board 3 from 2 day '2027-01-02'",
      "set 2026-12-23T22:31:12Z 42.000000 " + std::to_string(OwnState(42)) + " '42' hidden",
      "board 3 a2 h4 a8 c2 f8",
      "question 3 #1 e4 3",
      "question 3 #1 N 4",
      "question 3 #2 Nh4 1",
      "question 3 #3 Kh1 3",
      "end board 3 solved 3",
      "end set 3",
  };
  EXPECT_EQ(store.calls, expected);
  EXPECT_TRUE(recorder.FinishedSets().empty());
  EXPECT_EQ(recorder.SetsBegun(), 0);
  store.calls.clear();
  recorder.OnSetBegan(Began(42, OwnState(42), false));
  for (int board = 1; board <= 5; ++board) PlayBoard(recorder, board, true);
  recorder.OnSetEnded({15});
  // The log must open with the set line, not a practice line, which shows that KeepAsPractice
  // holds for one set only.
  EXPECT_EQ(store.calls.front().rfind("set ", 0), 0U);
  EXPECT_EQ(store.calls.back(), "end set 15");
  ASSERT_EQ(recorder.FinishedSets().size(), 1U);
}

}  // namespace
}  // namespace sleuth
