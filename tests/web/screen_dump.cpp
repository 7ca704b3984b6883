// Plays a script of keys on the in-process console, as the terminal and the
// page run the game, and writes out the screen where the script ends: what
// the browser tests expect the page to show after the same keys.
//
// Reads the script (ScriptedKeys' notation, code page 437 bytes) from
// standard input. Writes
//   waiting | ended <status>
//   cursor <row> <column> <shown 0/1> <insert 0/1>
// and then the 25 rows, each 80 cells as hex glyph and attribute bytes.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "console/console.h"
#include "game/daily.h"
#include "game/game.h"
#include "support/noon.h"
#include "support/scripted_keys.h"

// With "--daily YYYY-MM-DD" the run's first set is the day's set of that date.
int main(int argc, char** argv) {
  std::optional<sleuth::CivilDate> daily;
  if (argc == 3 && std::string(argv[1]) == "--daily") {
    daily = sleuth::DateNamed(argv[2]);
    if (!daily) {
      std::fprintf(stderr, "screen_dump: no date '%s'\n", argv[2]);
      return 2;
    }
  }
  const std::string script{std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>()};
  sleuth::Console console;
  sleuth::ScriptedKeys keys;
  try {
    keys.Type(script);
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "screen_dump: %s\n", error.what());
    return 2;
  }
  console.keys = &keys;
  try {
    const int status =
        sleuth::RunGame(console, sleuth::support::Noon, sleuth::SilentObserver(), daily);
    std::printf("ended %d\n", status);
  } catch (const sleuth::KeysRanOut&) {
    std::printf("waiting\n");
  }
  std::printf("cursor %d %d %d %d\n", console.row, console.column, console.cursorShown ? 1 : 0,
              console.insertMode ? 1 : 0);
  for (const auto& row : console.cells) {
    for (const sleuth::Cell& cell : row) std::printf("%02x%02x", cell.glyph, cell.attr);
    std::printf("\n");
  }
  return 0;
}
