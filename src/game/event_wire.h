// The game's events on the wire between the game's module and the page, and
// on from the page to its coach: each event one JSON object, written here
// and read back here, with the enumerations as numbers whose names the
// module tells the page (WireNumbersText).
//
//   {"kind":"setBegan","gameNumber":42,"seed":42,"randomState":7,"piecesShown":true}
//     and for the day's set "daily":"2027-01-02" after them
//   {"kind":"boardBegan","board":1,"pieces":[[row,column] x 5, rook to king]}
//   {"kind":"squareAsked","board":1,"row":4,"column":4,"count":2,"question":1}
//   {"kind":"placementTried","board":1,"piece":4,"row":3,"column":3,"outcome":0,"question":2}
//       (row and column -1 for a cancelled placement)
//   {"kind":"boardEnded","board":1,"solved":false,"questions":9,"score":29}
//   {"kind":"setEnded","total":57}
//   {"kind":"promptShown","prompt":3,"piece":4}   (piece 0 but at the position prompt)
//   {"kind":"programEnded","reason":1,"status":0}
//
// The set's name stays in the module: the page shows the screen for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "game/events.h"

namespace sleuth {

std::string WireText(const SetBegan& event);
std::string WireText(const BoardBegan& event);
std::string WireText(const SquareAsked& event);
std::string WireText(const PlacementTried& event);
std::string WireText(const BoardEnded& event);
std::string WireText(const SetEnded& event);
std::string WireText(const PromptShown& event);
std::string WireText(const ProgramEnded& event);

// Tells the observer the event a wire text holds; false, telling nothing,
// for a text that holds no event or one out of its ranges.
bool TellWireText(std::string_view text, GameObserver& observer);

// The numbers of the enumerations on the wire, by their names:
// {"prompt":{"gameNumber":0,...},"outcome":{"found":0,...},
//  "endReason":{"left":0,...},"piece":{"R":1,...}}.
std::string WireNumbersText();

// Hands every event on as its wire text.
class WireWriter final : public GameObserver {
 public:
  explicit WireWriter(std::function<void(const std::string&)> send) : send_(std::move(send)) {}

  void OnSetBegan(const SetBegan& event) override { send_(WireText(event)); }
  void OnBoardBegan(const BoardBegan& event) override { send_(WireText(event)); }
  void OnSquareAsked(const SquareAsked& event) override { send_(WireText(event)); }
  void OnPlacementTried(const PlacementTried& event) override { send_(WireText(event)); }
  void OnBoardEnded(const BoardEnded& event) override { send_(WireText(event)); }
  void OnSetEnded(const SetEnded& event) override { send_(WireText(event)); }
  void OnPromptShown(const PromptShown& event) override { send_(WireText(event)); }
  void OnProgramEnded(const ProgramEnded& event) override { send_(WireText(event)); }

 private:
  std::function<void(const std::string&)> send_;
};

}  // namespace sleuth
