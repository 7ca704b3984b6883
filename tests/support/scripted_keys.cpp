#include "support/scripted_keys.h"

#include <utility>

#include "console/key_names.h"

namespace sleuth {

void ScriptedKeys::Type(std::string_view script) {
  while (!script.empty()) {
    const std::size_t close = script.find('}');
    if (script.front() == '{' && close != std::string_view::npos) {
      const std::string_view name = script.substr(1, close - 1);
      script.remove_prefix(close + 1);
      if (name == "Pause") {
        script_.emplace_back(std::nullopt);
        continue;
      }
      const std::optional<Key> key = KeyNamed(name);
      if (!key) throw std::invalid_argument("unknown key name in script: " + std::string(name));
      script_.emplace_back(*key);
      continue;
    }
    script_.emplace_back(CharKey(static_cast<std::uint8_t>(script.front())));
    script.remove_prefix(1);
  }
}

std::optional<Key> ScriptedKeys::PollKey() {
  if (script_.empty()) return std::nullopt;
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

void ScriptedKeys::DiscardKeys() {
  while (!script_.empty() && script_.front()) script_.pop_front();
}

}  // namespace sleuth
