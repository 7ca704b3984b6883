// Counting exactly the arrangements of the five pieces that agree with what
// is known of a board, and how they spread over the squares and the answers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "deduction/knowledge.h"

namespace sleuth::deduction {

using Arrangements = std::uint64_t;

// The arrangements that fit, and for each piece and square how many of them
// put the piece there.
struct Tally {
  Arrangements arrangements = 0;
  std::array<std::array<Arrangements, kSquareCount>, kPieceKinds> onSquare{};
};

// The arrangements that fit, by the count asking a square would show.
using AnswerSplit = std::array<Arrangements, kMaxCount + 1>;

// Everything that rating every question needs, from one walk.
struct Survey {
  Tally tally;
  std::array<AnswerSplit, kSquareCount> bySquare{};
};

// At most this many walks are kept between answers (4 bytes each), so that
// the page keeps well within its memory.
constexpr std::size_t kMaxKeptWalks = std::size_t{1} << 20;

// The partial walks (king, knight, rook and bishop placed) that led to at
// least one fitting arrangement: after a further answer only these can, so
// the next walk starts from them. `zone` is the set of squares they were
// walked over; a piece outside it is kept as "anywhere outside". When the
// walks are too many to keep, only their first `depth` pieces are kept
// (the fewer, the fewer distinct prefixes), the later pieces walked afresh.
constexpr int kWalkedPieces = 4;

struct Walks {
  std::vector<std::uint32_t> prefixes;
  Bitboard zone = 0;
  int depth = 0;
  bool kept = false;                 // false: too many to keep even by the king, or none walked yet
  std::size_t most = kMaxKeptWalks;  // the most prefixes to keep
};

// Each may start from walks kept for an earlier stage of the same board
// (`from`, whose knowledge this one extends) and keep its own (`keep`).
Arrangements CountArrangements(const Knowledge& knowledge, const Walks* from = nullptr,
                               Walks* keep = nullptr);
Tally TallyArrangements(const Knowledge& knowledge, const Walks* from = nullptr);
AnswerSplit SplitBySquare(const Knowledge& knowledge, int square, const Walks* from = nullptr);
Survey SurveyArrangements(const Knowledge& knowledge, const Walks* from = nullptr);

}  // namespace sleuth::deduction
