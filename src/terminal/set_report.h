// The report of a set kept in the record: its questions told again to the
// report's builder as the game told them when it was played.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "record/record.h"
#include "report/report.h"

namespace sleuth {

report::SetReport ReportOfSet(const SetRecord& set, report::ReportOptions options = {});

// The last finished set of the record, or with a game number the last
// finished set of that game; nothing when there is none.
std::optional<SetRecord> LastFinishedSet(const std::vector<SetRecord>& sets,
                                         std::string_view gameNumber);

}  // namespace sleuth
