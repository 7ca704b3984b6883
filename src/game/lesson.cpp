#include "game/lesson.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace sleuth {
namespace {

// What ends a step: a square asked, a piece found, the board solved; the
// last step ends with the lesson.
enum class StepEnd { kAsk, kPlace, kSolve, kNone };

struct LessonStep {
  std::string_view heading;
  // Lines of at most kLessonColumns, '\n' between; the last paragraph of
  // the step that ends with the board solved is one line, wrapped with the
  // pieces still to place.
  std::string_view text;
  StepEnd end = StepEnd::kNone;
  Square square{};  // the square to ask, for kAsk
};

// The board: rook a8, knight g1, bishop e7, queen h8, king a4.
constexpr PieceSquares kLessonPieces{{{0, 0}, {7, 6}, {1, 4}, {0, 7}, {4, 0}}};

constexpr std::array<LessonStep, 7> kSteps{{
    {"1. A square's count",
     "Five pieces hide on this board: a\n"
     "rook, a knight, a bishop, a queen\n"
     "and a king. The marks show where\n"
     "they stand, not which is which.\n"
     "\n"
     "Type d8 and Enter. The number that\n"
     "shows on d8 is how many pieces\n"
     "attack it.",
     StepEnd::kAsk,
     {0, 3}},
    {"2. The knight's jump",
     "d8 shows 3: the rook on a8, the\n"
     "bishop on e7 and the queen on h8\n"
     "all attack it.\n"
     "\n"
     "The knight on g1 jumps two squares\n"
     "one way and one the other, over\n"
     "anything between. Ask e2: only the\n"
     "knight reaches it.",
     StepEnd::kAsk,
     {6, 4}},
    {"3. Lines stop at a piece",
     "e2 shows 1: the knight.\n"
     "\n"
     "The rook, the bishop and the queen\n"
     "attack along their lines up to the\n"
     "first piece in the way. The rook on\n"
     "a8 looks down the a file, but the\n"
     "king on a4 stands in its way. Ask\n"
     "a2: it shows 0.",
     StepEnd::kAsk,
     {6, 0}},
    {"4. The king's step",
     "a2 shows 0: the king stops the\n"
     "rook.\n"
     "\n"
     "The king attacks the eight squares\n"
     "around it, one step away. Ask b3:\n"
     "only the king on a4 reaches it.",
     StepEnd::kAsk,
     {5, 1}},
    {"5. Placing a piece",
     "b3 shows 1: the king.\n"
     "\n"
     "Once you know where a piece stands,\n"
     "place it: its letter (R, N, B, Q or\n"
     "K) and Enter, then its square and\n"
     "Enter. Place the knight: N, then\n"
     "g1. Its letter shows on the board.\n"
     "A wrong square costs a question.",
     StepEnd::kPlace,
     {}},
    {"6. The fifth piece",
     "Every question and every placement\n"
     "counts; the fewer, the better.\n"
     "\n"
     "With the marks shown, four right placements solve a board: the fifth piece is then "
     "plain to see.",
     StepEnd::kSolve,
     {}},
    {"Well done",
     "That is the whole game. A set is\n"
     "five boards, with the marks shown\n"
     "or hidden (then all five pieces\n"
     "must be placed); Z gives a board\n"
     "up for 20 questions.\n"
     "\n"
     "Press Enter to end the lesson, and\n"
     "play a set of your own.",
     StepEnd::kNone,
     {}},
}};

constexpr std::string_view kGivenUp =
    "The board was given up: Z gives a\n"
    "board up for 20 questions.\n"
    "\n"
    "Press Enter to end the lesson.";
// The walk-through's last words, where the board's last step waits for
// Enter.
constexpr std::string_view kWalkThroughEnd = "Then play a set of your own: sleuth.";
constexpr std::string_view kSkipLine = "Enter alone: next step.  X: leave.";

// The last step that Enter alone may leave: the board must be solved to
// reach the end.
constexpr int kLastSkippable = static_cast<int>(kSteps.size()) - 3;

// The pieces the last step asks for, in this order, as many as still solve
// the board: the knight first, for a player who moved past its placement.
constexpr std::array<Piece, kPieceCount> kPlacingOrder = {kKnight, kRook, kKing, kBishop, kQueen};
constexpr int kPlacementsThatSolve = 4;

// "Place the rook (a8), the king (a4) and the bishop (e7)." for the
// pieces not yet `found`.
std::string PlaceSentence(const std::array<bool, kPieceCount>& found) {
  const auto wanted = kPlacementsThatSolve - std::count(found.begin(), found.end(), true);
  std::vector<std::string> named;
  for (const Piece piece : kPlacingOrder) {
    if (static_cast<std::ptrdiff_t>(named.size()) == wanted) break;
    if (found[IndexOf(piece)]) continue;
    std::string name(NameOf(piece));
    name.front() = static_cast<char>(name.front() - 'A' + 'a');
    named.push_back("the " + name + " (" + NameOf(kLessonPieces[IndexOf(piece)], FileCase::kLower) +
                    ")");
  }
  std::string sentence = "Place";
  for (std::size_t index = 0; index < named.size(); ++index) {
    const bool last = index + 1 == named.size();
    sentence += index == 0 ? " " : last ? " and " : ", ";
    sentence += named[index];
  }
  return sentence + ".";
}

// A paragraph broken at blanks into lines as wide as the steps' own
// lines, a little inside kLessonColumns.
void AppendWrapped(std::vector<std::string>& lines, std::string_view paragraph) {
  constexpr std::size_t kWidth = 35;
  static_assert(kWidth <= kLessonColumns);
  std::string line;
  for (std::size_t from = 0; from < paragraph.size();) {
    std::size_t to = paragraph.find(' ', from);
    if (to == std::string_view::npos) to = paragraph.size();
    const std::string_view word = paragraph.substr(from, to - from);
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    from = to + 1;
  }
  if (!line.empty()) lines.push_back(std::move(line));
}

void AppendLines(std::vector<std::string>& lines, std::string_view text) {
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t to = text.find('\n', from);
    if (to == std::string_view::npos) to = text.size();
    lines.emplace_back(text.substr(from, to - from));
    from = to + 1;
  }
}

