// The chess vocabulary the board drawing, the attack counting, the game and
// its analysis share: squares, the 8x8 grids addressed by them, the pieces
// and the board's labels.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sleuth {

// A square of the board: row 0..7 runs from rank 8 at the top down to rank 1,
// column 0..7 from file A to file H. A8 is row 0, column 0.
struct Square {
  int row = 0;
  int column = 0;
  friend bool operator==(const Square&, const Square&) = default;
};

constexpr int kBoardSize = 8;

template <typename T>
using Grid = std::array<std::array<T, kBoardSize>, kBoardSize>;

// Whether a square lies on the board.
constexpr bool OnBoard(const Square& square) {
  return square.row >= 0 && square.row < kBoardSize && square.column >= 0 &&
         square.column < kBoardSize;
}

// The entry of a grid for a square on the board.
template <typename T>
constexpr T& At(Grid<T>& grid, const Square& square) {
  return grid[static_cast<std::size_t>(square.row)][static_cast<std::size_t>(square.column)];
}
template <typename T>
constexpr const T& At(const Grid<T>& grid, const Square& square) {
  return grid[static_cast<std::size_t>(square.row)][static_cast<std::size_t>(square.column)];
}

// The labels beside the board: ranks top to bottom, files left to right.
constexpr std::array<char, kBoardSize> kRankLabels = {'8', '7', '6', '5', '4', '3', '2', '1'};
constexpr std::array<char, kBoardSize> kFileLabels = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};

// The column of a file letter, A..H or a..h, and the row of a rank, 8 (row
// 0) down to 1 (row 7); any other character or number gives a place off the
// board.
constexpr int ColumnOfFile(int letter) {
  return letter >= 'a' ? letter - 'a' : letter - 'A';
}
constexpr int RowOfRank(int rank) {
  return kBoardSize - rank;
}

// How a square's file letter is written: upper case as the board's labels,
// lower case as the record keeps it.
enum class FileCase { kUpper, kLower };

// A square's name, file then rank: "E4", or "e4".
inline std::string NameOf(const Square& square, FileCase letters = FileCase::kUpper) {
  const char file = kFileLabels[static_cast<std::size_t>(square.column)];
  return {letters == FileCase::kUpper ? file : static_cast<char>(file - 'A' + 'a'),
          kRankLabels[static_cast<std::size_t>(square.row)]};
}

// The square a name stands for, in either case ("e4", "E4"); nothing for
// any other text.
constexpr std::optional<Square> SquareNamed(std::string_view name) {
  if (name.size() != 2 || name[1] < '1' || name[1] > '8') return std::nullopt;
  const Square square{RowOfRank(name[1] - '0'), ColumnOfFile(name[0])};
  if (!OnBoard(square)) return std::nullopt;
  return square;
}

// The five pieces, numbered 1 to 5 in the order the setup places them.
enum Piece { kRook = 1, kKnight = 2, kBishop = 3, kQueen = 4, kKing = 5 };
constexpr int kPieceCount = 5;
constexpr std::array<Piece, kPieceCount> kPieces = {kRook, kKnight, kBishop, kQueen, kKing};

// A piece's place in every table of pieces: 0 for the rook to 4 for the king.
constexpr std::size_t IndexOf(Piece piece) {
  return static_cast<std::size_t>(piece - kRook);
}

struct PieceInfo {
  char letter;
  std::string_view name;
};

// Indexed by IndexOf.
constexpr std::array<PieceInfo, kPieceCount> kPieceInfo = {{
    {'R', "Rook"},
    {'N', "Knight"},
    {'B', "Bishop"},
    {'Q', "Queen"},
    {'K', "King"},
}};

constexpr char LetterOf(Piece piece) {
  return kPieceInfo[IndexOf(piece)].letter;
}
constexpr std::string_view NameOf(Piece piece) {
  return kPieceInfo[IndexOf(piece)].name;
}
// The piece whose upper-case letter this is.
constexpr std::optional<Piece> PieceOfLetter(char letter) {
  for (const Piece piece : kPieces) {
    // cppcheck-suppress useStlAlgorithm
    if (LetterOf(piece) == letter) return piece;
  }
  return std::nullopt;
}

// The square of each piece, indexed by IndexOf.
using PieceSquares = std::array<Square, kPieceCount>;

}  // namespace sleuth
