#include "game/share_line.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sleuth {
namespace {

// A set's fields as SharedSet lays them out, its five boards in an array:
// a table of sets with vectors in it makes g++ 12, optimising, warn that
// the vectors may be used uninitialized.
using FiveBoards = std::array<SharedBoard, 5>;
struct ShareCase {
  const char* what;
  std::optional<float> gameNumber;
  bool ownBoards;
  bool piecesShown;
  int total;
  FiveBoards boards;
  std::string line;
};

constexpr FiveBoards kSolvedFive = {{{true, 6}, {true, 7}, {true, 5}, {true, 8}, {true, 5}}};
const std::vector<SharedBoard> kSolvedBoards(kSolvedFive.begin(), kSolvedFive.end());

TEST(ShareLine, WritesTheSetInOneLine) {
  const std::vector<ShareCase> cases = {
      {"hidden", 42.0F, true, false, 31, kSolvedFive,
       "Sleuth #42 hidden: 31 questions (6 7 5 8 5)"},
      {"shown", 1.0F, true, true, 31, kSolvedFive, "Sleuth #1 shown: 31 questions (6 7 5 8 5)"},
      {"random", std::nullopt, false, true, 31, kSolvedFive,
       "Sleuth random shown: 31 questions (6 7 5 8 5)"},
      {"given up",
       9999.0F,
       true,
       false,
       57,
       {{{true, 6}, {false, 4}, {true, 5}, {false, 0}, {true, 2}}},
       "Sleuth #9999 hidden: 57 questions (6 Z 5 Z 2)"},
      {"fraction",
       0.5F,
       true,
       true,
       20,
       {{{true, 4}, {true, 4}, {true, 4}, {true, 4}, {true, 4}}},
       "Sleuth #0.5 shown: 20 questions (4 4 4 4 4)"},
      {"number beyond single precision, as the game holds it", 9999.0001F, true, true, 31,
       kSolvedFive, "Sleuth #9999 shown: 31 questions (6 7 5 8 5)"},
      {"boards not the number's own", 42.0F, false, false, 31, kSolvedFive,
       "Sleuth 42 hidden: 31 questions (6 7 5 8 5)"},
      {"all given up",
       7.0F,
       true,
       true,
       100,
       {{{false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}}},
       "Sleuth #7 shown: 100 questions (Z Z Z Z Z)"},
  };
  for (const ShareCase& entry : cases) {
    SharedSet set;
    set.gameNumber = entry.gameNumber;
    set.ownBoards = entry.ownBoards;
    set.piecesShown = entry.piecesShown;
    set.total = entry.total;
    set.boards.assign(entry.boards.begin(), entry.boards.end());
    EXPECT_EQ(ShareLine(set), entry.line) << entry.what;
  }
}

// A whole par (the pieces hidden) whole, an expected one to a tenth.
TEST(ShareLine, EndsWithTheParWhereItIsKnown) {
  const std::vector<std::pair<double, std::string>> pars = {
      {27.0, "27"}, {107.0, "107"}, {36.75, "36.8"}, {7.3399, "7.3"}, {7.96, "8.0"}, {0.0, "0"}};
  for (const auto& [par, text] : pars) {
    const SharedSet set{42.0F, true, true, 31, kSolvedBoards};
    EXPECT_EQ(ShareLine(set, par), "Sleuth #42 shown: 31 questions (6 7 5 8 5), par " + text);
    EXPECT_EQ(ParText(par), text);
  }
}

// Every number in plain decimals: a multiple of ten once came out as "1e+01".
TEST(GameNumberText, IsThePlainDecimalOfTheSingleValue) {
  const std::vector<std::pair<float, std::string>> numbers = {
      {1.0F, "1"},       {10.0F, "10"},   {100.0F, "100"}, {6900.0F, "6900"},
      {9999.0F, "9999"}, {42.5F, "42.5"}, {0.5F, "0.5"},   {static_cast<float>(1.1), "1.1"},
      {2000.0F, "2000"},
  };
  for (const auto& [number, text] : numbers) {
    EXPECT_EQ(GameNumberText(number), text);
    const SharedSet set{number, true, false, 31, kSolvedBoards};
    EXPECT_EQ(ShareLine(set), "Sleuth #" + text + " hidden: 31 questions (6 7 5 8 5)");
  }
}

}  // namespace
}  // namespace sleuth
