// What happens in a game, in the game's own terms, told to an observer as it
// happens: the record of games, the analysis, the page's announcements and
// the tests all listen here instead of reading the screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "chess/chess.h"
#include "console/console.h"
#include "game/state.h"

namespace sleuth {

// A set's options, known once its prompts are answered.
struct SetBegan {
  // The game number as read (0 < number <= 9999, a fraction allowed), or 0
  // for a set seeded from the clock.
  double gameNumber = 0;
  // The value the generator was seeded with: the game number, or the clock's
  // seconds for a random set; the day's number for the day's set, which
  // leaves the generator as it was.
  double seed = 0;
  // The generator's state right after seeding: the set's five boards follow
  // from it alone.
  std::uint32_t randomState = 0;
  // The set's name as the status column shows it: the reply as typed,
  // " (Random)" or " (Daily 2027-01-02)".
  Text name;
  bool piecesShown = true;
  // The day's set: the date that gave its boards, "2027-01-02"; empty for
  // a numbered or random set.
  Text daily;
};

struct BoardBegan {
  int board = 0;  // 1..5
  PieceSquares pieces{};
};

struct SquareAsked {
  int board = 0;
  Square square;
  int count = 0;     // how many pieces attack it
  int question = 0;  // this question's number on the board, from 1
};

enum class PlacementOutcome {
  kFound,      // the piece stands there, and was not placed before
  kAgain,      // the piece stands there and was placed before: nothing changes
  kMissed,     // the piece does not stand there
  kCancelled,  // the position reply was empty
};
// The outcomes' words, indexed by the outcome: the name the record, the
// reports and the page know it by, and the answer the coach's panel writes
// beside the question.
struct OutcomeWords {
  std::string_view name;
  std::string_view answer;
};
constexpr std::array<OutcomeWords, 4> kOutcomeWords = {{
    {"found", "found"},
    {"again", "again"},
    {"missed", "missed"},
    {"cancelled", "none"},
}};

struct PlacementTried {
  int board = 0;
  Piece piece = kRook;
  std::optional<Square> square;  // none when cancelled
  PlacementOutcome outcome = PlacementOutcome::kMissed;
  int question = 0;
};

struct BoardEnded {
  int board = 0;
  bool solved = false;  // false: given up
  int questions = 0;
  int score = BoardScore(solved, questions);  // what it adds to the set's total
};

struct SetEnded {
  int total = 0;  // questions plus the penalties
};

// The prompts the game waits at, in the order a set meets them.
enum class Prompt {
  kGameNumber,
  kShowPieces,
  kQuestion,      // "Square or Piece:"
  kPosition,      // "<piece> at position: "
  kContinue,      // "Press Enter to continue:"
  kAnotherRound,  // the set summary's "Another round? (Y/n)"
};
// Indexed by the prompt.
constexpr std::array<std::string_view, 6> kPromptNames = {
    "gameNumber", "showPieces", "question", "position", "continue", "anotherRound"};

struct PromptShown {
  Prompt prompt = Prompt::kGameNumber;
  std::optional<Piece> piece;  // the piece being placed, at kPosition
};

enum class EndReason {
  kLeft,      // X at "Square or Piece:"
  kDeclined,  // N after a set
  kBroken,    // Ctrl+C or Ctrl+Break while typing, or the keyboard gone
};
// Indexed by the reason.
constexpr std::array<std::string_view, 3> kEndReasonNames = {"left", "declined", "broken"};

constexpr std::string_view NameOf(PlacementOutcome outcome) {
  return kOutcomeWords[static_cast<std::size_t>(outcome)].name;
}
constexpr std::string_view AnswerWordOf(PlacementOutcome outcome) {
  return kOutcomeWords[static_cast<std::size_t>(outcome)].answer;
}
// The outcome a name stands for, or nothing.
constexpr std::optional<PlacementOutcome> OutcomeNamed(std::string_view name) {
  for (std::size_t outcome = 0; outcome < kOutcomeWords.size(); ++outcome) {
    if (kOutcomeWords[outcome].name == name) return static_cast<PlacementOutcome>(outcome);
  }
  return std::nullopt;
}
constexpr std::string_view NameOf(Prompt prompt) {
  return kPromptNames[static_cast<std::size_t>(prompt)];
}
constexpr std::string_view NameOf(EndReason reason) {
  return kEndReasonNames[static_cast<std::size_t>(reason)];
}

struct ProgramEnded {
  EndReason reason = EndReason::kLeft;
  int status = 0;
};

// Every event does nothing by default; an observer overrides what it needs.
class GameObserver {
 public:
  GameObserver() = default;
  GameObserver(const GameObserver&) = delete;
  GameObserver& operator=(const GameObserver&) = delete;
  virtual ~GameObserver() = default;

  virtual void OnSetBegan(const SetBegan& /*event*/) {}
  virtual void OnBoardBegan(const BoardBegan& /*event*/) {}
  virtual void OnSquareAsked(const SquareAsked& /*event*/) {}
  virtual void OnPlacementTried(const PlacementTried& /*event*/) {}
  virtual void OnBoardEnded(const BoardEnded& /*event*/) {}
  virtual void OnSetEnded(const SetEnded& /*event*/) {}
  virtual void OnPromptShown(const PromptShown& /*event*/) {}
  virtual void OnProgramEnded(const ProgramEnded& /*event*/) {}
};

}  // namespace sleuth
