/*
 * Turns a script into a queue of keys and pauses and hands them to a program that polls, waits or
 * discards. Type adds at the back and the other three methods take from the front, so keys typed
 * later follow those still left. An empty optional in the queue is a pause: PollKey uses it up,
 * WaitKey skips it, and DiscardKeys stops before it.
 */
#include "support/scripted_keys.h"

#include <array>
#include <utility>

namespace sleuth {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// The key names a script may use in braces.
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
    NamedKey{"CtrlBracket", keys::kCtrlRightBracket},
    NamedKey{"Break", keys::kBreak},
    NamedKey{"F1", ExtendedKey(scan::kF1)},
    NamedKey{"Home", ExtendedKey(scan::kHome)},
    NamedKey{"Up", ExtendedKey(scan::kUp)},
    NamedKey{"PgUp", ExtendedKey(scan::kPageUp)},
    NamedKey{"Left", ExtendedKey(scan::kLeft)},
    NamedKey{"Right", ExtendedKey(scan::kRight)},
    NamedKey{"End", ExtendedKey(scan::kEnd)},
    NamedKey{"Down", ExtendedKey(scan::kDown)},
    NamedKey{"PgDn", ExtendedKey(scan::kPageDown)},
    NamedKey{"Ins", ExtendedKey(scan::kInsert)},
    NamedKey{"Del", ExtendedKey(scan::kDelete)},
    NamedKey{"CtrlLeft", ExtendedKey(scan::kCtrlLeft)},
    NamedKey{"CtrlRight", ExtendedKey(scan::kCtrlRight)},
    NamedKey{"CtrlEnd", ExtendedKey(scan::kCtrlEnd)},
    NamedKey{"CtrlHome", ExtendedKey(scan::kCtrlHome)},
    NamedKey{"AltX", ExtendedKey(*AltLetterScan('X'))},
};

}  // namespace

void ScriptedKeys::Type(std::string_view script) {
  while (!script.empty()) {
    const std::size_t close = script.find('}');
    // A brace with no closing one after it is typed as a plain character. For "{Left}" `close` is
    // 5, so the name is the 4 characters from index 1.
    if (script.front() == '{' && close != std::string_view::npos) {
      const std::string_view name = script.substr(1, close - 1);
      script.remove_prefix(close + 1);
      if (name == "Pause") {
        script_.emplace_back(std::nullopt);
        continue;
      }
      bool found = false;
      for (const NamedKey& named : kNamedKeys) {
        if (named.name == name) {
          script_.emplace_back(named.key);
          found = true;
        }
      }
      // The keys before the unknown name are already in the queue when this throws.
      if (!found) throw std::invalid_argument("unknown key name in script: " + std::string(name));
      continue;
    }
    script_.emplace_back(CharKey(static_cast<std::uint8_t>(script.front())));
    script.remove_prefix(1);
  }
}

std::optional<Key> ScriptedKeys::PollKey() {
  if (script_.empty()) return std::nullopt;
  // A pause is popped like a key and returned as nothing, so the next poll gets the key behind it.
  std::optional<Key> next = script_.front();
  script_.pop_front();
  return next;
}

Key ScriptedKeys::WaitKey() {
  while (!script_.empty() && !script_.front()) script_.pop_front();
  if (script_.empty()) throw KeysRanOut();
  const Key key = *script_.front();
  script_.pop_front();
  return key;
}

// The pause itself stays in front, so a second call drops nothing until PollKey or WaitKey has
// passed it.
void ScriptedKeys::DiscardKeys() {
  while (!script_.empty() && script_.front()) script_.pop_front();
}

}  // namespace sleuth
