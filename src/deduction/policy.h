// Par with the pieces hidden: the questions the engine's own policy takes on
// a board from the empty start.
#pragma once

#include <array>

#include "deduction/board_deduction.h"
#include "deduction/knowledge.h"

namespace sleuth::deduction {

// The policy: place a piece as soon as only one square is left for it (the
// first such in the order R N B Q K); otherwise ask the best question
// (BoardDeduction::Best) and learn its true answer; until all five are
// found. Played a question at a time, so that it can go on while there is
// nothing else to do.
class PolicyPlay {
 public:
  explicit PolicyPlay(const Arrangement& pieces);

  bool Done() const;
  void Step();
  int Questions() const { return questions_; }

 private:
  Arrangement pieces_;
  std::array<int, kSquareCount> counts_;
  BoardDeduction board_;
  int questions_ = 0;
};

int HiddenPar(const Arrangement& pieces);

}  // namespace sleuth::deduction
