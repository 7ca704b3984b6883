#include "coach/panel.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <utility>

#include "deduction/count.h"
#include "game/share_line.h"
#include "report/readable.h"

namespace sleuth::coach {
namespace {

using report::Align;

constexpr std::string_view kTitle = "Coach";
constexpr std::string_view kBoardHeading = "Coach: board ";
constexpr std::size_t kCountRow = 1;
constexpr std::string_view kFitting = "Arrangements that fit: ";
constexpr std::string_view kCounting = "counting...";
constexpr std::string_view kFindingWhy = "Working out why...";
constexpr auto kColumns = static_cast<std::size_t>(kPanelColumns);
constexpr auto kRows = static_cast<std::size_t>(kPanelRows);
// A row of the board's picture: its rank, then a dot or a letter a file.
constexpr std::size_t kPictureWidth = 10;
// The words left of the picture end before it, two blanks apart.
constexpr std::size_t kBesidePicture = kColumns - kPictureWidth - 2;

std::string Clipped(std::string line) {
  if (line.size() > kColumns) line.resize(kColumns);
  return line;
}

// A question and its answer as one short cell: "E4 = 2", "R E4 found".
std::string AskedAndAnswered(const std::string& asked, const std::string& answer) {
  if (asked.find(' ') == std::string::npos) return asked + " = " + answer;
  const std::optional<PlacementOutcome> outcome = OutcomeNamed(answer);
  return asked + " " + (outcome ? std::string(AnswerWordOf(*outcome)) : answer);
}

// The rows of a table of questions, laid out as its columns need within the
// panel's width; the heading first.
std::vector<std::string> QuestionRows(const std::vector<std::vector<std::string>>& cells,
                                      std::vector<Align> columns,
                                      std::vector<std::string> heading) {
  report::TextTable table(std::move(columns));
  table.Add(std::move(heading));
  for (const std::vector<std::string>& row : cells) table.Add(row);
  std::vector<std::string> rows = table.LinesWithin(kColumns);
  std::transform(rows.begin(), rows.end(), rows.begin(), Clipped);
  return rows;
}

// The board's questions in order when all fit; else the flagged ones first,
// then the others in order as far as they go, and a note of the rest.
void AppendFlaggedFirst(std::vector<std::string>& lines, const std::vector<std::string>& rows,
                        const std::vector<bool>& flagged, bool limited) {
  const std::size_t room = kRows - std::min(kRows, lines.size());
  if (!limited || rows.size() <= room) {
    lines.insert(lines.end(), rows.begin(), rows.end());
    return;
  }
  std::vector<std::size_t> order;
  for (std::size_t index = 0; index < rows.size(); ++index)
    if (flagged[index]) order.push_back(index);
  for (std::size_t index = 0; index < rows.size(); ++index)
    if (!flagged[index]) order.push_back(index);
  const std::size_t shown = room - 1;
  std::vector<std::size_t> kept(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown));
  const bool flaggedLeft =
      std::any_of(order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                  [&](std::size_t index) { return flagged[index]; });
  // The unflagged ones shown keep the board's order after the flagged.
  std::transform(kept.begin(), kept.end(), std::back_inserter(lines),
                 [&rows](std::size_t index) { return rows[index]; });
  lines.push_back("... " + std::to_string(rows.size() - shown) + " more" +
                  (flaggedLeft ? "" : ", none flagged"));
}

// Where the pieces stood: a rank a row, a letter on each piece's square.
std::vector<std::string> Picture(const PieceSquares& pieces) {
  std::vector<std::string> rows;
  for (int row = 0; row < kBoardSize; ++row) {
    std::string line(1, kRankLabels[static_cast<std::size_t>(row)]);
    line += ' ';
    for (int column = 0; column < kBoardSize; ++column) {
      char cell = '.';
      for (const Piece piece : kPieces)
        if (pieces[IndexOf(piece)] == Square{row, column}) cell = LetterOf(piece);
      line += cell;
    }
    rows.push_back(line);
  }
  std::string files = "  ";
  for (const char file : kFileLabels) files += static_cast<char>(file - 'A' + 'a');
  rows.push_back(files);
  return rows;
}

// `words` on the left, the picture on the right of the same rows.
std::vector<std::string> BesidePicture(const std::vector<std::string>& words,
                                       const std::vector<std::string>& picture) {
  std::vector<std::string> rows;
  for (std::size_t index = 0; index < std::max(words.size(), picture.size()); ++index) {
    std::string line = index < words.size() ? words[index] : "";
    line.resize(kBesidePicture + 2, ' ');
    if (index < picture.size()) line += picture[index];
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(Clipped(line));
  }
  return rows;
}

// A board's report, under `heading` and its number; `next`, where not
// empty, a line under the title that says the next board is under way.
std::vector<std::string> BoardLines(const report::BoardReport& board, bool limited,
                                    const std::string& next = "",
                                    std::string_view heading = kBoardHeading) {
  const std::string title = std::string(heading) + std::to_string(board.board) + ", " +
                            std::string(report::EndWords(board)) + " " +
                            std::to_string(board.questions);
  // A board left has no score.
  std::vector<std::string> summary = {
      (board.left ? "Par " : "Score " + std::to_string(board.score) + ", par ") +
          ParText(board.par),
      ""};
  const std::string figures = report::BoardSummary(board);
  const std::string accuracy = figures.substr(0, figures.find(';'));
  summary.push_back(accuracy);
  std::vector<std::string> luck =
      report::Wrapped("Luck " + report::Bits(board.luckBits, true) +
                          " bits: " + std::string(report::WordsOfLuck(board.luckBits)),
                      kBesidePicture);
  summary.insert(summary.end(), luck.begin(), luck.end());
  std::vector<std::string> lines{Clipped(title)};
  if (!next.empty()) lines.push_back(Clipped(next));
  const std::vector<std::string> pictured = BesidePicture(summary, Picture(board.pieces));
  lines.insert(lines.end(), pictured.begin(), pictured.end());
  if (!limited) {
    const std::vector<std::string> pieces =
        report::Wrapped("Pieces: " + report::PiecesWords(board.pieces) + ".", kColumns);
    lines.insert(lines.end(), pieces.begin(), pieces.end());
  }
  if (board.questionReports.empty()) return lines;
  std::vector<std::vector<std::string>> cells;
  std::vector<bool> flagged;
  for (const report::QuestionReport& question : board.questionReports) {
    cells.push_back(
        {std::to_string(question.number), AskedAndAnswered(question.asked, question.answer),
         std::string(report::NameOfGrade(question.grade)),
         report::LostText(question.grade, question.lossBits, question.before), question.best});
    flagged.push_back(report::Flagged(question.grade));
  }
  std::vector<std::string> rows =
      QuestionRows(cells, {Align::kRight, Align::kLeft, Align::kLeft, Align::kRight, Align::kLeft},
                   {"#", "asked", "grade", "lost", "best"});
  lines.push_back(rows.front());
  rows.erase(rows.begin());
  AppendFlaggedFirst(lines, rows, flagged, limited);
  return lines;
}

// Why the board's latest certainty holds: the reasons found at the last
// question that has any, each wrapped to the panel (where the rows are
// limited, the first, and how many more the report gives); and a note
// while another is being worked out. Why a placement was ruled out names
// no question, so it goes once another question is answered, and the
// certainty before it is shown again; `another`: as they stand once
// another question is answered, before its own reasons are found.
std::vector<std::string> ReasonLines(const std::vector<report::QuestionReport>& asked, bool pending,
                                     bool limited, bool another = false) {
  std::vector<std::string> lines;
  std::vector<const report::ReasonReport*> reasons;
  for (auto question = asked.rbegin(); question != asked.rend() && reasons.empty(); ++question) {
    for (const report::ReasonReport& reason : question->reasons)
      if (reason.certain || (question == asked.rbegin() && !another)) reasons.push_back(&reason);
  }
  const std::size_t shown = limited ? std::min<std::size_t>(1, reasons.size()) : reasons.size();
  for (std::size_t at = 0; at < shown; ++at) {
    const std::vector<std::string> wrapped = report::WrappedReason(reasons[at]->words, kColumns);
    lines.insert(lines.end(), wrapped.begin(), wrapped.end());
  }
  const std::size_t more = reasons.size() - shown;
  if (more > 0) lines.push_back("(" + std::to_string(more) + " more in the report)");
  if (pending) lines.emplace_back(kFindingWhy);
  return lines;
}

}  // namespace

