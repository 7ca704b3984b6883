// The record of sets in the browser's storage (localStorage), one entry a
// set, rewritten as each question is answered. Where the page may store
// nothing (storage disabled or full) it records nothing more, says so once
// to the page, and the game plays on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/events.h"
#include "record/record.h"
#include "record/record_text.h"
#include "record/recorder.h"

namespace sleuth {

class BrowserRecord final : public RecordStore {
 public:
  BrowserRecord() = default;

  void BeginSet(const SetRecord& set) override;
  void BeginBoard(int board, std::string_view pieces) override;
  void AppendQuestion(int board, const QuestionRecord& question) override;
  void EndBoard(int board, bool solved, int questions) override;
  void EndSet(int total) override;
  std::vector<SetRecord> ReadSets() override;
  // The set the page names as the one a practice plays a board of again
  // (the set in play or played last when it was asked for), read alone;
  // nothing when there is none or it is not sound.
  static std::optional<SetRecord> ReadPractised();
  std::string Problem() const override { return problem_; }

 private:
  // Takes the page's answer to a write: empty, or what went wrong.
  void Take(const std::string& failure);

  std::string key_;  // the storage entry of the set being played
  std::string problem_;
};

}  // namespace sleuth
