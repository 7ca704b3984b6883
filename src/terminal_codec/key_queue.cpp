/*
 * Adds keys at the back up to kCapacity and takes them from the front, oldest first.
 */
#include "terminal_codec/key_queue.h"

namespace sleuth {

bool KeyQueue::Push(Key key) {
  if (Full()) return false;
  keys_.push_back(key);
  return true;
}

std::optional<Key> KeyQueue::Pop() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace sleuth
