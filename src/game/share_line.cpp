#include "game/share_line.h"

#include <array>
#include <charconv>

namespace sleuth {

std::string GameNumberText(float gameNumber) {
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), gameNumber);
  return {digits.data(), result.ptr};
}

std::string ShareLine(const SharedSet& set) {
  std::string line = "Sleuth ";
  if (!set.gameNumber) {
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
  return line;
}

}  // namespace sleuth
