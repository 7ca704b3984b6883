// The coach as a set is played: fed by the recorder as a store is, it counts
// after every answer the arrangements that still fit and keeps the board's
// steps, and lays them out as the lines of a side panel. It works in the
// caller's thread; a front end runs it away from its input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coach/analysis.h"
#include "record/record.h"

namespace sleuth::coach {

// The panel's size: beside an 80-column console, it starts in column 82.
constexpr int kPanelColumns = 38;
constexpr int kPanelRows = 25;

class LiveCoach final : public RecordStore {
 public:
  void BeginSet(const SetRecord& set) override;
  void BeginBoard(int board, std::string_view pieces) override;
  void AppendQuestion(int board, const QuestionRecord& question) override;
  void EndBoard(int board, bool solved, int questions) override;
  void EndSet(int total) override;
  std::vector<SetRecord> ReadSets() override { return {}; }
  std::string Problem() const override { return {}; }

  // The board in play or last ended; nothing before the first board.
  const std::optional<BoardAnalysis>& Board() const { return board_; }

  // At most kPanelRows lines of at most kPanelColumns characters.
  std::vector<std::string> PanelLines() const;

 private:
  bool piecesShown_ = true;
  std::optional<BoardAnalysis> board_;
};

// The panel's lines while nothing is known yet, and while an answer is
// being counted: the last count stays, marked as being brought up to date.
std::vector<std::string> WaitingLines();
std::vector<std::string> CountingLines(std::vector<std::string> lines);

}  // namespace sleuth::coach
