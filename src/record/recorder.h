// Listens to the game and keeps what happens: each set in a store, as it is
// played, and the sets finished in this run for their share lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "game/events.h"
#include "game/share_line.h"
#include "record/record.h"

namespace sleuth {

class Recorder : public GameObserver {
 public:
  // `store` may be null: nothing is kept but the run's share lines. `now`
  // gives the seconds since the epoch at which a set begins.
  Recorder(RecordStore* store, std::function<std::int64_t()> now);
  // The store from now on, opened after the recorder was made; before any
  // set begins.
  void KeepIn(RecordStore* store) { store_ = store; }
  // The next set begun is kept as this practice (record.h): its fields
  // taken from `practice` (but for its id, time, boards, total and par),
  // not from the game, ended with its one board, and neither counted among
  // the sets finished nor given a share line.
  void KeepAsPractice(const SetRecord& practice) { practice_ = practice; }

  void OnSetBegan(const SetBegan& event) override;
  void OnBoardBegan(const BoardBegan& event) override;
  void OnSquareAsked(const SquareAsked& event) override;
  void OnPlacementTried(const PlacementTried& event) override;
  void OnBoardEnded(const BoardEnded& event) override;
  void OnSetEnded(const SetEnded& event) override;

  // The sets finished so far in this run, in order, and how many began.
  const std::vector<SharedSet>& FinishedSets() const { return finished_; }
  int SetsBegun() const { return begun_; }
  // The store's id of each set finished, in the same order; 0 where the
  // store keeps none.
  const std::vector<std::int64_t>& FinishedIds() const { return finishedIds_; }

 private:
  void BeginPractice();

  RecordStore* store_;
  std::function<std::int64_t()> now_;
  SharedSet current_;
  std::vector<SharedSet> finished_;
  std::vector<std::int64_t> finishedIds_;
  std::int64_t setId_ = 0;
  int begun_ = 0;
  std::optional<SetRecord> practice_;
  bool practising_ = false;  // the set in play is the practice
};

}  // namespace sleuth
