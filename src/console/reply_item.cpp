/*
 * Shrinks a view of the reply from the front as it reads, so whatever the view still holds after
 * the item decides whether there is one.
 */
#include "console/reply_item.h"

#include <algorithm>
#include <string_view>

#include "console/text.h"

namespace sleuth {
namespace {

constexpr char kQuote = '"';

bool IsBlankOnly(std::string_view text) {
  return text.find_first_not_of(kItemBlanks) == std::string_view::npos;
}

}  // namespace

std::optional<Text> ExtractItem(const Text& reply) {
  std::string_view rest(reply);
  rest.remove_prefix(std::min(rest.find_first_not_of(kItemBlanks), rest.size()));
  Text item;
  if (!rest.empty() && rest.front() == kQuote) {
    rest.remove_prefix(1);
    const std::size_t close = std::min(rest.find(kQuote), rest.size());
    item = rest.substr(0, close);
    // Unclosed, `close` is already the size, and one more would overrun.
    rest.remove_prefix(std::min(close + 1, rest.size()));
  } else {
    const std::size_t comma = std::min(rest.find(','), rest.size());
    const std::string_view unquoted = rest.substr(0, comma);
    // All spaces gives npos, whose + 1 wraps to 0: an empty item.
    item = unquoted.substr(0, unquoted.find_last_not_of(' ') + 1);
    // The comma stays, so `A1,` is refused.
    rest.remove_prefix(comma);
  }
  if (!IsBlankOnly(rest)) return std::nullopt;
  return item;
}

}  // namespace sleuth