void CoachPanelLines::OnSetBegan(const SetBegan& event) {
  ++changes_;
  builder_.OnSetBegan(event);
  inPlay_ = false;
  board_ = 0;
}

void CoachPanelLines::OnBoardBegan(const BoardBegan& event) {
  ++changes_;
  builder_.OnBoardBegan(event);
  best_.reset();
  board_ = event.board;
  inPlay_ = true;
  fitting_ = builder_.ArrangementsLeft();
}

void CoachPanelLines::OnSquareAsked(const SquareAsked& event) {
  ++changes_;
  builder_.OnSquareAsked(event);
  Note();
}

void CoachPanelLines::OnPlacementTried(const PlacementTried& event) {
  ++changes_;
  builder_.OnPlacementTried(event);
  Note();
}

// Every answer makes the best question found before it stale.
void CoachPanelLines::Note() {
  best_.reset();
  handOutSteps_ = 0;
  fitting_ = builder_.ArrangementsLeft();
}

bool CoachPanelLines::WorkPending() const {
  return inPlay_ && (builder_.SquaresPending() || builder_.RatingsPending() || !best_ ||
                     builder_.ReasonsPending() || builder_.ParPending());
}

CoachPanelLines::Step CoachPanelLines::WorkAhead() {
  if (!inPlay_) return Step::kNone;
  // Where surveys are walked apart (the page's share workers), the survey
  // of the next rating or of the best question is handed out first, to be
  // walked there while the squares left are found here: a few steps (its
  // count and kept walks, then the hand-out), each a share.
  if (builder_.SquaresPending() && deduction::SharesWalkedApart() &&
      handOutSteps_ < kStepsToHandOut) {
    ++handOutSteps_;
    if (builder_.RatingsPending()) {
      builder_.AdvanceRatings();
    } else if (!best_ && !builder_.BestNowReady()) {
      builder_.AdvanceBestNow();
    }
    return Step::kHandOut;
  }
  if (builder_.SquaresPending()) {
    builder_.AdvanceSquares();
    return Step::kSquaresLeft;
  }
  if (builder_.RatingsPending()) {
    builder_.AdvanceRatings();
    return Step::kRating;
  }
  if (best_ && builder_.ReasonsPending()) {
    builder_.AdvanceReasons();
    return Step::kReason;
  }
  if (best_) {
    builder_.AdvancePar();
    return Step::kPar;
  }
  if (!builder_.BestNowReady()) {
    builder_.AdvanceBestNow();
    return Step::kBest;
  }
  const std::optional<deduction::Rating> best = builder_.BestNow();
  ++changes_;
  // Between boards there is no question: nothing more to find.
  if (!best) {
    best_ = "";
    return Step::kBest;
  }
  best_ = "Best now: " + report::NameOfQuestion(best->question) + ", " +
          report::Expected(best->ExpectedLeft()) + " left";
  return Step::kBest;
}

