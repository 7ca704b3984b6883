/*
 * Checks that a KeyQueue returns keys in order, refuses them once kCapacity are waiting, and can
 * be used again after Clear.
 */
#include "terminal_codec/key_queue.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace sleuth {
namespace {

// Gives different keys for all numbers below 51200, so a lost or swapped key shows: 0 becomes {1,
// 0} and 201 becomes {2, 1}.
Key Numbered(std::size_t number) {
  return Key{static_cast<std::uint8_t>(number % 200 + 1), static_cast<std::uint8_t>(number / 200)};
}

TEST(KeyQueue, GivesTheKeysBackInTheOrderTyped) {
  KeyQueue queue;
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Pop(), std::nullopt);
  for (const Key key : {CharKey('a'), CharKey('b'), CharKey('c')}) EXPECT_TRUE(queue.Push(key));
  EXPECT_TRUE(queue.Push(ExtendedKey(scan::kHome)));
  for (const Key key : {CharKey('a'), CharKey('b'), CharKey('c'), ExtendedKey(scan::kHome)}) {
    EXPECT_EQ(queue.Pop(), key);
  }
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueue, RefusesKeysBeyondItsBoundAndTakesThemAgainOnceOneIsTaken) {
  KeyQueue queue;
  for (std::size_t number = 0; number < KeyQueue::kCapacity; ++number) {
    EXPECT_TRUE(queue.Push(Numbered(number))) << number;
  }
  EXPECT_FALSE(queue.Push(CharKey('x')));
  EXPECT_FALSE(queue.Push(CharKey('y')));
  // Taking the oldest key frees one place, so 'z' fits and 'w' is refused again.
  EXPECT_EQ(queue.Pop(), Numbered(0));
  EXPECT_TRUE(queue.Push(CharKey('z')));
  EXPECT_FALSE(queue.Push(CharKey('w')));
  // The refused keys are gone; the one taken after a place came free is last.
  for (std::size_t number = 1; number < KeyQueue::kCapacity; ++number) {
    EXPECT_EQ(queue.Pop(), Numbered(number)) << number;
  }
  EXPECT_EQ(queue.Pop(), CharKey('z'));
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueue, ClearEmptiesAFullQueue) {
  KeyQueue queue;
  // Push itself fills the queue here: the empty loop ends at the first refusal, when the queue is
  // full.
  while (queue.Push(CharKey('k'))) {
  }
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  EXPECT_TRUE(queue.Push(CharKey('k')));
}

}  // namespace
}  // namespace sleuth
