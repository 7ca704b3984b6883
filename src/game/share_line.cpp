#include "game/share_line.h"

#include <array>
#include <cstdio>

#include "json/json.h"

namespace sleuth {

std::string GameNumberText(float gameNumber) {
  return json::ShortestDecimal(gameNumber);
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
