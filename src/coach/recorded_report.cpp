/*
 * Replays a recorded set into a fresh report builder and puts the resulting report under a text
 * heading or inside a JSON object. Both forms go through ReportOf(), while the facts that identify
 * the set come straight from the record.
 */
#include "coach/recorded_report.h"

#include "coach/replay.h"
#include "game/share_line.h"

namespace sleuth::coach {
namespace {

std::string GameOf(const SetRecord& set) {
  // The empty text marks a set without a game number (0 or less); it becomes "Random game" in the
  // table and null in the JSON.
  return set.gameNumber > 0 ? GameNumberText(static_cast<float>(set.gameNumber)) : "";
}

}  // namespace

report::SetReport ReportOf(const SetRecord& set, report::ReportOptions options) {
  report::ReportBuilder builder(options);
  ReplaySet(set, builder);
  return builder.report();
}

std::string RecordedReportTable(const SetRecord& set, report::ReportOptions options) {
  const std::string game = GameOf(set);
  std::string heading = game.empty() ? "Random game" : "Game " + game;
  heading += set.piecesShown ? ", pieces shown" : ", pieces hidden";
  heading += ", played " + set.playedAt + "\n\n";
  return heading + report::FormatTable(ReportOf(set, options));
}

std::string RecordedReportJson(const SetRecord& set, report::ReportOptions options) {
  // The time is the record's own, digits, letters and signs only.
  const std::string game = GameOf(set);
  return R"({"playedAt":")" + set.playedAt + R"(","gameNumber":)" + (game.empty() ? "null" : game) +
         ",\"report\":" + report::FormatJson(ReportOf(set, options)) + "}\n";
}

}  // namespace sleuth::coach
