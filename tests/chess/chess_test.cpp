/*
 * Checks the board's vocabulary: pieces to letters and names, squares to typed names and back, and
 * the bounds test and grid access that take a Square.
 */
#include "chess/chess.h"

#include <gtest/gtest.h>

#include <string>

namespace sleuth {
namespace {

TEST(Chess, PiecesInSetupOrderWithTheirLettersAndNames) {
  std::string letters;
  std::string names;
  for (const Piece piece : kPieces) {
    letters += LetterOf(piece);
    names += std::string(NameOf(piece)) + " ";
    EXPECT_EQ(PieceOfLetter(LetterOf(piece)), piece);
  }
  EXPECT_EQ(letters, "RNBQK");
  EXPECT_EQ(names, "Rook Knight Bishop Queen King ");
  EXPECT_EQ(IndexOf(kRook), 0U);
  EXPECT_EQ(IndexOf(kKing), 4U);
  // Letters match in upper case only, so 'r' gives nothing although 'R' is the rook; square names
  // take either case.
  for (const char other : {'r', 'P', 'Z', 'X', '+'}) EXPECT_EQ(PieceOfLetter(other), std::nullopt);
}

TEST(Chess, LabelsRunFromRankEightAndFileA) {
  EXPECT_EQ(std::string(kRankLabels.begin(), kRankLabels.end()), "87654321");
  EXPECT_EQ(std::string(kFileLabels.begin(), kFileLabels.end()), "ABCDEFGH");
}

TEST(Chess, SquaresByNameInEitherCaseAndBack) {
  for (int row = 0; row < kBoardSize; ++row) {
    for (int column = 0; column < kBoardSize; ++column) {
      const Square square{row, column};
      EXPECT_EQ(SquareNamed(NameOf(square)), square);
      EXPECT_EQ(SquareNamed(NameOf(square, FileCase::kLower)), square);
    }
  }
  EXPECT_EQ(NameOf(Square{0, 0}), "A8");
  EXPECT_EQ(NameOf(Square{7, 7}, FileCase::kLower), "h1");
  // Rows count down from rank 8, so rank 4 is row 8 - 4 = 4, and file e is column 4.
  EXPECT_EQ(NameOf(Square{4, 4}, FileCase::kLower), "e4");
  EXPECT_EQ(SquareNamed("e4"), (Square{4, 4}));
  // '@' and '`' come just before 'A' and 'a' in ASCII, so they catch a file check lacking its
  // lower bound.
  for (const std::string_view other : {"", "e", "e44", "i4", "e9", "e0", "@4", "`4", "4e", "e-"}) {
    EXPECT_EQ(SquareNamed(other), std::nullopt) << other;
  }
  // A typed reply's first and last characters, whatever they are.
  EXPECT_EQ(ColumnOfFile('h'), 7);
  EXPECT_EQ(ColumnOfFile('A'), 0);
  // The conversions accept characters outside the board, leaving OnBoard to turn the result down.
  EXPECT_FALSE(OnBoard(Square{RowOfRank(9), ColumnOfFile('a')}));
  EXPECT_FALSE(OnBoard(Square{RowOfRank(1), ColumnOfFile('[')}));
}

TEST(Chess, OnBoardAndAt) {
  EXPECT_TRUE(OnBoard({0, 0}));
  EXPECT_TRUE(OnBoard({7, 7}));
  // One step past each edge: above, left, below, right.
  for (const Square off : {Square{-1, 0}, Square{0, -1}, Square{8, 0}, Square{0, 8}}) {
    EXPECT_FALSE(OnBoard(off));
  }
  Grid<int> grid{};
  // Writing through At must reach the grid itself, row index first.
  At(grid, {6, 0}) = 3;
  EXPECT_EQ(grid[6][0], 3);
}

}  // namespace
}  // namespace sleuth
