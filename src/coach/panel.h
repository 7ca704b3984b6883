// The coach's side panel as a set is played: told the game's events, it
// keeps the report of the set and, after every answer, the arrangements
// that still fit; and it lays them out as at most kPanelRows lines of at
// most kPanelColumns characters. It works in the caller's thread: a front
// end runs it away from its input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/report.h"

namespace sleuth::coach {

// Beside an 80-column console, from column 82 of a 120-column terminal.
constexpr int kPanelColumns = 38;
constexpr int kPanelRows = 25;

class CoachPanelLines final : public GameObserver {
 public:
  // The report's options: by default every figure, the reasons worked out
  // ahead.
  CoachPanelLines() = default;
  explicit CoachPanelLines(report::ReportOptions options) : builder_(options) {}

  void OnSetBegan(const SetBegan& event) override;
  void OnBoardBegan(const BoardBegan& event) override;
  void OnSquareAsked(const SquareAsked& event) override;
  void OnPlacementTried(const PlacementTried& event) override;
  void OnBoardEnded(const BoardEnded& event) override;
  void OnSetEnded(const SetEnded& event) override;

  std::vector<std::string> Lines() const;
  // Whether the lines are still the report of the board given up just
  // before this one, as no question of this one has been asked.
  bool ShowsGivenUp() const;
  // The same lines with no limit of rows, for a panel that scrolls: every
  // question of the board in order, and the pieces in words too.
  std::vector<std::string> AllLines() const;
  // The reasons AllLines will show once another question of the board in
  // play is answered, before that answer's own are found: for a coach
  // that counts that answer elsewhere and finds no reasons itself.
  std::vector<std::string> ReasonsAfterAnotherAnswer() const;

  // The ratings of the questions answered, the best next question and the
  // par of the board in play are worked out apart from the answers, as they
  // take longer than counting: whether some of that is still to do, and
  // doing the next share of it, a few milliseconds of work (the ratings
  // first, then the best question, the reasons for what became certain,
  // then the par's play). The share says what it was, for a front end
  // that times them.
  bool WorkPending() const;
  enum class Step { kNone, kHandOut, kSquaresLeft, kRating, kReason, kPar, kBest };
  Step WorkAhead();
  // A number that changes whenever the lines may have (an event, or a
  // share of the work ahead that settled something shown): a front end
  // that keeps the lines it drew last makes them again only then.
  std::uint64_t Changes() const { return changes_ + builder_.Settled(); }
  // The par of each set ended so far, in order.
  const std::vector<double>& SetPars() const { return setPars_; }
  // The report the lines are made from, for a front end that says more.
  const report::ReportBuilder& Report() const { return builder_; }
  // A survey another coach made of a stage of the board in play
  // (ReportBuilder::TakeSurvey).
  void TakeSurvey(const deduction::ShareWords& knowledge, const deduction::Survey& survey) {
    builder_.TakeSurvey(knowledge, survey);
  }

 private:
  void Note();
  std::vector<std::string> LinesUpTo(bool limited) const;

  // The reasons are worked out ahead, after the best question, and the
  // squares left of an answer the next came before.
  report::ReportBuilder builder_{report::ReportOptions{.rateBest = true,
                                                       .par = true,
                                                       .reasons = true,
                                                       .reasonsAhead = true,
                                                       .squaresLeft = true,
                                                       .squaresAhead = true}};
  std::optional<std::string> best_;
  int board_ = 0;
  bool inPlay_ = false;
  // The steps since the last answer that handed the next survey out to be
  // walked apart.
  int handOutSteps_ = 0;
  static constexpr int kStepsToHandOut = 3;
  report::Arrangements fitting_ = 0;
  std::uint64_t changes_ = 0;  // the events told, and the best questions found
  std::vector<double> setPars_;
};

// "the squares left", "a rating"...: what a share of the work ahead did.
std::string_view NameOfStep(CoachPanelLines::Step step);

// A whole set's report within the panel's width, for a recorded set: each
// board's report as the panel shows it at the board's end, with all its
// questions, then the set's figures.
std::vector<std::string> SetReportLines(const report::SetReport& set);

// The lines before anything is known, and the lines while an answer is
// being counted: the last count gives way to a note that it is coming.
std::vector<std::string> WaitingLines();
std::vector<std::string> CountingLines(std::vector<std::string> lines);

}  // namespace sleuth::coach
