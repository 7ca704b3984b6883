// Par with the pieces hidden: the questions the engine's own policy takes on
// a board from the empty start.
#pragma once

#include <array>

#include "deduction/board_deduction.h"
#include "deduction/knowledge.h"

namespace sleuth::deduction {

// The policy: place a piece as soon as only one square is left for it (the
// first such in the order R N B Q K); otherwise ask the best question
// (BoardDeduction::Best).
Question PolicyQuestion(BoardDeduction& board);

// The policy played on a board, learning each question's true answer, until
// all five pieces are found. Its first questions come from a table (the
// same for every board with the same answers); after them it can be played
// a share at a time, so that it goes on while there is nothing else to do.
class PolicyPlay {
 public:
  explicit PolicyPlay(const Arrangement& pieces);

  bool Done() const;
  // The next share: a question, or a share of the walks the next one needs
  // (its count, survey and tally).
  void Step();
  // All the rest at once.
  void Finish();
  int Questions() const { return questions_; }

 private:
  bool TakeTabled();
  void Take(const Question& question);

  Arrangement pieces_;
  std::array<int, kSquareCount> counts_;
  BoardDeduction board_;
  int questions_ = 0;
  int tabled_ = 0;  // the entry of the policy's table for the board so far, or -1
};

int HiddenPar(const Arrangement& pieces);

}  // namespace sleuth::deduction
