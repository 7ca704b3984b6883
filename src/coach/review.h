// The review of a recorded set: every board replayed through the counting,
// as a plain table for a person and as JSON for scripts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "coach/analysis.h"
#include "record/record.h"

namespace sleuth::coach {

std::vector<BoardAnalysis> ReviewBoards(const SetRecord& set);

// The last finished set, of game `gameNumber` when one is given.
std::optional<SetRecord> LastFinishedSet(const std::vector<SetRecord>& sets,
                                         std::optional<double> gameNumber);

// One board's lines as the tables show them, its heading first.
std::vector<std::string> BoardTable(const BoardAnalysis& board);

std::string ReviewTable(const SetRecord& set, const std::vector<BoardAnalysis>& boards);
std::string ReviewJson(const SetRecord& set, const std::vector<BoardAnalysis>& boards);

}  // namespace sleuth::coach
