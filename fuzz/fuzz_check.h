// What the fuzz targets share: a check that stops the run with a message,
// and the reading of fuzz input as keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "console/console.h"

namespace sleuth::fuzz {

// Stops the run when something that must hold does not: libFuzzer takes the
// abort for a crash and keeps the input that caused it.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

// The input as keys in the keyboard's own form: a byte other than 0 is an
// ordinary key, a 0 and the byte after it are an extended key and its scan
// code (a 0 at the very end is Ctrl+Break).
inline std::vector<Key> KeysOf(std::span<const std::uint8_t> bytes) {
  std::vector<Key> keys;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != 0) {
      keys.push_back(CharKey(bytes[at]));
    } else {
      keys.push_back(ExtendedKey(at + 1 < bytes.size() ? bytes[++at] : scan::kBreak));
    }
  }
  return keys;
}

// Whether a key breaks the program off while a reply is typed.
inline bool IsBreakKey(Key key) {
  return key == keys::kCtrlC || key == keys::kBreak;
}

// Whether the console cursor lies on the screen: rows 1-25, columns 1-80,
// and column 81 just after a character written in column 80.
inline bool CursorOnScreen(const Console& console) {
  return console.row >= 1 && console.row <= kScreenRows && console.column >= 1 &&
         console.column <= kScreenColumns + 1;
}

}  // namespace sleuth::fuzz
