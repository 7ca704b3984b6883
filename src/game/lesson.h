// The first board, guided: a board with the marks shown, played as a
// practice (never recorded), and beside it the rules one at a time, each
// step moved on by what the player does on the board. Front ends show the
// step's lines (the terminal beside the console, the page in a panel), or
// the whole walk-through as plain text where there is no room beside.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/events.h"
#include "game/practice.h"

namespace sleuth {

// The lesson's lines are at most this wide, to stand beside an 80-column
// console in a 120-column terminal.
constexpr std::size_t kLessonColumns = 38;

// The guided board: where its pieces stand, the marks shown.
Practice LessonBoard();

// Told the game's events, the lesson moves on; a front end that shows it as
// it goes may be told of each change of its lines, and of the first step's
// when the board begins.
class Lesson final : public GameObserver {
 public:
  using Changed = std::function<void(const Lesson&)>;
  Lesson() = default;
  explicit Lesson(Changed changed) : changed_(std::move(changed)) {}

  void OnSetBegan(const SetBegan& event) override;
  void OnSquareAsked(const SquareAsked& event) override;
  void OnPlacementTried(const PlacementTried& event) override;
  void OnBoardEnded(const BoardEnded& event) override;
  void OnPromptShown(const PromptShown& event) override;

  // The lines of the step in force: its heading, then its text; an empty
  // line between paragraphs.
  std::vector<std::string> Lines() const;
  // 0 for the first step, up to StepCount() once the board is solved.
  int Step() const { return step_; }
  static int StepCount();

 private:
  void Advance();
  // Tells of the lines where they are no longer `before`.
  void TellIfChangedFrom(const std::vector<std::string>& before) const;

  Changed changed_;
  int step_ = 0;
  bool givenUp_ = false;
  // The pieces placed on their squares, which the last step no longer asks for.
  std::array<bool, kPieceCount> found_{};
  // "Square or Piece:" shown again with nothing between: a reply that
  // asked nothing, as Enter alone. It moves the lesson on a step.
  bool questionWaiting_ = false;
};

// The whole lesson as plain text, for a terminal too narrow to show it
// beside the console: every step in turn, with what the board then shows.
std::string LessonWalkThrough();

}  // namespace sleuth
