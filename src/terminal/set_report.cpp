/*
 * Replays a recorded set into a report builder, then renders the report as a headed table or one
 * JSON object, or takes from it the question to practise. Choosing the set is separate: ChosenSet
 * gives an index into the caller's list, and NoSetChosen words the same choice for when nothing
 * matches.
 */
#include "terminal/set_report.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <string>

#include "record/replay.h"
#include "report/readable.h"

namespace sleuth {

report::SetReport ReportOfSet(const SetRecord& set, report::ReportOptions options) {
  report::ReportBuilder builder(options);
  ReplaySet(set, builder);
  // A set left unfinished is reported with its total so far.
  if (!set.total) builder.OnSetEnded({StandingOf(set).total});
  return builder.report();
}

std::optional<std::size_t> ChosenSet(const std::vector<SetRecord>& sets, const SetChoice& choice) {
  double wanted = 0;
  if (!choice.gameNumber.empty()) {
    int number = 0;
    std::from_chars(choice.gameNumber.data(), choice.gameNumber.data() + choice.gameNumber.size(),
                    number);
    wanted = number;
  }
  const auto chosen = [&](const SetRecord& set) {
    // An id decides alone, so it can also reach practices and unfinished sets, which the other
    // criteria leave out.
    if (choice.id) return set.id == *choice.id;
    return set.total && !set.practice && (choice.gameNumber.empty() || set.gameNumber == wanted) &&
           (!choice.piecesShown || set.piecesShown == *choice.piecesShown);
  };
  const auto found = std::find_if(sets.rbegin(), sets.rend(), chosen);
  if (found == sets.rend()) return std::nullopt;
  // The distance from a reverse iterator to rend is one more than the forward index: among five
  // sets, a match at index 3 is 4 away, and 4 - 1 gives 3.
  return static_cast<std::size_t>(std::distance(found, sets.rend()) - 1);
}

std::string NoSetChosen(const SetChoice& choice) {
  if (choice.id) return "no set " + std::to_string(*choice.id) + " in the record";
  std::string wanted = "no finished set";
  if (!choice.gameNumber.empty()) wanted += " of game " + choice.gameNumber;
  if (choice.piecesShown)
    wanted += *choice.piecesShown ? " with the pieces shown" : " with the pieces hidden";
  return wanted + " in the record";
}

namespace {

// A heading within the terminal's 80 columns, broken at blanks.
std::string WrappedHeading(std::string heading) {
  constexpr std::size_t kWidth = 80;
  while (!heading.empty() && heading.back() == '\n') heading.pop_back();
  std::string text;
  for (const std::string& line : report::Wrapped(heading, kWidth)) text += line + "\n";
  return text;
}

}  // namespace

std::string HeadedReport(const SetRecord& set, SetKind kind, bool json) {
  const report::SetReport report = ReportOfSet(set);
  if (!json) return WrappedHeading(SetHeading(set, kind)) + "\n" + report::FormatTable(report);
  // The heading's members first, then the report's own, in one object.
  const std::string heading = SetHeadingJson(set, kind);
  const std::string body = report::FormatJson(report);
  // Joins two objects by dropping the heading's closing brace and the body's opening one: {"a":1}
  // and {"b":2} become {"a":1,"b":2}. The heading must therefore end in its brace, with nothing
  // after it.
  return heading.substr(0, heading.size() - 1) + "," + body.substr(1) + "\n";
}

std::optional<Practice> RetryOfSet(const SetRecord& set) {
  const report::SetReport report = ReportOfSet(set, {true, false, false});
  const std::optional<report::Costliest> costliest = report::CostliestQuestion(report);
  if (!costliest) return std::nullopt;
  const report::BoardReport& board = report.boards[costliest->board];
  // The costliest entry holds positions in the report's vectors; the practice is cut by the
  // board's and question's own numbers.
  return PracticeFrom(set, board.board, board.questionReports[costliest->question].number);
}

}  // namespace sleuth
