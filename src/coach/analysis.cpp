/*
 * Follows one board by narrowing the engine's knowledge answer by answer and counting the
 * arrangements left after each. The constructor makes the first count from scratch; Learn then
 * continues from the walks the previous count stored, so questions must arrive in the order they
 * were asked. How the count moved, together with the kind of answer, decides the lesson. The free
 * functions translate between the record's notation and the engine's indices, and word questions,
 * answers and counts for display.
 */
#include "coach/analysis.h"

#include <array>
#include <sstream>
#include <utility>

namespace sleuth::coach {
namespace {

// A letter's position is its piece index: R is 0, K is 4.
constexpr std::string_view kLetters = "RNBQK";

struct AnswerName {
  Answer answer;
  std::string_view text;
};
// Answer::kCount has no entry, which is how AnswerText knows to print the number instead.
constexpr std::array<AnswerName, 4> kAnswerNames = {{
    {Answer::kFound, "found"},
    {Answer::kAgain, "again"},
    {Answer::kMissed, "missed"},
    {Answer::kCancelled, "none"},
}};

struct LessonName {
  Lesson lesson;
  std::string_view mark;
};
constexpr std::array<LessonName, 6> kLessonMarks = {{
    {Lesson::kLearnt, ""},
    {Lesson::kCertain, "certain"},
    {Lesson::kRuledOut, "ruled out"},
    {Lesson::kAgain, "repeated"},
    {Lesson::kCancelled, "cancelled"},
    {Lesson::kUnreadable, "illegible"},
}};

// Words that name no square are skipped, and a square named twice still sets one bit.
deduction::Bitboard SquaresOf(const std::string& pieces) {
  deduction::Bitboard squares = 0;
  std::istringstream words(pieces);
  std::string word;
  while (words >> word) {
    if (const std::optional<int> square = SquareIndex(word)) squares |= deduction::BitOf(*square);
  }
  return squares;
}

// What the answer means, by how the count moved.
Lesson LessonOf(const QuestionRecord& question, Arrangements before, Arrangements after) {
  // Cancelled and repeated placements are sorted out first: with an unchanged count they would
  // otherwise pass for kCertain.
  if (question.answer == Answer::kCancelled) return Lesson::kCancelled;
  if (question.answer == Answer::kAgain) return Lesson::kAgain;
  if (after != before) return Lesson::kLearnt;
  if (question.answer == Answer::kMissed) return Lesson::kRuledOut;
  // A piece placed on the square it was certain to stand on: that placement
  // is how a board is solved, not a wasted question.
  if (question.answer == Answer::kFound) return Lesson::kLearnt;
  return Lesson::kCertain;
}

}  // namespace

BoardAnalysis::BoardAnalysis(int board, bool piecesShown, const std::string& pieces)
    : board_(board),
      knowledge_(piecesShown ? deduction::MarkedStart(SquaresOf(pieces))
                             : deduction::HiddenStart()) {
  // No earlier walks exist yet, hence the null; the ones stored here are what the first Learn
  // starts from.
  fitting_ = deduction::CountArrangements(knowledge_, nullptr, &walks_);
}

// An unreadable question is still recorded, with equal counts and the knowledge untouched. The
// returned reference points into steps_, so the next call may invalidate it.
const Step& BoardAnalysis::Learn(const QuestionRecord& question) {
  Step step{question, fitting_, fitting_, Lesson::kUnreadable};
  const std::optional<int> square = SquareIndex(question.square);
  const std::optional<int> piece = PieceIndex(question.piece);
  bool readable = true;
  switch (question.answer) {
    case Answer::kCount:
      readable = square.has_value() && question.count >= 0 &&
                 question.count <= deduction::kMaxCount;
      if (readable) deduction::LearnCount(knowledge_, *square, question.count);
      break;
    case Answer::kFound:
    case Answer::kAgain:
    case Answer::kMissed:
      readable = square.has_value() && piece.has_value();
      if (readable) {
        deduction::LearnPlacement(knowledge_, *piece, *square, question.answer != Answer::kMissed);
      }
      break;
    case Answer::kCancelled:
      break;
  }
  if (readable) {
    // The new walks need their own object because the count is still reading the old ones.
    deduction::Walks kept;
    fitting_ = deduction::CountArrangements(knowledge_, &walks_, &kept);
    walks_ = std::move(kept);
    step.after = fitting_;
    step.lesson = LessonOf(question, step.before, step.after);
  }
  steps_.push_back(step);
  return steps_.back();
}

void BoardAnalysis::End(bool solved, int questions) {
  solved_ = solved;
  questions_ = questions;
}

std::optional<int> SquareIndex(const std::string& name) {
  if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') {
    return std::nullopt;
  }
  // Rows count down from rank 8: "e4" gives (8 - 4) * 8 + 4 = 36.
  return ('8' - name[1]) * 8 + (name[0] - 'a');
}

std::optional<int> PieceIndex(char letter) {
  const std::size_t index = kLetters.find(letter);
  if (letter == 0 || index == std::string_view::npos) return std::nullopt;
  return static_cast<int>(index);
}

std::string Grouped(Arrangements count) {
  std::string digits = std::to_string(count);
  // Working from the right keeps the positions still to come valid: 914941440 gets its commas at
  // 6, then 3. Stopping at 3 avoids a leading comma.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string AskedText(const QuestionRecord& question) {
  if (question.piece == 0) return question.square;
  return std::string(1, question.piece) + " " + (question.square.empty() ? "-" : question.square);
}

std::string AnswerText(const QuestionRecord& question) {
  for (const AnswerName& name : kAnswerNames) {
    if (name.answer == question.answer) return std::string(name.text);
  }
  return std::to_string(question.count);
}

std::string_view LessonMark(Lesson lesson) {
  for (const LessonName& name : kLessonMarks) {
    if (name.lesson == lesson) return name.mark;
  }
  return "";
}

}  // namespace sleuth::coach
