/*
 * Pins down the numbering that pieces, squares and labels share: pieces count from the rook, rows
 * from rank 8 and columns from file A.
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
    // Letter and piece must convert both ways without loss.
    EXPECT_EQ(PieceOfLetter(LetterOf(piece)), piece);
  }
  EXPECT_EQ(letters, "RNBQK");
  EXPECT_EQ(names, "Rook Knight Bishop Queen King ");
  EXPECT_EQ(IndexOf(kRook), 0U);
  EXPECT_EQ(IndexOf(kKing), 4U);
  // Lower case is refused too: 'r' is no rook.
  for (const char other : {'r', 'P', 'Z', 'X', '+'}) EXPECT_EQ(PieceOfLetter(other), std::nullopt);
}

TEST(Chess, LabelsRunFromRankEightAndFileA) {
  EXPECT_EQ(std::string(kRankLabels.begin(), kRankLabels.end()), "87654321");
  EXPECT_EQ(std::string(kFileLabels.begin(), kFileLabels.end()), "ABCDEFGH");
}

TEST(Chess, OnBoardAndAt) {
  EXPECT_TRUE(OnBoard({0, 0}));
  EXPECT_TRUE(OnBoard({7, 7}));
  // One step past each of the four edges.
  for (const Square off : {Square{-1, 0}, Square{0, -1}, Square{8, 0}, Square{0, 8}}) {
    EXPECT_FALSE(OnBoard(off));
  }
  Grid<int> grid{};
  // At must give a reference into the grid, row first, or the write would be lost.
  At(grid, {6, 0}) = 3;
  EXPECT_EQ(grid[6][0], 3);
}

}  // namespace
}  // namespace sleuth
