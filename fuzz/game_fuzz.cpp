// The whole game fed keys until they run out, at noon on a fixed clock.
// Every time the game asks for a key the cursor must be on the screen, and
// the game must never have given the fatal-error report: that report, and
// only it besides a break, drops the waiting keys, so a drop of keys with no
// break key just before is one. What the game tells its observer must hold
// together: the boards of a set come in order, each board's questions are
// numbered from 1 one by one and never outnumber the replies entered, every
// answer is the board's true count and every placement's outcome the truth,
// a board is solved exactly when enough pieces are found, and a set's total
// is the sum of its boards, 20 more for each board given up.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "attacks/attacks.h"
#include "console/console.h"
#include "fuzz_check.h"
#include "game/game.h"
#include "support/noon.h"

namespace sleuth::fuzz {
namespace {

// What the watch knows of the set and the board being played.
struct SetRecord {
  bool begun = false;
  int placementsToSolve = 0;
  int board = 0;
  bool boardOpen = false;
  PieceSquares pieces{};
  Grid<int> counts{};
  std::array<bool, kPieceCount> found{};
  int questions = 0;
  // Replies entered since the board began.
  int entered = 0;
  // The score of the boards that have ended.
  int total = 0;
};

// Hears the game's events and checks each against what came before.
class Watch : public GameObserver {
 public:
  void OnEnter() { ++set_.entered; }

  void OnSetBegan(const SetBegan& event) override {
    Check(!set_.begun, "a set begins only after the last one ended");
    set_ = SetRecord{};
    set_.begun = true;
    set_.placementsToSolve = event.piecesShown ? 4 : 5;
    Check(event.gameNumber >= 0 && event.gameNumber <= 9999, "the game number is in range");
  }

  void OnBoardBegan(const BoardBegan& event) override {
    Check(set_.begun && !set_.boardOpen, "a board begins inside a set, after the last one");
    Check(event.board == set_.board + 1 && event.board <= kBoardsInSet, "the boards come in order");
    set_.board = event.board;
    set_.boardOpen = true;
    set_.pieces = event.pieces;
    set_.counts = CountAttacks(event.pieces);
    set_.found = {};
    set_.questions = 0;
    set_.entered = 0;
  }

  void OnSquareAsked(const SquareAsked& event) override {
    Question(event.board, event.question);
    Check(OnBoard(event.square), "an asked square is on the board");
    Check(event.count == At(set_.counts, event.square), "the answer is the square's count");
  }

  void OnPlacementTried(const PlacementTried& event) override {
    Question(event.board, event.question);
    const std::size_t piece = IndexOf(event.piece);
    const bool there = event.square && *event.square == set_.pieces[piece];
    const auto expected = !event.square       ? PlacementOutcome::kCancelled
                          : !there            ? PlacementOutcome::kMissed
                          : set_.found[piece] ? PlacementOutcome::kAgain
                                              : PlacementOutcome::kFound;
    Check(event.outcome == expected, "a placement's outcome is the truth");
    if (there) set_.found[piece] = true;
  }

  void OnBoardEnded(const BoardEnded& event) override {
    Check(set_.boardOpen && event.board == set_.board, "the board that ends is the one played");
    Check(event.questions == set_.questions, "the board ends with the questions it was asked");
    Check(event.solved == BoardDone(), "a board is solved exactly when enough pieces are found");
    set_.total += event.solved ? event.questions : event.questions + kGiveUpPenalty;
    set_.boardOpen = false;
  }

  void OnSetEnded(const SetEnded& event) override {
    Check(set_.board == kBoardsInSet && !set_.boardOpen, "the set ends after its fifth board");
    Check(event.total == set_.total, "the score is the sum of the boards");
    set_.begun = false;
  }

 private:
  void Question(int board, int question) {
    Check(set_.boardOpen && board == set_.board, "a question belongs to the board played");
    Check(question == set_.questions + 1, "questions are numbered one by one");
    set_.questions = question;
    Check(set_.questions <= set_.entered, "no more questions than replies entered");
    Check(!BoardDone(), "a solved board asks no more questions");
  }

  bool BoardDone() const {
    return std::count(set_.found.begin(), set_.found.end(), true) >= set_.placementsToSolve;
  }

  SetRecord set_;
};

// Thrown when the game asks for a key the input does not have.
struct KeysUsedUp {};

// The input's keys, handed out one by one under the watch.
class FuzzKeyboard : public KeySource {
 public:
  FuzzKeyboard(std::vector<Key> keys, const Console& console, Watch& watch)
      : keys_(std::move(keys)), console_(console), watch_(watch) {}

  Key WaitKey() override {
    if (next_ == keys_.size()) throw KeysUsedUp{};
    return Take();
  }
  void DiscardKeys() override {
    Check(lastKey_ && IsBreakKey(*lastKey_), "no fatal-error report: keys dropped only by a break");
    next_ = keys_.size();
  }

 private:
  Key Take() {
    Check(CursorOnScreen(console_), "the cursor is on the screen");
    const Key key = keys_[next_++];
    if (key == keys::kEnter) watch_.OnEnter();
    lastKey_ = key;
    return key;
  }

  std::vector<Key> keys_;
  std::size_t next_ = 0;
  const Console& console_;
  Watch& watch_;
  std::optional<Key> lastKey_;
};

void Play(std::span<const std::uint8_t> bytes) {
  Console console;
  Watch watch;
  FuzzKeyboard keyboard(KeysOf(bytes), console, watch);
  console.keys = &keyboard;
  try {
    const int status = RunGame(console, support::Noon, watch);
    Check(status == 0, "the program ends with status 0");
  } catch (const KeysUsedUp&) {
  }
  Check(CursorOnScreen(console), "the cursor is on the screen at the end");
}

}  // namespace
}  // namespace sleuth::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sleuth::fuzz::Play(std::span<const std::uint8_t>(data, size));
  return 0;
}
