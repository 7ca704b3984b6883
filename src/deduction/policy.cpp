#include "deduction/policy.h"

#include <algorithm>

#include "deduction/tables.h"

namespace sleuth::deduction {

Question PolicyQuestion(BoardDeduction& board) {
  // The survey serves the placements' check as well as the best question,
  // so it is made first wherever the best question needs it.
  if (board.Count() > 1 && BestQuestionsTabled(board.knowledge()).empty()) board.CurrentSurvey();
  const Tally& tally = board.CurrentTally();
  for (int piece = 0; piece < kPieceKinds; ++piece) {
    if (Entry(board.knowledge().found, piece) != kNoSquare) continue;
    const auto& spread = Entry(tally.onSquare, piece);
    const auto* sure = std::find(spread.begin(), spread.end(), tally.arrangements);
    if (sure != spread.end())
      return {QuestionKind::kPlacement, static_cast<int>(sure - spread.begin()), piece};
  }
  return board.Best().question;
}

PolicyPlay::PolicyPlay(const Arrangement& pieces)
    : pieces_(pieces), counts_(AttackCounts(pieces)) {}

bool PolicyPlay::Done() const {
  return FoundCount(board_.knowledge()) == kPieceKinds;
}

void PolicyPlay::Step() {
  if (Done() || TakeTabled()) return;
  if (!board_.CountReady()) {
    board_.AdvanceCount();
    return;
  }
  if (!board_.BestReady()) {
    board_.AdvanceBest();
    return;
  }
  // The placements' check reads the tally.
  if (!board_.TallyReady()) {
    board_.AdvanceTally();
    return;
  }
  Take(PolicyQuestion(board_));
}

void PolicyPlay::Finish() {
  while (!Done()) {
    if (!TakeTabled()) Take(PolicyQuestion(board_));
  }
}

// Asks the table's question while the board is still in the table.
bool PolicyPlay::TakeTabled() {
  if (tabled_ < 0) return false;
  const int square = PolicyTableAsk(tabled_);
  if (square == kNoSquare) {
    tabled_ = -1;
    return false;
  }
  Take({QuestionKind::kSquare, square, kRookIndex});
  tabled_ = PolicyTableNext(tabled_, Entry(counts_, square));
  return true;
}

void PolicyPlay::Take(const Question& question) {
  questions_ += 1;
  if (question.kind == QuestionKind::kSquare) {
    board_.LearnCount(question.square, Entry(counts_, question.square));
  } else {
    board_.LearnPlacement(question.piece, question.square,
                          Entry(pieces_, question.piece) == question.square);
  }
}

int HiddenPar(const Arrangement& pieces) {
  PolicyPlay play(pieces);
  play.Finish();
  return play.Questions();
}

}  // namespace sleuth::deduction
