#include "game/share_line.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace sleuth {

std::string GameNumberText(float gameNumber) {
  // The fewest significant digits that read back as the same number; not
  // std::to_chars, which the page's library lacks for floats.
  std::array<char, 32> digits{};
  for (int precision = 1;; ++precision) {
    std::snprintf(digits.data(), digits.size(), "%.*g", precision, static_cast<double>(gameNumber));
    if (precision >= 9 || std::strtof(digits.data(), nullptr) == gameNumber) break;
  }
  return digits.data();
}

std::string ShareLine(const SharedSet& set, std::optional<double> par) {
  std::string line = "Sleuth ";
  if (!set.daily.empty()) {
    line += "daily " + set.daily;
  } else if (!set.gameNumber) {
    line += "random";
  } else {
    if (set.ownBoards) line += '#';
    line += GameNumberText(*set.gameNumber);
  }
  line += set.piecesShown ? " shown: " : " hidden: ";
  line += std::to_string(set.total);
  line += " questions (";
  const char* separator = "";
  for (const SharedBoard& board : set.boards) {
    line += separator;
    line += board.solved ? std::to_string(board.questions) : "Z";
    separator = " ";
  }
  line += ')';
  if (par) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), ", par %.1f", *par);
    line += text.data();
  }
  return line;
}

}  // namespace sleuth
