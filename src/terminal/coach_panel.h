// The coach beside the console: the recorder's calls are counted on a
// thread of their own, so that typing never waits for them, and what they
// found is drawn in the columns right of the console once it is ready.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "coach/live.h"
#include "record/record.h"
#include "terminal/terminal.h"

namespace sleuth {

// The narrowest terminal with room for the panel.
constexpr int kCoachColumns = 120;

class CoachPanel final : public RecordStore, public SidePanel {
 public:
  CoachPanel();
  CoachPanel(const CoachPanel&) = delete;
  CoachPanel& operator=(const CoachPanel&) = delete;
  ~CoachPanel() override;

  void BeginSet(const SetRecord& set) override;
  void BeginBoard(int board, std::string_view pieces) override;
  void AppendQuestion(int board, const QuestionRecord& question) override;
  void EndBoard(int board, bool solved, int questions) override;
  void EndSet(int total) override;
  std::vector<SetRecord> ReadSets() override { return {}; }
  std::string Problem() const override { return {}; }

  bool Draw(bool redrawn) override;

  // The terminal was at some time too narrow to say even which width the
  // panel needs: that is said once the terminal is given back.
  bool WidthUnsaid() const { return widthUnsaid_; }

  // Waits until everything handed over has been counted (for tests).
  void Settle();

 private:
  void Hand(std::function<void(coach::LiveCoach&)> work);
  void Work();
  std::vector<std::string> Wanted(int columns);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void(coach::LiveCoach&)>> work_;
  bool busy_ = false;
  bool stopping_ = false;
  std::vector<std::string> ready_;  // the lines of the last count finished
  coach::LiveCoach coach_;          // the worker's alone
  std::thread worker_;

  // The game thread's alone: what the terminal shows.
  std::vector<std::string> drawn_;
  int drawnColumns_ = 0;
  bool widthUnsaid_ = false;
};

}  // namespace sleuth