void CoachPanelLines::OnBoardEnded(const BoardEnded& event) {
  ++changes_;
  builder_.OnBoardEnded(event);
  inPlay_ = false;
}

void CoachPanelLines::OnSetEnded(const SetEnded& event) {
  ++changes_;
  builder_.OnSetEnded(event);
  setPars_.push_back(builder_.report().par);
}

std::vector<std::string> CoachPanelLines::ReasonsAfterAnotherAnswer() const {
  if (!inPlay_) return {};
  return ReasonLines(builder_.Current().questionReports, builder_.ReasonsPending(), false, true);
}

bool CoachPanelLines::ShowsGivenUp() const {
  const std::vector<report::BoardReport>& ended = builder_.report().boards;
  return inPlay_ && builder_.Current().questionReports.empty() && !ended.empty() &&
         !ended.back().solved && ended.back().board == board_ - 1;
}

std::vector<std::string> CoachPanelLines::Lines() const {
  return LinesUpTo(true);
}

std::vector<std::string> CoachPanelLines::AllLines() const {
  return LinesUpTo(false);
}

std::vector<std::string> CoachPanelLines::LinesUpTo(bool limited) const {
  if (board_ == 0) return WaitingLines();
  const std::vector<report::BoardReport>& ended = builder_.report().boards;
  if (!inPlay_ && !ended.empty()) return BoardLines(ended.back(), limited);
  // A board given up is followed by the next at once, with no pause and its
  // pieces unseen: its report stays until the next board's first question.
  if (ShowsGivenUp()) {
    return BoardLines(ended.back(), limited,
                      "Board " + std::to_string(board_) + " has begun: ask a question.");
  }
  std::vector<std::string> lines{Clipped(std::string(kTitle) + ": board " + std::to_string(board_)),
                                 Clipped(std::string(kFitting) + report::Grouped(fitting_)),
                                 Clipped(best_.value_or(""))};
  const std::vector<report::QuestionReport>& asked = builder_.Current().questionReports;
  const std::array<deduction::Bitboard, kPieceCount> start = builder_.SquaresAtStart();
  for (std::size_t piece = 0; piece < kPieceCount; ++piece) {
    const bool found = !asked.empty() && asked.back().found[piece];
    const deduction::Bitboard squares =
        asked.empty() ? start[piece] : asked.back().squaresLeft[piece];
    std::string name(kPieceInfo[piece].name);
    name.resize(8, ' ');
    lines.push_back(
        Clipped(name + (builder_.SquaresPending() ? std::string("...")
                                                  : report::SquaresLeftWords(squares, found))));
  }
  const std::vector<std::string> why = ReasonLines(asked, builder_.ReasonsPending(), limited);
  lines.insert(lines.end(), why.begin(), why.end());
  // Only the questions shown are laid out, so that an answer costs the
  // same however long the board: below the heading, the latest that fit,
  // after a note of how many came before when not all do.
  const std::size_t room = kRows - std::min(kRows, lines.size() + 1);
  const std::size_t first = limited && asked.size() > room ? asked.size() - (room - 1) : 0;
  std::vector<std::vector<std::string>> cells;
  for (auto question = asked.begin() + static_cast<std::ptrdiff_t>(first); question != asked.end();
       ++question) {
    cells.push_back({std::to_string(question->number),
                     AskedAndAnswered(question->asked, question->answer),
                     question->rated ? std::string(report::NameOfGrade(question->grade)) : "",
                     report::Grouped(question->after)});
  }
  std::vector<std::string> rows =
      QuestionRows(cells, {Align::kRight, Align::kLeft, Align::kLeft, Align::kRight},
                   {"#", "asked", "grade", "after"});
  lines.push_back(rows.front());
  if (first > 0) lines.push_back("... " + std::to_string(first) + " before");
  lines.insert(lines.end(), rows.begin() + 1, rows.end());
  return lines;
}

