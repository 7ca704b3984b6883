/*
 * Plays a board to its end and counts the questions. The true counts are worked out once at the
 * start, and a Step that finds the board unfinished teaches it one true answer, which the next
 * Step then builds on. HiddenPar repeats this until each piece has a found square.
 */
#include "deduction/policy.h"

namespace sleuth::deduction {

PolicyPlay::PolicyPlay(const Arrangement& pieces)
    : pieces_(pieces), counts_(AttackCounts(pieces)) {}

bool PolicyPlay::Done() const {
  return FoundCount(board_.knowledge()) == kPieceKinds;
}

void PolicyPlay::Step() {
  if (Done()) return;
  questions_ += 1;
  const Tally& tally = board_.CurrentTally();
  for (int piece = 0; piece < kPieceKinds; ++piece) {
    if (board_.knowledge().found[static_cast<unsigned>(piece)] != kNoSquare) continue;
    const auto& spread = tally.onSquare[static_cast<unsigned>(piece)];
    for (int square = 0; square < kSquareCount; ++square) {
      // The piece stands here in all the arrangements left, so the answer is true without a look
      // at pieces_; it still costs the question counted above.
      if (spread[static_cast<unsigned>(square)] != tally.arrangements) continue;
      board_.LearnPlacement(piece, square, true);
      return;
    }
  }
  const Question best = board_.Best().question;
  if (best.kind == QuestionKind::kSquare) {
    board_.LearnCount(best.square, counts_[static_cast<unsigned>(best.square)]);
  } else {
    board_.LearnPlacement(best.piece, best.square,
                          pieces_[static_cast<unsigned>(best.piece)] == best.square);
  }
}

int HiddenPar(const Arrangement& pieces) {
  PolicyPlay play(pieces);
  while (!play.Done()) play.Step();
  return play.Questions();
}

}  // namespace sleuth::deduction
