// The text operations the game applies to replies and labels. Texts compare
// byte for byte, case counting.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console.h"

namespace sleuth {

// The one-character text of a code 0..255.
inline Text CharText(std::uint8_t code) {
  return {static_cast<char>(code)};
}
// The code of the first character; never asked of an empty text.
inline std::uint8_t FirstCode(const Text& text) {
  return static_cast<std::uint8_t>(text.front());
}
// The left part of n characters; the whole text when n exceeds its length.
inline Text LeftText(const Text& text, std::size_t n) {
  return text.substr(0, n);
}
// The right part of n characters; the whole text when n exceeds its length.
inline Text RightText(const Text& text, std::size_t n) {
  return n >= text.size() ? text : text.substr(text.size() - n);
}

}  // namespace sleuth
