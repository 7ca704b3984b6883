/*
 * Reads the item list in order, after a rewind, and past its end, where the program must stop.
 */
#include "chess/items.h"

#include <gtest/gtest.h>

#include "console/scripted_keys.h"

namespace sleuth {
namespace {

TEST(ItemList, ReadsLabelsThenPieceLetters) {
  Console console;
  ItemList items;
  // Moves off the first entry, so that a rewind without effect would make the text below start at
  // "7".
  ReadItem(items, console);
  RewindItems(items);
  std::string read;
  for (int entry = 0; entry < kItemCount; ++entry) read += ReadItem(items, console);
  EXPECT_EQ(read, "87654321ABCDEFGHRNBQK");
}

TEST(ItemList, ReadingBehindTheLastEntryIsFatal) {
  ScriptedKeys keys("{Pause}k");
  Console console;
  console.keys = &keys;
  ItemList items;
  for (int entry = 0; entry < kItemCount; ++entry) ReadItem(items, console);
  EXPECT_THROW(ReadItem(items, console), ProgramEnd);
  // Both scripted keys must be taken before ProgramEnd is thrown.
  EXPECT_TRUE(keys.Empty());
}

}  // namespace
}  // namespace sleuth
