#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "attacks/attacks.h"
#include "support/boards.h"
#include "support/squares.h"

namespace sleuth {
namespace {

using support::SquareNamed;

// Counts drawn as the board is seen, rank 8 at the top, file A at the left.
using Picture = support::CountPicture;

struct Board {
  // Squares of the rook, knight, bishop, queen and king, as typed ("A2").
  std::array<std::string, kPieceCount> squares;
};

// Places the pieces, counts, and draws the counts as a picture.
Picture CountOn(const Board& board) {
  PieceSquares pieces{};
  for (std::size_t piece = 0; piece < kPieceCount; ++piece) {
    pieces[piece] = SquareNamed(board.squares[piece]);
  }
  const Grid<int> attackCount = CountAttacks(pieces);

  Picture picture;
  for (std::size_t row = 0; row < kBoardSize; ++row) {
    for (const int count : attackCount[row]) picture[row] += std::to_string(count);
  }
  return picture;
}

TEST(CountAttacks, CountsTheWorkedBoard) {
  const Board board{{"A2", "H4", "A8", "C2", "F8"}};
  EXPECT_EQ(CountOn(board), support::kWorkedBoardCounts);
}

struct CountCase {
  std::string name;
  Board board;
  Picture counts;
};

// The four pieces not under study keep to a corner, so the one that is stands out.
TEST(CountAttacks, FollowsEachPiecesMoves) {
  const std::vector<CountCase> cases = {
      {"rook on D5 alone in its rank and file",
       {{"D5", "H1", "G1", "H2", "G2"}},
       {"01010001", "10110001", "01020001", "11202112", "00020101", "00011132", "00010312",
        "00010122"}},
      {"rook line along rank 8 stops at the knight on D8",
       {{"A8", "D8", "G1", "H1", "H2"}},
       {"11110000", "22000100", "11201000", "10110000", "10011000", "10001111", "10000122",
        "10000021"}},
      {"knight in the corner A8 reaches B6 and C7",
       {{"H1", "A8", "G1", "H2", "G2"}},
       {"01000001", "10200001", "02010001", "00101001", "00010101", "00001122", "00000213",
        "00000132"}},
      {"knight on E4 reaches eight squares",
       {{"H1", "E4", "G1", "H2", "G2"}},
       {"01000001", "10100001", "01020101", "00201011", "00010101", "00101132", "00010313",
        "00000132"}},
      {"king in the corner H1 steps to G1, G2 and H2",
       {{"A8", "B8", "A6", "B7", "H1"}},
       {"12100000", "21121111", "31200000", "02010000", "01101000", "01010100", "01001021",
        "01000111"}},
      {"queen on D4 and king on E4 attack each other",
       {{"A8", "B8", "H2", "D4", "E4"}},
       {"02010001", "20120010", "21120100", "10123100", "21111200", "10122110", "11010100",
        "20010020"}},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(CountOn(c.board), c.counts) << c.name;
  }
}

}  // namespace
}  // namespace sleuth
