// What a player has learnt about one board, as the game reveals it: the
// squares asked with their counts, the placements tried with their outcome,
// the marked squares when they are shown, and the pieces found.
#pragma once

#include <array>
#include <cstdint>

#include "chess/chess.h"
#include "deduction/bitboard.h"

namespace sleuth::deduction {

constexpr int kNoSquare = -1;

// The game's squares and pieces by index.
constexpr int IndexOfSquare(const Square& square) {
  return square.row * kBoardSize + square.column;
}
constexpr Square SquareOf(int index) {
  return {index / kBoardSize, index % kBoardSize};
}
constexpr int IndexOfPiece(Piece piece) {
  return static_cast<int>(IndexOf(piece));
}
constexpr Piece PieceOfIndex(int index) {
  return kPieces[static_cast<std::size_t>(index)];
}
constexpr int kMaxCount = 5;

struct Knowledge {
  bool marksShown = false;
  Bitboard marked = 0;  // the occupied squares, when shown
  Bitboard asked = 0;
  std::array<int, kSquareCount> count{};       // read where asked
  std::array<Bitboard, kPieceKinds> missed{};  // squares each piece was placed on in vain
  std::array<int, kPieceKinds> found{kNoSquare, kNoSquare, kNoSquare, kNoSquare, kNoSquare};
};

// A board's start: nothing asked; with the marks shown, the five occupied
// squares are known.
Knowledge HiddenStart();
Knowledge MarkedStart(Bitboard occupied);

// An answer as the game gives it. Asking a square again teaches nothing new,
// and so does a placement of a piece already found.
void LearnCount(Knowledge& knowledge, int square, int count);
void LearnPlacement(Knowledge& knowledge, int piece, int square, bool stands);

// The squares a piece may stand on by the placements and marks alone.
Bitboard DomainOf(const Knowledge& knowledge, int piece);

int FoundCount(const Knowledge& knowledge);

// A true arrangement: entry IndexOf(piece) is that piece's square.
using Arrangement = std::array<int, kPieceKinds>;

// How many of the arrangement's pieces attack each square, by the game's
// rule; the reference the fast counting is measured against.
std::array<int, kSquareCount> AttackCounts(const Arrangement& pieces);

// Whether an arrangement agrees with everything known.
bool Fits(const Knowledge& knowledge, const Arrangement& pieces);

}  // namespace sleuth::deduction
