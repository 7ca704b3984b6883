// The line a player pastes to show how a set went without giving its boards
// away, the same in every front end: "Sleuth #42 hidden: 31 questions
// (6 7 5 8 5)", or "Sleuth daily 2027-01-02 hidden: ..." for the day's
// set. The page appends its own address for the game number.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sleuth {

struct SharedBoard {
  bool solved = true;  // false: given up, shown as Z
  int questions = 0;
};

struct SharedSet {
  // The game number, or nothing for a set seeded from the clock ("random").
  std::optional<float> gameNumber;
  // Whether the boards are those the number gives in the first set after the
  // program starts: only then is the number written with "#", the form that
  // replays them.
  bool ownBoards = true;
  bool piecesShown = true;
  int total = 0;  // questions plus penalties
  std::vector<SharedBoard> boards;
  // The day's set: its date, "2027-01-02", written in place of a number.
  std::string daily{};
};

// With the set's par, where it was worked out, ", par 27" at the end.
std::string ShareLine(const SharedSet& set, std::optional<double> par = std::nullopt);

// A par as every front end writes it (the share line, the report, the
// coach): a whole number of questions, as the pieces hidden always give,
// whole ("27"); an expected number, as the marks shown give, to a tenth
// ("7.3").
std::string ParText(double par);

// A game number as the share line and the scores write it: the fewest plain
// decimals that read back as the same single-precision number ("42", "10",
// "0.5"), never an exponent.
std::string GameNumberText(float gameNumber);

}  // namespace sleuth
