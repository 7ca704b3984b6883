// The console's keys by name: the one table that the tests' scripts name keys
// by ("{Home}") and that tells the page which number each key it hands over
// has. Alt with a letter is named "Alt" and the letter ("AltX").
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "console/console.h"

namespace sleuth {

struct NamedKey {
  std::string_view name;  // a literal: its characters end in a NUL
  Key key;
};

constexpr std::array kNamedKeys = {
    NamedKey{"Enter", keys::kEnter},
    NamedKey{"Esc", keys::kEsc},
    NamedKey{"Tab", keys::kTab},
    NamedKey{"Backspace", keys::kBackspace},
    NamedKey{"CtrlB", keys::kCtrlB},
    NamedKey{"CtrlC", keys::kCtrlC},
    NamedKey{"CtrlE", keys::kCtrlE},
    NamedKey{"CtrlF", keys::kCtrlF},
    NamedKey{"CtrlJ", keys::kCtrlJ},
    NamedKey{"CtrlK", keys::kCtrlK},
    NamedKey{"CtrlN", keys::kCtrlN},
    NamedKey{"CtrlR", keys::kCtrlR},
    NamedKey{"CtrlT", keys::kCtrlT},
    NamedKey{"CtrlU", keys::kCtrlU},
    NamedKey{"CtrlBackslash", keys::kCtrlBackslash},
    NamedKey{"CtrlRightBracket", keys::kCtrlRightBracket},
    NamedKey{"Break", keys::kBreak},
    NamedKey{"Home", ExtendedKey(scan::kHome)},
    NamedKey{"Up", ExtendedKey(scan::kUp)},
    NamedKey{"PageUp", ExtendedKey(scan::kPageUp)},
    NamedKey{"Left", ExtendedKey(scan::kLeft)},
    NamedKey{"Right", ExtendedKey(scan::kRight)},
    NamedKey{"End", ExtendedKey(scan::kEnd)},
    NamedKey{"Down", ExtendedKey(scan::kDown)},
    NamedKey{"PageDown", ExtendedKey(scan::kPageDown)},
    NamedKey{"Insert", ExtendedKey(scan::kInsert)},
    NamedKey{"Delete", ExtendedKey(scan::kDelete)},
    NamedKey{"CtrlLeft", ExtendedKey(scan::kCtrlLeft)},
    NamedKey{"CtrlRight", ExtendedKey(scan::kCtrlRight)},
    NamedKey{"CtrlEnd", ExtendedKey(scan::kCtrlEnd)},
    NamedKey{"CtrlHome", ExtendedKey(scan::kCtrlHome)},
    NamedKey{"F1", ExtendedKey(scan::kF1)},
    NamedKey{"F2", ExtendedKey(scan::kF1 + 1)},
    NamedKey{"F3", ExtendedKey(scan::kF1 + 2)},
    NamedKey{"F4", ExtendedKey(scan::kF1 + 3)},
    NamedKey{"F5", ExtendedKey(scan::kF1 + 4)},
    NamedKey{"F6", ExtendedKey(scan::kF1 + 5)},
    NamedKey{"F7", ExtendedKey(scan::kF1 + 6)},
    NamedKey{"F8", ExtendedKey(scan::kF1 + 7)},
    NamedKey{"F9", ExtendedKey(scan::kF1 + 8)},
    NamedKey{"F10", ExtendedKey(scan::kF1 + 9)},
};

// The key of a name, or nothing for a name the table does not know.
constexpr std::optional<Key> KeyNamed(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    // cppcheck-suppress useStlAlgorithm
    if (named.name == name) return named.key;
  }
  if (name.size() == 4 && name.starts_with("Alt")) {
    if (const std::optional<std::uint8_t> scanCode = AltLetterScan(name[3])) {
      return ExtendedKey(*scanCode);
    }
  }
  return std::nullopt;
}

}  // namespace sleuth
