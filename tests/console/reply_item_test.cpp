/*
 * Checks how ExtractItem trims a reply, strips enclosing quotes and refuses a reply that holds
 * more than one item, such as one with a comma outside quotes.
 */
#include "console/reply_item.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace sleuth {
namespace {

struct ItemCase {
  Text reply;
  // Empty means the reply is refused, which differs from an accepted empty text: a blank reply
  // gives "", but a lone comma gives nullopt.
  std::optional<Text> item;
};

TEST(ExtractItem, TurnsRepliesIntoOneItemOrRefusesThem) {
  const std::vector<ItemCase> cases = {
      {"", ""},
      {"   ", ""},
      {"e4", "e4"},
      {"  e4  ", "e4"},
      {"\t\n e4", "e4"},
      {"Ab  c", "Ab  c"},
      {"a\"b", "a\"b"},
      {"\"a,b\"", "a,b"},
      {"  \" x y \"  ", " x y "},
      {"\"a,b", "a,b"},
      {"\"\"", ""},
      {"a, b", std::nullopt},
      {"1,2", std::nullopt},
      {"a,", std::nullopt},
      {",", std::nullopt},
      {"\"ab\"c", std::nullopt},
      {"\"ab\",", std::nullopt},
      {R"("ab" "c")", std::nullopt},
  };
  for (const ItemCase& expected : cases) {
    SCOPED_TRACE("reply [" + expected.reply + "]");
    EXPECT_EQ(ExtractItem(expected.reply), expected.item);
  }
}

}  // namespace
}  // namespace sleuth
