#include "terminal/set_report.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>

#include "record/replay.h"

namespace sleuth {

report::SetReport ReportOfSet(const SetRecord& set, report::ReportOptions options) {
  report::ReportBuilder builder(options);
  ReplaySet(set, builder);
  return builder.report();
}

std::optional<SetRecord> LastFinishedSet(const std::vector<SetRecord>& sets,
                                         std::string_view gameNumber) {
  double wanted = 0;
  if (!gameNumber.empty()) {
    int number = 0;
    std::from_chars(gameNumber.data(), gameNumber.data() + gameNumber.size(), number);
    wanted = number;
  }
  const auto found = std::find_if(sets.rbegin(), sets.rend(), [&](const SetRecord& set) {
    return set.total && (gameNumber.empty() || set.gameNumber == wanted);
  });
  if (found == sets.rend()) return std::nullopt;
  return *found;
}

}  // namespace sleuth
