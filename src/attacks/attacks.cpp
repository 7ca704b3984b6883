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

// A square as whole-number grid indices.
struct Place {
  int row;
  int column;
};

Place Beside(const Place& place, const Step& step) {
  return {place.row + step.row, place.column + step.column};
}

// Each line counts every square up to and including the first occupied one.
void AddLines(NumberGrid& attackCount, const TextGrid& occupant, const Place& from,
              std::span<const Step> lines) {
  for (const Step& step : lines) {
    for (Place place = Beside(from, step); OnBoard(place); place = Beside(place, step)) {
      At(attackCount, place) += 1;
      if (At(occupant, place) != kEmptySquare) break;
    }
  }
}

// Jumps and steps land whatever stands on the target or in between.
void AddJumps(NumberGrid& attackCount, const TextGrid& /*occupant*/, const Place& from,
              std::span<const Step> jumps) {
  for (const Step& step : jumps) {
    const Place place = Beside(from, step);
    if (OnBoard(place)) At(attackCount, place) += 1;
  }
}

// The 3x3 walk adds to the king's own square as well; taking that 1 off again
// leaves the square with the value it had.
void AddKingSteps(NumberGrid& attackCount, const TextGrid& occupant, const Place& from,
                  std::span<const Step> walk) {
  AddJumps(attackCount, occupant, from, walk);
  At(attackCount, from) -= 1;
}

using AddMoves = void (*)(NumberGrid&, const TextGrid&, const Place&, std::span<const Step>);

struct PieceMoves {
  AddMoves add;
  std::span<const Step> steps;
};

// Indexed by piece number; entry 0 is not a piece.
const std::array<PieceMoves, kPieceCount + 1> kPieceMoves{{
    {nullptr, {}},
    {AddLines, kRookLines},     // rook
    {AddJumps, kKnightJumps},   // knight
    {AddLines, kBishopLines},   // bishop
    {AddLines, kQueenLines},    // queen
    {AddKingSteps, kKingWalk},  // king
}};

}  // namespace

void CountAttacks(NumberGrid& attackCount, const PieceTable& piecePos, const TextGrid& occupant) {
  for (int piece = kRook; piece <= kKing; ++piece) {
    const auto index = static_cast<std::size_t>(piece);
    const Square& square = piecePos[index];
    const Place from{static_cast<int>(square.row), static_cast<int>(square.column)};
    kPieceMoves[index].add(attackCount, occupant, from, kPieceMoves[index].steps);
  }
}

}  // namespace sleuth
