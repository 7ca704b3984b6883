// The whole game fed keys until they run out, at noon on a fixed clock.
// Every time the game asks for a key the cursor must be on the screen, and
// the game must never have given the fatal-error report: that report, and
// only it besides a break, drops the waiting keys, so a drop of keys with no
// break key just before is one. At the question prompt the status column's
// board and question numbers must follow the questions: a board starts at
// question 0, a reply adds at most one question and never more questions
// than replies were entered, the solved line counts the last placement, and
// the set's score is the sum of its boards, 20 more for each board given up.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "fuzz_check.h"
#include "game/game.h"

namespace sleuth::fuzz {
namespace {

constexpr Key kEnter = CharKey(13);
constexpr int kBoardsInSet = 5;
constexpr int kGiveUpPenalty = 20;

// The text on a row from a column, as the screen shows it.
std::string TextAt(const Console& console, int row, int column) {
  std::string text;
  for (auto at = static_cast<std::size_t>(column - 1); at < kScreenColumns; ++at) {
    text += static_cast<char>(console.cells[static_cast<std::size_t>(row - 1)][at].glyph);
  }
  return text;
}

// The whole number behind `label` at the start of `text`: the console number
// format's blank, then digits.
std::optional<int> NumberAfter(std::string_view text, std::string_view label) {
  if (text.substr(0, label.size()) != label) return std::nullopt;
  text.remove_prefix(label.size());
  if (text.empty() || text.front() != ' ') return std::nullopt;
  text.remove_prefix(1);
  int number = 0;
  std::size_t digits = 0;
  for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
    number = number * 10 + (text[digits] - '0');
  }
  if (digits == 0 || digits > 7) return std::nullopt;
  return number;
}

// What the watch knows of the set being played.
struct SetRecord {
  int board = 0;
  // The question count last shown for the board, and whether it is solved.
  int questions = 0;
  bool solved = false;
  // Replies entered since the board began.
  int entered = 0;
  // The score of the boards before this one.
  int total = 0;
};

// Looks at the screen each time the game asks for a key.
class Watch {
 public:
  explicit Watch(const Console& console) : console_(console) {}

  void BeforeKey() {
    Check(CursorOnScreen(console_), "the cursor is on the screen");
    if (ending_) return;
    if (!console_.cursorShown) {
      AtSummary();
    } else if (console_.row == 12 && console_.column >= 66 &&
               TextAt(console_, 12, 50).starts_with("Square or Piece:")) {
      AtQuestionPrompt();
    } else if (console_.row == 7 && console_.column >= 74 &&
               TextAt(console_, 7, 50).starts_with("Press Enter to continue:")) {
      AtContinuePrompt();
    }
  }

  void AfterKey(Key key) {
    if (key == kEnter) ++set_.entered;
    // Any key after the summary but N starts the next set.
    if (summarySeen_) {
      summarySeen_ = false;
      set_ = SetRecord{};
    }
  }

  // The program is ending with a break: the key it waits for is no summary's.
  void Ending() { ending_ = true; }

 private:
  // The board ends when another begins or the set ends: given up unless the
  // solved line was seen.
  void EndBoard() {
    if (set_.board == 0) return;
    set_.total += set_.solved ? set_.questions : set_.questions + kGiveUpPenalty;
  }

  void AtQuestionPrompt() {
    const std::optional<int> board = NumberAfter(TextAt(console_, 3, 50), "Board #");
    const std::optional<int> questions = NumberAfter(TextAt(console_, 5, 50), "Question #");
    // Back at the prompt after a refused reply the status lines are not shown
    // again: a window scrolled by "Redo from start" at the bottom leaves others.
    if (!board || !questions) return;
    if (*board != set_.board) {
      Check(*board == set_.board + 1 && *board <= kBoardsInSet, "the boards come in order");
      EndBoard();
      set_.board = *board;
      set_.solved = false;
      set_.entered = 0;
      Check(*questions == 0, "a board starts at question 0");
    } else {
      Check(!set_.solved, "a solved board asks no more questions");
      Check(*questions == set_.questions || *questions == set_.questions + 1,
            "a reply adds at most one question");
    }
    Check(*questions <= set_.entered, "no more questions than replies entered");
    set_.questions = *questions;
  }

  void AtContinuePrompt() {
    const std::optional<int> solvedIn = NumberAfter(TextAt(console_, 5, 50), "Solved in");
    if (!solvedIn) return;
    if (set_.solved) {
      Check(*solvedIn == set_.questions, "the solved line stays as it was");
      return;
    }
    Check(*solvedIn == set_.questions + 1, "the solved line counts the last placement");
    set_.questions = *solvedIn;
    set_.solved = true;
  }

  // A key is read with the cursor hidden only after the set summary (or in
  // the report that ends the program, which DiscardKeys tells apart).
  void AtSummary() {
    summarySeen_ = true;
    Check(set_.board == kBoardsInSet, "the summary follows the fifth board");
    EndBoard();
    const std::optional<int> score =
        NumberAfter(TextAt(console_, 21, 1), "End of round.  You took");
    // A game-number reply long enough to wrap scrolls the summary's first row away.
    if (score && TextAt(console_, 23, 1).starts_with("Another round? (Y/n)")) {
      Check(*score == set_.total, "the score is the sum of the boards");
    }
  }

  const Console& console_;
  SetRecord set_;
  bool summarySeen_ = false;
  bool ending_ = false;
};

// Thrown when the game asks for a key the input does not have.
struct KeysUsedUp {};

// The input's keys, handed out one by one under the watch.
class FuzzKeyboard : public KeySource {
 public:
  FuzzKeyboard(std::vector<Key> keys, Watch& watch) : keys_(std::move(keys)), watch_(watch) {}

  std::optional<Key> PollKey() override {
    if (next_ == keys_.size()) return std::nullopt;
    return Take();
  }
  Key WaitKey() override {
    if (next_ == keys_.size()) throw KeysUsedUp{};
    return Take();
  }
  void DiscardKeys() override {
    Check(lastKey_ && IsBreakKey(*lastKey_), "no fatal-error report: keys dropped only by a break");
    watch_.Ending();
    next_ = keys_.size();
  }

 private:
  Key Take() {
    watch_.BeforeKey();
    const Key key = keys_[next_++];
    watch_.AfterKey(key);
    lastKey_ = key;
    return key;
  }

  std::vector<Key> keys_;
  std::size_t next_ = 0;
  Watch& watch_;
  std::optional<Key> lastKey_;
};

TimeOfDay Noon() {
  return TimeOfDay{12, 0, 0, 0};
}

void Play(std::span<const std::uint8_t> bytes) {
  Console console;
  Watch watch(console);
  FuzzKeyboard keyboard(KeysOf(bytes), watch);
  console.keys = &keyboard;
  try {
    const int status = RunGame(console, Noon);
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
