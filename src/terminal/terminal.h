// The terminal front end: plays the game on the terminal of standard input
// and output.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "game/daily.h"
#include "game/events.h"
#include "game/practice.h"

namespace sleuth {

// What a wide terminal shows to the right of the console, drawn with it.
class SidePanel {
 public:
  SidePanel() = default;
  SidePanel(const SidePanel&) = delete;
  SidePanel& operator=(const SidePanel&) = delete;
  virtual ~SidePanel() = default;
  // Draws what changed since it last drew, or all of it when `redrawn`
  // (the terminal was cleared); true when it drew anything.
  virtual bool Draw(bool redrawn) = 0;
};

// Takes over the terminal, plays the game on it, telling `observer` what
// happens, gives the terminal back as it was and returns the exit status.
// `side`, if any, is drawn beside the console. `typedAhead` comes before the
// keyboard's keys, as if typed first. With `daily` the first set is the
// day's set of that date; with `practice` that practice is played instead
// of sets. `firstPictureShown`, if any, is called once the first picture is
// on the terminal, before the game takes any key from it. A terminal that
// cannot be driven gives one line on standard error and status 1.
int PlayOnTerminal(GameObserver& observer, std::string_view typedAhead = "",
                   SidePanel* side = nullptr, std::optional<CivilDate> daily = std::nullopt,
                   const Practice* practice = nullptr,
                   const std::function<void()>& firstPictureShown = nullptr);

}  // namespace sleuth
