/*
 * Holds the analysis of the current board and lays it out as panel text. BeginSet stores whether
 * the pieces are shown, which BeginBoard needs, so a set has to begin before its boards. Answers
 * and endings that arrive while there is no board are ignored. An ended board stays on the panel
 * until another board or set begins.
 */
#include "coach/live.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

namespace sleuth::coach {
namespace {

constexpr std::string_view kTitle = "Coach";
// PanelLines and WaitingLines must both keep the count at this index, since CountingLines
// overwrites it there.
constexpr std::size_t kCountRow = 1;
constexpr std::string_view kCounting = "Counting...";
// Rows above the steps: title, count, blank, column heading.
constexpr std::size_t kHeadRows = 4;

std::string Clipped(std::string line) {
  if (line.size() > static_cast<std::size_t>(kPanelColumns)) {
    line.resize(static_cast<std::size_t>(kPanelColumns));
  }
  return line;
}

std::string StepLine(const Step& step) {
  std::array<char, 64> line{};
  // The columns take 28 characters, 11 of them for a count such as 914,941,440. A space and the
  // longest marks, nine letters, fill the panel's 38 exactly.
  std::snprintf(line.data(), line.size(), "%3d %-5s %-6s %11s", step.question.number,
                AskedText(step.question).c_str(), AnswerText(step.question).c_str(),
                Grouped(step.after).c_str());
  std::string text = line.data();
  if (const std::string_view mark = LessonMark(step.lesson); !mark.empty()) {
    text += " " + std::string(mark);
  }
  return Clipped(text);
}

std::string TitleLine(const BoardAnalysis& board) {
  std::string title = std::string(kTitle) + ": board " + std::to_string(board.Board());
  // A value here means the board has ended; the value itself tells solved from given up.
  if (board.Solved()) {
    title += *board.Solved() ? ", solved in " : ", given up after ";
    title += std::to_string(board.Questions());
  }
  return title;
}

}  // namespace

void LiveCoach::BeginSet(const SetRecord& set) {
  piecesShown_ = set.piecesShown;
  board_.reset();
}

void LiveCoach::BeginBoard(int board, std::string_view pieces) {
  board_.emplace(board, piecesShown_, std::string(pieces));
}

void LiveCoach::AppendQuestion(int /*board*/, const QuestionRecord& question) {
  if (board_) board_->Learn(question);
}

void LiveCoach::EndBoard(int /*board*/, bool solved, int questions) {
  if (board_) board_->End(solved, questions);
}

void LiveCoach::EndSet(int /*total*/) {}

std::vector<std::string> LiveCoach::PanelLines() const {
  if (!board_) return WaitingLines();
  const BoardAnalysis& board = *board_;
  std::vector<std::string> lines{Clipped(TitleLine(board)),
                                 Clipped("Arrangements that fit: " + Grouped(board.Fitting())),
                                 "", "  # asked answer       after"};
  const std::vector<Step>& steps = board.Steps();
  const std::size_t room = static_cast<std::size_t>(kPanelRows) - kHeadRows;
  std::size_t first = 0;
  // The note about hidden steps costs a row itself. With room for 21, 25 steps give first = 5: the
  // note and the last 20 steps.
  if (steps.size() > room) {
    first = steps.size() - (room - 1);
    lines.push_back("... " + std::to_string(first) + " before");
  }
  for (std::size_t index = first; index < steps.size(); ++index) {
    lines.push_back(StepLine(steps[index]));
  }
  return lines;
}

std::vector<std::string> WaitingLines() {
  return {std::string(kTitle), "Arrangements that fit: -"};
}

std::vector<std::string> CountingLines(std::vector<std::string> lines) {
  // A list too short to have a count row is extended first, so the assignment below stays in
  // range.
  if (lines.size() <= kCountRow) lines.resize(kCountRow + 1);
  lines[kCountRow] = "Arrangements that fit: " + std::string(kCounting);
  return lines;
}

}  // namespace sleuth::coach
