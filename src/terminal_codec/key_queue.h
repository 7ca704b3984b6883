// The keys typed and not yet taken by the game, held as a PC keyboard's
// buffer holds them: up to a bound, beyond which a key is refused (and the
// front end beeps), so that keys typed while the game cannot be seen do not
// pile up without end.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "console/console.h"

namespace sleuth {

class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 256;

  // Adds the key behind the others; false, with the key dropped, when the
  // queue is full.
  bool Push(Key key);
  // The oldest key, taken from the queue.
  std::optional<Key> Pop();
  bool Empty() const { return keys_.empty(); }
  bool Full() const { return keys_.size() >= kCapacity; }
  void Clear() { keys_.clear(); }

 private:
  std::deque<Key> keys_;
};

}  // namespace sleuth
