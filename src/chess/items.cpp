#include "chess/items.h"

#include <array>
#include <string_view>

#include "console/output.h"

namespace sleuth {
namespace {

// Rank labels top to bottom, file labels left to right, then the letters of
// pieces 1 to 5: rook, knight, bishop, queen, king.
constexpr std::array<std::string_view, kItemCount> kItems = {
    "8", "7", "6", "5", "4", "3", "2", "1",  //
    "A", "B", "C", "D", "E", "F", "G", "H",  //
    "R", "N", "B", "Q", "K",
};

}  // namespace

Text ReadItem(ItemList& items, Console& console) {
  if (items.next >= kItemCount) ReportFatalError(console, "Out of items", " in ReadItem");
  return Text(kItems[static_cast<std::size_t>(items.next++)]);
}

void RewindItems(ItemList& items) {
  items.next = 0;
}

}  // namespace sleuth
