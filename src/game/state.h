// The game's state, split by how long each part lives: the constants of
// every run, a set's options and score, and the board being played. The
// texts of replies live only in the steps that read them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "board/board.h"
#include "chess/chess.h"
#include "console/console.h"

namespace sleuth {

// The palette numbers the game writes in.
constexpr int kDarkColour = 0;   // black: dark squares, the status column
constexpr int kLightColour = 7;  // light grey: light squares
constexpr int kTextColour = 10;  // light green: status lines and prompts
constexpr int kCellColour = 14;  // yellow: what is written into a cell
constexpr CellColours kCellColours{kCellColour, kLightColour, kDarkColour};

// The status column's labels, and the blanks that wipe columns 50 to 78.
constexpr std::string_view kSetLabel = "Set #";
constexpr std::string_view kBoardLabel = "Board #";
constexpr std::string_view kQuestionLabel = "Question #";
constexpr std::size_t kBlankFieldWidth = 29;

// The rules of a set.
constexpr int kBoardsInSet = 5;
constexpr int kGiveUpPenalty = 20;
// A board's score: its questions, and the penalty when it was given up.
constexpr int BoardScore(bool solved, int questions) {
  return questions + (solved ? 0 : kGiveUpPenalty);
}
constexpr float kHighestGameNumber = 9999;
// The glyph that marks the square of a hidden piece while the pieces are shown.
constexpr char kPieceMarker = '\xEA';

// The squares of a set's five boards, in order.
using SetBoards = std::array<PieceSquares, kBoardsInSet>;

// What the prompts of a set decided; fixed for its five boards.
struct SetOptions {
  // The game-number reply's value in single precision: 0 for a set seeded
  // from the clock, else above 0 and at most 9999, a fraction allowed.
  float gameNumber = 0;
  // The set's name on screen: the reply as read, " (Random)", or
  // " (Daily 2027-01-02)".
  Text name;
  bool piecesShown = true;
  // The day's set: its date, "2027-01-02", and its boards, which the date
  // alone gives; empty for a numbered or random set.
  std::string daily;
  SetBoards dailyBoards{};
};

// The marker a hidden piece's cell shows: the glyph, or nothing at all.
inline Text MarkerOf(const SetOptions& options) {
  return options.piecesShown ? Text(1, kPieceMarker) : Text();
}
// With the marks shown the fifth piece is plain to see once four are found.
constexpr int PlacementsToSolve(const SetOptions& options) {
  return options.piecesShown ? 4 : 5;
}

// One board: what stands where, what each square's count is, and what the
// player has learned so far.
struct Board {
  int number = 1;  // 1..5 in the set
  Grid<std::optional<Piece>> occupant{};
  PieceSquares pieces{};
  Grid<int> attackCount{};
  // Squares whose count has been asked, and pieces placed on their squares.
  Grid<bool> asked{};
  std::array<bool, kPieceCount> found{};
  int questions = 0;
};

int FoundCount(const Board& board);
bool IsSolved(const Board& board, const SetOptions& options);
// What the cell of an occupied square shows: the marker, or the letter once
// the piece is found, then the count once the square has been asked. With
// the marks hidden an unfound piece's square shows the count alone, exactly
// as an empty square does.
Text CellTextOf(const Board& board, const SetOptions& options, const Square& square);

// The set's score so far: its questions plus the penalties.
struct SetScore {
  int total = 0;
};

}  // namespace sleuth
