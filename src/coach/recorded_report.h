// The report of a set from the record: the set replayed into the report's
// builder, under a heading that says which set it was.
#pragma once

#include <string>

#include "record/record.h"
#include "report/report.h"

namespace sleuth::coach {

report::SetReport ReportOf(const SetRecord& set, report::ReportOptions options = {});

// "Game 42, pieces hidden, played 2026-12-23T22:31:12Z", then the table.
std::string RecordedReportTable(const SetRecord& set, report::ReportOptions options = {});
// {"playedAt":…,"gameNumber":42 or null,"report":{…the report…}}
std::string RecordedReportJson(const SetRecord& set, report::ReportOptions options = {});

}  // namespace sleuth::coach
