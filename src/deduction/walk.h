// The walk of the arrangements by their three line pieces (queen, rook,
// bishop) only; the knight and the king are counted, not walked
// (leaper_fits.h), and on watched squares binned by the count they would
// show (watch_bins.h).
//
// A bishop that attacks no asked square and stands on no line into one
// changes nothing of the asked counts but the square it takes; such bishops
// (most of them while few squares are asked) are settled together, once for
// a queen and a rook, the leapers' counts made to avoid one of their squares.
// On a watched square (a split, a survey) the same holds of the bishops that
// neither attack it nor stand on a line into it; the others are made there
// one by one. The rooks that change nothing are settled together the same
// way for each bishop.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "deduction/count.h"
#include "deduction/knowledge.h"
#include "deduction/leaper_fits.h"
#include "deduction/walk_parts.h"
#include "deduction/watch_bins.h"

namespace sleuth::deduction::walk {

// What a walk finds: the arrangements alone, with how they spread over the
// pieces' squares, with how they split on one square's count, or both on
// every square.
enum class WalkMode { kCount, kTally, kSplit, kSurvey };

// A part of the walk with the queen on one square: the rooks of `rooks`
// that change some asked count, each with its bishops, and the rooks that
// change none with the bishops of `bishops`. The parts whose masks cover
// every square between them make the queen's walk, each arrangement once.
struct QueenPart {
  SquareIndex queen = 0;
  Bitboard rooks = ~Bitboard{0};
  Bitboard bishops = ~Bitboard{0};
};

class Walk {
 public:
  // `watched`: the square of a split.
  Walk(const Knowledge& knowledge, WalkMode mode, Bitboard watched = 0);

  // Keeps in `keep` the places of the line pieces that led to an
  // arrangement.
  void Keep(Walks* keep);
  // The queen's squares to walk: where it may stand and, from kept walks,
  // where it led to some arrangement.
  Bitboard Queens(const Walks* from) const;
  // Walks the arrangements with the queen on one of `queens`.
  void Run(const Walks* from, Bitboard queens);
  void RunPart(const Walks* from, const QueenPart& part);
  // A walk of the same kind with nothing found yet, to walk another share.
  Walk Fresh() const;
  // Adds what another part of the same walk found.
  void Absorb(const Walk& other);
  // What it found as words (the tally, then the bins), for a walk of the
  // same kind elsewhere to add back, and that addition.
  static constexpr std::size_t kFoundWords =
      1 + std::size_t{kPieceKinds} * kSquareCount + kBinWords;
  void AppendFound(std::vector<std::uint64_t>& words) const;
  void AbsorbFound(std::span<const std::uint64_t> words);
  // The split of every square: a watched one's by its bins, an asked one's
  // all at its count.
  std::array<AnswerSplit, kSquareCount> Splits(const Knowledge& knowledge) const;

  Tally tally;
  // The work done so far: the arrangements of the line pieces settled, and
  // the fits added to the watched squares' bins (of all of them at once).
  std::uint64_t work = 0;

 private:
  LinePieces Placed(unsigned slot, LinePieces lines, SquareIndex square) const;
  void PlaceRooks(const LinePieces& queen, const std::array<Bitboard, kSquareCount>& bishopsOf,
                  const QueenPart& part);
  void PlaceIdleRooks(const LinePieces& queen, Bitboard idle,
                      const std::array<Bitboard, kSquareCount>& bishopsOf, Bitboard bishops);
  void PlaceBishops(const LinePieces& lines, Bitboard bishops);
  Bitboard BusySquares(const LinePieces& lines, int piece, unsigned placed, Bitboard squares) const;
  // With `sums`, the line pieces' counts of the asked squares too.
  bool Hopeful(const LinePieces& lines, unsigned placed, Planes* sums = nullptr) const;
  bool GatherFits(const LinePieces& lines);
  void Settle(const LinePieces& lines);
  void SettleIdle(const LinePieces& lines, unsigned slot, Bitboard idle);
  void KeepIdle(const LinePieces& lines, unsigned slot, Bitboard idle);
  void WatchIdle(const LinePieces& lines, unsigned slot, Bitboard idle);
  void KeepPlace(const std::array<SquareIndex, kLines>& squares);
  void TallyPairs(Bitboard kings, Bitboard knights);
  void TallyAvoiding(const Fit& fit, Bitboard idle);

  const MoveTables& moves_;
  Bitboard asked_ = 0;
  Bitboard watched_ = 0;
  bool tallied_ = false;
  Walks* keep_ = nullptr;
  Planes target_;
  // By the pieces still to come, the least and the most each asked square
  // may yet show.
  std::array<Planes, kPieceKinds + 1> atLeast_{};
  std::array<Planes, kPieceKinds + 1> atMost_{};
  std::array<Bitboard, kPieceKinds> domain_{};
  LeaperFits leapers_;
  WatchBins bins_;
  std::vector<Fit> fits_;  // of the arrangement of line pieces being settled
  // The line pieces' effect on the watched squares, without the idle piece
  // and with one of them.
  Watch watch_;
  Watch pieceWatch_;
  std::array<Bitboard, kSquareCount> away_{};  // the idle pieces summed on each watched square
};

}  // namespace sleuth::deduction::walk
