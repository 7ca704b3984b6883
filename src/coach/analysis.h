// What each question of a board taught, worked out from the record of the
// board by counting the arrangements of the pieces that still fit: the
// count before and after each answer, and the questions that taught
// nothing. The live coach and the report of a finished set both build on it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "deduction/count.h"
#include "deduction/knowledge.h"
#include "record/record.h"

namespace sleuth::coach {

using deduction::Arrangements;

// What a question's answer says of the question.
enum class Lesson {
  kLearnt,     // fewer arrangements fit after it
  kCertain,    // its answer was already certain: nothing learnt
  kRuledOut,   // a placement where the answers had ruled the piece out
  kAgain,      // a piece placed again where it was found
  kCancelled,  // a placement whose square was never given
  kUnreadable, // the record names a square or piece that does not exist
};

struct Step {
  QuestionRecord question;
  Arrangements before = 0;
  Arrangements after = 0;
  Lesson lesson = Lesson::kLearnt;
};

// One board, question by question. Counting keeps the engine's walks
// between answers, so each step costs one count from where the last ended.
class BoardAnalysis {
 public:
  // `pieces` as the record writes them ("a2 h4 a8 c2 f8"): with the pieces
  // shown their squares are the marks the player sees.
  BoardAnalysis(int board, bool piecesShown, const std::string& pieces);

  const Step& Learn(const QuestionRecord& question);
  void End(bool solved, int questions);

  int Board() const { return board_; }
  Arrangements Fitting() const { return fitting_; }
  const std::vector<Step>& Steps() const { return steps_; }
  // Nothing while the board is in play; false: given up.
  std::optional<bool> Solved() const { return solved_; }
  int Questions() const { return questions_; }

 private:
  int board_;
  deduction::Knowledge knowledge_;
  deduction::Walks walks_;
  Arrangements fitting_ = 0;
  std::vector<Step> steps_;
  std::optional<bool> solved_;
  int questions_ = 0;
};

// The square index the engine uses (A8 is 0, H1 is 63) of a square as the
// record writes it ("e4"); nothing for anything else.
std::optional<int> SquareIndex(const std::string& name);
// The engine's index of a piece letter (R N B Q K); nothing for another.
std::optional<int> PieceIndex(char letter);

// A count as a player reads it: 914,941,440.
std::string Grouped(Arrangements count);
// A question as asked ("e4", "Q d5", "Q -") and its answer ("3", "found",
// "missed", "again", "none").
std::string AskedText(const QuestionRecord& question);
std::string AnswerText(const QuestionRecord& question);
// The mark of a lesson in a report, empty for a question that taught.
std::string_view LessonMark(Lesson lesson);

}  // namespace sleuth::coach
