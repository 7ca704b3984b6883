// A key source that plays a script of keys: how tests type a whole game
// without a terminal.
#pragma once

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"

namespace sleuth {

// Thrown when the program waits for a key that the script does not have.
struct KeysRanOut : std::runtime_error {
  KeysRanOut() : std::runtime_error("the script of keys ran out") {}
};

// The keys of a script, in order. Plain characters stand for themselves
// ("\r" is Enter); names in braces stand for other keys: {Left}, {Home},
// {CtrlLeft}, {Insert}, {Esc}, {CtrlC}, {Break}, {AltX} and the rest of the
// table in console/key_names.h. {Pause} marks the point where the keys typed so far have all been
// taken: DiscardKeys drops keys only up to it, and PollKey reports no key there.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  explicit ScriptedKeys(std::string_view script) { Type(script); }

  // Appends the keys of a script.
  void Type(std::string_view script);
  void TypeKey(Key key) { script_.emplace_back(key); }

  // The next key of the script, or nothing at its end or at a pause.
  std::optional<Key> PollKey();
  Key WaitKey() override;
  void DiscardKeys() override;

  bool Empty() const { return script_.empty(); }

 private:
  // A key, or a pause where it is empty.
  std::deque<std::optional<Key>> script_;
};

}  // namespace sleuth
