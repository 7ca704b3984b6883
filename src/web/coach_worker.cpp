// The coach for the page's worker: the game's events, as the page hands them
// on in their wire form, counted and rated by the report, and the panel's
// lines read back. A
// module of its own, without Asyncify: it never waits for anything.
#include <emscripten.h>

#include <string>

#include "coach/panel.h"
#include "game/event_wire.h"

namespace {

sleuth::coach::CoachPanelLines& Panel() {
  static sleuth::coach::CoachPanelLines panel;
  return panel;
}

std::string& LinesText() {
  static std::string text;
  return text;
}

}  // namespace

// NOLINTBEGIN(readability-identifier-naming): the names the worker calls
extern "C" {

// One of the game's events as its wire text (game/event_wire.h), as the
// page hands it on; 0 for a text that holds no event.
EMSCRIPTEN_KEEPALIVE int coach_event(const char* wire) {
  return sleuth::TellWireText(wire, Panel()) ? 1 : 0;
}

// Whether the best next question or the board's par is still to work out,
// and the next share of that work.
EMSCRIPTEN_KEEPALIVE int coach_work_pending() {
  return Panel().WorkPending() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void coach_work_ahead() {
  Panel().WorkAhead();
}

// The panel's lines, one a line feed.
EMSCRIPTEN_KEEPALIVE const char* coach_lines() {
  std::string& text = LinesText();
  text.clear();
  for (const std::string& line : Panel().Lines()) text += line + "\n";
  return text.c_str();
}
}
// NOLINTEND(readability-identifier-naming)