// A step's text as lines; the step that ends with the board solved names
// the pieces not yet `found`.
void AppendStep(std::vector<std::string>& lines, const LessonStep& step,
                const std::array<bool, kPieceCount>& found) {
  if (step.end != StepEnd::kSolve) {
    AppendLines(lines, step.text);
    return;
  }
  const std::size_t last = step.text.rfind("\n\n");
  const std::size_t from = last == std::string_view::npos ? 0 : last + 2;
  if (from > 0) AppendLines(lines, step.text.substr(0, from - 1));
  AppendWrapped(lines, std::string(step.text.substr(from)) + " " + PlaceSentence(found));
}

}  // namespace

Practice LessonBoard() {
  Practice practice;
  practice.name = " (Lesson)";
  practice.piecesShown = true;
  practice.pieces = kLessonPieces;
  return practice;
}

int Lesson::StepCount() {
  return static_cast<int>(kSteps.size()) - 1;
}

void Lesson::Advance() {
  if (step_ < StepCount()) ++step_;
}

void Lesson::TellIfChangedFrom(const std::vector<std::string>& before) const {
  if (changed_ && before != Lines()) changed_(*this);
}

void Lesson::OnSetBegan(const SetBegan& /*event*/) {
  if (changed_) changed_(*this);
}

void Lesson::OnSquareAsked(const SquareAsked& event) {
  const std::vector<std::string> before = Lines();
  questionWaiting_ = false;
  const LessonStep& step = kSteps[static_cast<std::size_t>(step_)];
  if (step.end == StepEnd::kAsk && event.square == step.square) Advance();
  TellIfChangedFrom(before);
}

void Lesson::OnPlacementTried(const PlacementTried& event) {
  const std::vector<std::string> before = Lines();
  questionWaiting_ = false;
  const bool found = event.outcome == PlacementOutcome::kFound;
  if (found) found_[IndexOf(event.piece)] = true;
  if (kSteps[static_cast<std::size_t>(step_)].end == StepEnd::kPlace && found) Advance();
  TellIfChangedFrom(before);
}

void Lesson::OnBoardEnded(const BoardEnded& event) {
  const std::vector<std::string> before = Lines();
  questionWaiting_ = false;
  if (event.solved) {
    step_ = StepCount();
  } else {
    givenUp_ = true;
  }
  TellIfChangedFrom(before);
}

void Lesson::OnPromptShown(const PromptShown& event) {
  if (event.prompt != Prompt::kQuestion) {
    questionWaiting_ = false;
    return;
  }
  const std::vector<std::string> before = Lines();
  if (questionWaiting_ && step_ <= kLastSkippable) Advance();
  questionWaiting_ = true;
  TellIfChangedFrom(before);
}

std::vector<std::string> Lesson::Lines() const {
  std::vector<std::string> lines;
  if (givenUp_) {
    lines.emplace_back("The lesson");
    AppendLines(lines, kGivenUp);
    return lines;
  }
  const LessonStep& step = kSteps[static_cast<std::size_t>(step_)];
  lines.emplace_back(step.heading);
  AppendStep(lines, step, found_);
  if (step_ <= kLastSkippable) {
    lines.emplace_back();
    lines.emplace_back(kSkipLine);
  }
  return lines;
}

std::string LessonWalkThrough() {
  std::string text =
      "Sleuth, the first board in words (in a terminal of 120 columns or\n"
      "more, sleuth --learn plays it on the board, with these steps beside it).\n"
      "The board holds a rook on a8, a knight on g1, a bishop on e7, a queen\n"
      "on h8 and a king on a4; with the marks shown, each of those squares\n"
      "is marked, but not with its piece.\n";
  for (const LessonStep& step : kSteps) {
    text += "\n";
    text += step.heading;
    text += "\n";
    std::vector<std::string> lines;
    // As the steps go, the knight is placed before the last one.
    std::array<bool, kPieceCount> found{};
    found[IndexOf(kKnight)] = true;
    AppendStep(lines, step, found);
    // Printed, the lesson is over: no key ends it.
    if (&step == &kSteps.back()) {
      while (!lines.empty() && !lines.back().empty()) lines.pop_back();
      lines.emplace_back(kWalkThroughEnd);
    }
    for (const std::string& line : lines) text += (line.empty() ? "" : "  ") + line + "\n";
  }
  return text;
}

}  // namespace sleuth
