// Turning a typed reply into the one text item it holds.
#pragma once

#include <optional>

#include "console/console.h"

namespace sleuth {

// The item of a reply: leading blanks skipped; a quoted item runs to the next
// double quote (or the end), an unquoted one to the first comma (or the end)
// without its trailing spaces. Nothing but blanks may follow the item: a
// reply that holds anything else has no item.
std::optional<Text> ExtractItem(const Text& reply);

}  // namespace sleuth