std::string_view NameOfStep(CoachPanelLines::Step step) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "nothing", "a survey handed out", "the squares left", "a rating", "a reason",
      "the par", "the best question"};
  return kNames[static_cast<std::size_t>(step)];
}

std::vector<std::string> SetReportLines(const report::SetReport& set) {
  std::vector<std::string> lines;
  for (const report::BoardReport& board : set.boards) {
    const std::vector<std::string> shown = BoardLines(board, false, "", "Board ");
    lines.insert(lines.end(), shown.begin(), shown.end());
    lines.emplace_back();
  }
  lines.push_back(Clipped("Set: total " + std::to_string(set.total) + ", par " + ParText(set.par)));
  const std::vector<std::string> figures = report::Wrapped(report::SetSummary(set), kColumns);
  lines.insert(lines.end(), figures.begin(), figures.end());
  return lines;
}

std::vector<std::string> WaitingLines() {
  return {std::string(kTitle), std::string(kFitting) + "-"};
}

std::vector<std::string> CountingLines(std::vector<std::string> lines) {
  // A shorter list grows until the index exists; a longer one keeps its other lines.
  if (lines.size() <= kCountRow) lines.resize(kCountRow + 1);
  lines[kCountRow] = std::string(kFitting) + std::string(kCounting);
  return lines;
}

}  // namespace sleuth::coach
