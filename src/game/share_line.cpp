/*
 * Builds the one-line summary of a set from its fields, a day's date taking precedence over a game
 * number, and formats its numbers with a point whatever the locale.
 */
#include "game/share_line.h"

#include <cmath>

#include "json/decimals.h"
#include "json/json.h"

namespace sleuth {

std::string GameNumberText(float gameNumber) {
  return json::ShortestDecimal(gameNumber);
}

std::string ParText(double par) {
  // Only an exactly whole par drops its decimal: 27.0 gives "27", but 6.96 rounds to "7.0".
  return DecimalText(par, std::floor(par) == par ? 0 : 1);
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
  if (par) line += ", par " + ParText(*par);
  return line;
}

}  // namespace sleuth
