#include "attacks/attacks.h"

#include <array>
#include <cstddef>
#include <span>

namespace sleuth {
namespace {

// A move relative to the piece's square: d-row -1 goes up toward rank 8,
// d-column -1 goes left toward file A.
struct Step {
  int row;
  int column;
};

constexpr std::array<Step, 4> kRookLines{{{0, -1}, {0, +1}, {-1, 0}, {+1, 0}}};

constexpr std::array<Step, 8> kKnightJumps{{
    {-1, +2},
    {+1, +2},
    {-2, +1},
    {+2, +1},
    {-2, -1},
    {+2, -1},
    {-1, -2},
    {+1, -2},
}};

constexpr std::array<Step, 4> kBishopLines{{{+1, +1}, {+1, -1}, {-1, +1}, {-1, -1}}};

// The bishop's diagonals first, then the rook's lines.
constexpr std::array<Step, 8> kQueenLines{{
    kBishopLines[0],
    kBishopLines[1],
    kBishopLines[2],
    kBishopLines[3],
    kRookLines[0],
    kRookLines[1],
    kRookLines[2],
    kRookLines[3],
}};

// Rows above to below, and within a row columns left to right; the king's
// own square is walked too and taken off again afterwards.
// clang-format off
constexpr std::array<Step, 9> kKingWalk{{
    {-1, -1}, {-1, 0}, {-1, +1},
    { 0, -1}, { 0, 0}, { 0, +1},
    {+1, -1}, {+1, 0}, {+1, +1},
}};
// clang-format on

Square Beside(const Square& square, const Step& step) {
  return {square.row + step.row, square.column + step.column};
}

// Which squares the pieces stand on: what stops a line.
using Occupied = Grid<bool>;

// Each line counts every square up to and including the first occupied one.
void AddLines(Grid<int>& counts, const Occupied& occupied, const Square& from,
              std::span<const Step> lines) {
  for (const Step& step : lines) {
    for (Square square = Beside(from, step); OnBoard(square); square = Beside(square, step)) {
      At(counts, square) += 1;
      if (At(occupied, square)) break;
    }
  }
}

// Jumps and steps land whatever stands on the target or in between.
void AddJumps(Grid<int>& counts, const Occupied& /*occupied*/, const Square& from,
              std::span<const Step> jumps) {
  for (const Step& step : jumps) {
    const Square square = Beside(from, step);
    if (OnBoard(square)) At(counts, square) += 1;
  }
}

// The 3x3 walk adds to the king's own square as well; taking that 1 off again
// leaves the square with the value it had.
void AddKingSteps(Grid<int>& counts, const Occupied& occupied, const Square& from,
                  std::span<const Step> walk) {
  AddJumps(counts, occupied, from, walk);
  At(counts, from) -= 1;
}

using AddMoves = void (*)(Grid<int>&, const Occupied&, const Square&, std::span<const Step>);

struct PieceMoves {
  AddMoves add;
  std::span<const Step> steps;
};

// Indexed by IndexOf.
const std::array<PieceMoves, kPieceCount> kPieceMoves{{
    {AddLines, kRookLines},     // rook
    {AddJumps, kKnightJumps},   // knight
    {AddLines, kBishopLines},   // bishop
    {AddLines, kQueenLines},    // queen
    {AddKingSteps, kKingWalk},  // king
}};

}  // namespace

Grid<int> CountAttacks(const PieceSquares& pieces) {
  Occupied occupied{};
  for (const Square& square : pieces) At(occupied, square) = true;
  Grid<int> counts{};
  for (const Piece piece : kPieces) {
    const PieceMoves& moves = kPieceMoves[IndexOf(piece)];
    moves.add(counts, occupied, pieces[IndexOf(piece)], moves.steps);
  }
  return counts;
}

}  // namespace sleuth
