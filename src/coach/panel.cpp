#include "coach/panel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace sleuth::coach {
namespace {

constexpr std::string_view kTitle = "Coach";
constexpr std::size_t kCountRow = 1;
constexpr std::string_view kFitting = "Arrangements that fit: ";
constexpr std::string_view kCounting = "counting...";
constexpr std::string_view kAnsweredHeading = "  # asked answer       after";
// A rated question: its expected arrangements left, and the best one's.
constexpr const char* kRatedRow = "%3s %-5s %-7s%s%7s %-5s%6s";
constexpr std::string_view kLegend = "? nothing learnt  x ruled out";

std::string Clipped(std::string line) {
  if (line.size() > static_cast<std::size_t>(kPanelColumns)) {
    line.resize(static_cast<std::size_t>(kPanelColumns));
  }
  return line;
}

std::string Grouped(report::Arrangements count) {
  // Built from the left, as GCC 12 at -O2 warns falsely of an insert into
  // the middle of a text.
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
    grouped += digits[at];
  }
  return grouped;
}

std::string Fixed(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f", value);
  return text.data();
}

// The latest of `rows` that fit below `lines`, with a note of how many
// earlier ones were left out, and `footer` at the bottom.
void AppendLatest(std::vector<std::string>& lines, const std::vector<std::string>& rows,
                  const std::vector<std::string>& footer) {
  const std::size_t room = static_cast<std::size_t>(kPanelRows) - lines.size() - footer.size();
  std::size_t first = 0;
  if (rows.size() > room) {
    first = rows.size() - (room - 1);
    lines.push_back("... " + std::to_string(first) + " before");
  }
  for (std::size_t index = first; index < rows.size(); ++index) lines.push_back(rows[index]);
  lines.insert(lines.end(), footer.begin(), footer.end());
}

// The report's answers, as short as the panel's column.
std::string ShortAnswer(const std::string& answer) {
  return answer == "cancelled" ? "none" : answer;
}

std::string RatedLine(const report::QuestionReport& question) {
  std::array<char, 96> line{};
  const char* mark = question.ruledOut ? "x" : question.certain ? "?" : " ";
  std::snprintf(line.data(), line.size(), kRatedRow, std::to_string(question.number).c_str(),
                question.asked.c_str(), ShortAnswer(question.answer).c_str(), mark,
                Fixed(question.expectedLeft).c_str(), question.best.c_str(),
                question.best.empty() ? "" : Fixed(question.bestExpectedLeft).c_str());
  return Clipped(line.data());
}

std::string RatedHeading() {
  std::array<char, 96> line{};
  std::snprintf(line.data(), line.size(), kRatedRow, "#", "asked", "answer", " ", "left", "best",
                "left");
  return line.data();
}

std::vector<std::string> BoardLines(const report::BoardReport& board) {
  std::string title = std::string(kTitle) + ": board " + std::to_string(board.board) +
                      (board.solved ? ", solved in " : ", given up after ") +
                      std::to_string(board.questions);
  std::vector<std::string> lines{
      Clipped(title), Clipped("Score " + std::to_string(board.score) + ", par " + Fixed(board.par)),
      "", RatedHeading()};
  std::vector<std::string> rows(board.questionReports.size());
  std::transform(board.questionReports.begin(), board.questionReports.end(), rows.begin(),
                 RatedLine);
  AppendLatest(lines, rows, {"", std::string(kLegend)});
  return lines;
}

}  // namespace

void CoachPanelLines::OnSetBegan(const SetBegan& event) {
  builder_.OnSetBegan(event);
  inPlay_ = false;
  board_ = 0;
}

void CoachPanelLines::OnBoardBegan(const BoardBegan& event) {
  builder_.OnBoardBegan(event);
  best_.reset();
  board_ = event.board;
  inPlay_ = true;
  answered_.clear();
  fitting_ = builder_.ArrangementsLeft();
}

void CoachPanelLines::OnSquareAsked(const SquareAsked& event) {
  builder_.OnSquareAsked(event);
  Note(event.question, report::NameOfSquare(deduction::IndexOfSquare(event.square)),
       std::to_string(event.count));
}

void CoachPanelLines::OnPlacementTried(const PlacementTried& event) {
  builder_.OnPlacementTried(event);
  std::string asked(1, LetterOf(event.piece));
  asked += ' ';
  asked += event.square ? report::NameOfSquare(deduction::IndexOfSquare(*event.square))
                        : std::string("-");
  static constexpr std::array<std::string_view, 4> kOutcomes = {"found", "again", "missed", "none"};
  Note(event.question, asked, std::string(kOutcomes[static_cast<std::size_t>(event.outcome)]));
}

// Every answer makes the best question found before it stale.
void CoachPanelLines::Note(int number, std::string asked, std::string answer) {
  best_.reset();
  fitting_ = builder_.ArrangementsLeft();
  answered_.push_back({number, std::move(asked), std::move(answer), fitting_});
}

bool CoachPanelLines::WorkPending() const {
  return inPlay_ && (builder_.RatingsPending() || !best_ || builder_.ParPending());
}

void CoachPanelLines::WorkAhead() {
  if (!inPlay_) return;
  if (builder_.RatingsPending()) {
    builder_.AdvanceRatings();
    return;
  }
  if (best_) {
    builder_.AdvancePar();
    return;
  }
  if (!builder_.BestNowReady()) {
    builder_.AdvanceBestNow();
    return;
  }
  const std::optional<deduction::Rating> best = builder_.BestNow();
  // Between boards there is no question: nothing more to find.
  if (!best) {
    best_ = "";
    return;
  }
  best_ = "Best now: " + report::NameOfQuestion(best->question) + ", " +
          Fixed(best->ExpectedLeft()) + " left";
}

void CoachPanelLines::OnBoardEnded(const BoardEnded& event) {
  builder_.OnBoardEnded(event);
  inPlay_ = false;
}

void CoachPanelLines::OnSetEnded(const SetEnded& event) {
  builder_.OnSetEnded(event);
  setPars_.push_back(builder_.report().par);
}

std::vector<std::string> CoachPanelLines::Lines() const {
  if (board_ == 0) return WaitingLines();
  if (!inPlay_ && !builder_.report().boards.empty()) {
    return BoardLines(builder_.report().boards.back());
  }
  std::vector<std::string> lines{Clipped(std::string(kTitle) + ": board " + std::to_string(board_)),
                                 Clipped(std::string(kFitting) + Grouped(fitting_)),
                                 Clipped(best_.value_or("")), std::string(kAnsweredHeading)};
  std::vector<std::string> rows;
  for (const Answered& answered : answered_) {
    std::array<char, 96> line{};
    std::snprintf(line.data(), line.size(), "%3d %-5s %-6s %11s", answered.number,
                  answered.asked.c_str(), answered.answer.c_str(), Grouped(answered.after).c_str());
    rows.push_back(Clipped(line.data()));
  }
  AppendLatest(lines, rows, {});
  return lines;
}

std::vector<std::string> WaitingLines() {
  return {std::string(kTitle), std::string(kFitting) + "-"};
}

std::vector<std::string> CountingLines(std::vector<std::string> lines) {
  if (lines.size() <= kCountRow) lines.resize(kCountRow + 1);
  lines[kCountRow] = std::string(kFitting) + std::string(kCounting);
  return lines;
}

}  // namespace sleuth::coach
