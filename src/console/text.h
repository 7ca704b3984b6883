// The text operations the game applies to replies and labels. Texts compare
// byte for byte, case counting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace sleuth {

// The blanks each rule skips: a reply's item is trimmed of space, tab and
// line feed; a number skips carriage returns as well, wherever they stand.
constexpr std::string_view kItemBlanks = " \t\n";
constexpr std::string_view kNumberBlanks = " \t\n\r";

// The one-character text of a code 0..255.
inline Text CharText(std::uint8_t code) {
  return {static_cast<char>(code)};
}
// The code of the first character; never asked of an empty text.
inline std::uint8_t FirstCode(const Text& text) {
  return static_cast<std::uint8_t>(text.front());
}
// The right part of n characters; the whole text when n exceeds its length.
inline Text RightText(const Text& text, std::size_t n) {
  return n >= text.size() ? text : text.substr(text.size() - n);
}

}  // namespace sleuth
