#include "deduction/walk.h"

#include <algorithm>
#include <functional>
#include <span>

namespace sleuth::deduction::walk {
namespace {

constexpr std::size_t kKeptWords = kLinePlacements / 64;
// The two other slots of each line piece's.
constexpr std::array<std::array<unsigned, 2>, kLines> kOthers{
    {{kRookSlot, kBishopSlot}, {kQueenSlot, kBishopSlot}, {kQueenSlot, kRookSlot}}};

std::size_t PlacementIndex(const std::array<SquareIndex, kLines>& squares) {
  return (std::size_t{squares[kQueenSlot]} * kSquareCount + squares[kRookSlot]) * kSquareCount +
         squares[kBishopSlot];
}

// Leapers on cut lines placed one by one where fewer than this many share a
// group: one fit for them all, where no bins are kept; on one watched
// square the bins take two alone about as fast as together, on every
// square they take three alone faster.
int FewestTogether(WalkMode mode) {
  switch (mode) {
    case WalkMode::kCount:
    case WalkMode::kTally:
      return 1;
    case WalkMode::kSplit:
      return 2;
    case WalkMode::kSurvey:
      break;
  }
  return 3;
}

Bitboard WatchedOf(WalkMode mode, Bitboard watched) {
  switch (mode) {
    case WalkMode::kCount:
    case WalkMode::kTally:
      return 0;
    case WalkMode::kSplit:
      return watched;
    case WalkMode::kSurvey:
      break;
  }
  return ~Bitboard{0};
}

}  // namespace

Walk::Walk(const Knowledge& knowledge, WalkMode mode, Bitboard watched)
    : moves_(Moves()),
      asked_(knowledge.asked),
      watched_(WatchedOf(mode, watched) & ~knowledge.asked),
      tallied_(mode == WalkMode::kTally || mode == WalkMode::kSurvey),
      leapers_(knowledge, FewestTogether(mode)) {
  assert(std::all_of(knowledge.count.begin(), knowledge.count.end(),
                     [](int count) { return count >= 0 && count <= kMaxCount; }));
  target_ = PlanesOf(knowledge.count, asked_);
  for (unsigned left = 0; left < atLeast_.size(); ++left) {
    std::array<int, kSquareCount> least{};
    std::array<int, kSquareCount> most{};
    for (const SquareIndex square : SquaresOf(asked_)) {
      const int count = knowledge.count[square];
      least[square] = std::max(count - static_cast<int>(left), 0);
      most[square] = std::min(count + static_cast<int>(left), 7);
    }
    atLeast_[left] = PlanesOf(least, asked_);
    atMost_[left] = PlanesOf(most, asked_);
  }
  for (int piece = 0; piece < kPieceKinds; ++piece)
    Entry(domain_, piece) = DomainOf(knowledge, piece);
}

void Walk::Keep(Walks* keep) {
  keep_ = keep;
  if (keep_ == nullptr) return;
  keep_->lineSquares.assign(kKeptWords, 0);
  keep_->kept = true;
}

Bitboard Walk::Queens(const Walks* from) const {
  Bitboard queens = domain_[kQueenIndex];
  if (from == nullptr || !from->kept) return queens;
  for (const SquareIndex queen : SquaresOf(queens)) {
    const auto words =
        std::span(from->lineSquares).subspan(std::size_t{queen} * kSquareCount, kSquareCount);
    if (std::all_of(words.begin(), words.end(), [](std::uint64_t word) { return word == 0; }))
      queens &= ~BitOf(queen);
  }
  return queens;
}

void Walk::Run(const Walks* from, Bitboard queens) {
  for (const SquareIndex queen : SquaresOf(queens & domain_[kQueenIndex]))
    RunPart(from, {queen, ~Bitboard{0}, ~Bitboard{0}});
}

// Puts the queen on its square and walks on, from the kept places of the
// line pieces with it where there are some: a word of the kept bits holds
// the bishops of one queen and rook.
void Walk::RunPart(const Walks* from, const QueenPart& part) {
  if (!Has(domain_[kQueenIndex], part.queen)) return;
  const LinePieces queen = Placed(kQueenSlot, LinePieces{}, part.queen);
  std::array<Bitboard, kSquareCount> bishopsOf{};
  if (from != nullptr && from->kept) {
    std::copy_n(from->lineSquares.begin() +
                    static_cast<std::ptrdiff_t>(std::size_t{part.queen} * kSquareCount),
                kSquareCount, bishopsOf.begin());
  } else {
    if (!Hopeful(queen, 1)) return;
    bishopsOf.fill(~Bitboard{0});
  }
  PlaceRooks(queen, bishopsOf, part);
}

Walk Walk::Fresh() const {
  Walk fresh = *this;
  fresh.tally = {};
  fresh.work = 0;
  fresh.bins_ = {};
  return fresh;
}

void Walk::Absorb(const Walk& other) {
  work += other.work;
  tally.arrangements += other.tally.arrangements;
  for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
    for (SquareIndex square = 0; square < kSquareCount; ++square)
      tally.onSquare[piece][square] += other.tally.onSquare[piece][square];
  }
  bins_.Absorb(other.bins_);
}

void Walk::AppendFound(std::vector<std::uint64_t>& words) const {
  words.push_back(tally.arrangements);
  for (const auto& spread : tally.onSquare) words.insert(words.end(), spread.begin(), spread.end());
  bins_.AppendWords(words);
}

void Walk::AbsorbFound(std::span<const std::uint64_t> words) {
  assert(words.size() == kFoundWords);
  tally.arrangements += words[0];
  auto at = words.begin() + 1;
  for (auto& spread : tally.onSquare) {
    std::transform(spread.begin(), spread.end(), at, spread.begin(), std::plus<>{});
    at += kSquareCount;
  }
  bins_.AbsorbWords(words.subspan(1 + std::size_t{kPieceKinds} * kSquareCount));
}

std::array<AnswerSplit, kSquareCount> Walk::Splits(const Knowledge& knowledge) const {
  std::array<AnswerSplit, kSquareCount> splits{};
  for (const SquareIndex square : SquaresOf(watched_)) splits[square] = bins_.SplitOf(square);
  for (const SquareIndex square : SquaresOf(asked_))
    Entry(splits[square], knowledge.count[square]) = tally.arrangements;
  return splits;
}

// The line pieces with the piece of `slot` put on `square`.
inline LinePieces Walk::Placed(unsigned slot, LinePieces lines, SquareIndex square) const {
  lines = CutBy(moves_, lines, square);
  lines.square[slot] = square;
  lines.attacks[slot] = AttacksOf(moves_, kPieceOfSlot[slot], square, lines.occupied);
  return lines;
}

// Puts the rook on each square it may stand on with bishops to walk
// (`bishopsOf` it). The rooks that attack no asked square and stand on no
// line of the queen into one are settled together for each bishop.
inline void Walk::PlaceRooks(const LinePieces& queen,
                             const std::array<Bitboard, kSquareCount>& bishopsOf,
                             const QueenPart& part) {
  const Bitboard rooks = UnionOver(domain_[kRookIndex] & ~queen.occupied, [&](SquareIndex square) {
    return bishopsOf[square] != 0 ? BitOf(square) : Bitboard{0};
  });
  // Those busy on a watched square only are settled with the idle ones too,
  // where the watch makes them alone without gathering the leapers again.
  const Bitboard idle = rooks & ~BusySquares(queen, kRookIndex, 1, asked_);
  for (const SquareIndex rook : SquaresOf(rooks & ~idle & part.rooks)) {
    const LinePieces lines = Placed(kRookSlot, queen, rook);
    if (Hopeful(lines, 2)) PlaceBishops(lines, bishopsOf[rook]);
  }
  if (idle != 0 && part.bishops != 0) PlaceIdleRooks(queen, idle, bishopsOf, part.bishops);
}

// The rooks of `idle` by the bishops they may stand with: each bishop is
// placed once, and the rooks that cut none of its lines into an asked
// square are settled together.
inline void Walk::PlaceIdleRooks(const LinePieces& queen, Bitboard idle,
                                 const std::array<Bitboard, kSquareCount>& bishopsOf,
                                 Bitboard bishopsOfPart) {
  std::array<Bitboard, kSquareCount> rooksOf{};  // the idle rooks with each bishop to walk
  Bitboard bishops = 0;
  for (const SquareIndex rook : SquaresOf(idle)) {
    const Bitboard with =
        bishopsOf[rook] & bishopsOfPart & domain_[kBishopIndex] & ~queen.occupied & ~BitOf(rook);
    bishops |= with;
    for (const SquareIndex bishop : SquaresOf(with)) rooksOf[bishop] |= BitOf(rook);
  }
  for (const SquareIndex bishop : SquaresOf(bishops)) {
    const Bitboard withIt = rooksOf[bishop];
    const LinePieces lines = Placed(kBishopSlot, queen, bishop);
    // A rook on a line of the bishop into an asked square cuts it.
    const Bitboard cutting = withIt & CutsInto(moves_, lines, kBishopSlot, asked_);
    for (const SquareIndex rook : SquaresOf(cutting)) Settle(Placed(kRookSlot, lines, rook));
    if ((withIt & ~cutting) != 0) SettleIdle(lines, kRookSlot, withIt & ~cutting);
  }
}

// The squares where `piece` would attack one of `squares` (a line piece on
// y attacks s exactly when one on s would attack y) or stand on a line of
// the first `placed` line pieces into one.
inline Bitboard Walk::BusySquares(const LinePieces& lines, int piece, unsigned placed,
                                  Bitboard squares) const {
  Bitboard busy = UnionOver(squares, [&](SquareIndex square) {
    return AttacksOf(moves_, piece, square, lines.occupied);
  });
  for (unsigned slot = 0; slot < placed; ++slot) busy |= CutsInto(moves_, lines, slot, squares);
  return busy;
}

// Settles the bishop on each of `bishops` where it may stand. The bishops
// that attack no asked square and stand on no line into one change nothing
// of the asked counts but the square they take, so they are settled
// together.
inline void Walk::PlaceBishops(const LinePieces& lines, Bitboard bishops) {
  bishops &= domain_[kBishopIndex] & ~lines.occupied;
  const Bitboard busy = BusySquares(lines, kBishopIndex, 2, asked_);
  for (const SquareIndex bishop : SquaresOf(bishops & busy))
    Settle(Placed(kBishopSlot, lines, bishop));
  if ((bishops & ~busy) != 0) SettleIdle(lines, kBishopSlot, bishops & ~busy);
}

// Whether the line pieces placed so far can still meet every asked count,
// with the others to come: each of them adds at most one to a square, or
// cuts at most one line into it; a line into a square beside it cannot be
// cut.
inline bool Walk::Hopeful(const LinePieces& lines, unsigned placed, Planes* sums) const {
  assert(placed >= 1 && placed <= kLines);
  Planes reach;
  Planes sure;
  for (unsigned slot = 0; slot < placed; ++slot) {
    const Bitboard attacked = lines.attacks[slot] & asked_;
    Add(reach, attacked);
    Add(sure, attacked & moves_.king[lines.square[slot]]);
  }
  if (sums != nullptr) *sums = reach;
  const auto left = static_cast<unsigned>(kPieceKinds) - placed;
  return ((Below(reach, atLeast_[left]) | Below(atMost_[left], reach) | Below(target_, sure)) &
          asked_) == 0;
}

// Gathers the fits of the line pieces' arrangement into `fits_`; whether
// there are any.
inline bool Walk::GatherFits(const LinePieces& lines) {
  fits_.clear();
  ++work;
  Planes sums;
  if (!Hopeful(lines, kLines, &sums)) return false;
  leapers_.Gather(lines, sums, fits_);
  return !fits_.empty();
}

// Counts the leapers' places that complete the line pieces' arrangement.
inline void Walk::Settle(const LinePieces& lines) {
  if (!GatherFits(lines)) return;
  Arrangements total = 0;
  // cppcheck-suppress useStlAlgorithm
  for (const Fit& fit : fits_) total += Avoiding{}.Pairs(fit.kings, fit.knights);
  if (total == 0) return;
  tally.arrangements += total;
  if (watched_ != 0) {
    bins_.Observe(lines, watched_, watch_);
    if (CountOf(watched_) == 1) {
      bins_.AddFitsOn(fits_, watch_, static_cast<SquareIndex>(FirstOf(watched_)));
    } else {
      for (const Fit& fit : fits_) bins_.AddFit(fit, lines, watch_, watched_, AvoidMap{});
    }
    work += fits_.size();
  }
  if (tallied_) {
    for (const Fit& fit : fits_) TallyPairs(fit.kings, fit.knights);
    for (unsigned slot = 0; slot < kLines; ++slot)
      Entry(tally.onSquare, kPieceOfSlot[slot])[lines.square[slot]] += total;
  }
  if (keep_ != nullptr) KeepPlace(lines.square);
}

inline void Walk::KeepPlace(const std::array<SquareIndex, kLines>& squares) {
  const std::size_t index = PlacementIndex(squares);
  keep_->lineSquares[index / 64] |= std::uint64_t{1} << (index % 64);
}

// The line pieces of `slot` on each of `idle`, which change no asked count,
// together with the other two of `lines`: the leapers' counts summed over
// the piece on each of them (its own attacks left out of `lines`).
inline void Walk::SettleIdle(const LinePieces& lines, unsigned slot, Bitboard idle) {
  if (!GatherFits(lines)) return;
  Arrangements total = 0;
  for (const Fit& fit : fits_) {
    total += Avoiding{idle}.Pairs(fit.kings, fit.knights);
    if (tallied_) TallyAvoiding(fit, idle);
  }
  if (total == 0) return;
  tally.arrangements += total;
  if (keep_ != nullptr) KeepIdle(lines, slot, idle);
  if (tallied_) {
    for (const unsigned other : kOthers[slot])
      Entry(tally.onSquare, kPieceOfSlot[other])[lines.square[other]] += total;
    for (const SquareIndex square : SquaresOf(idle)) {
      const Avoiding alone{BitOf(square)};
      Arrangements placed = 0;
      // cppcheck-suppress useStlAlgorithm
      for (const Fit& fit : fits_) placed += alone.Pairs(fit.kings, fit.knights);
      Entry(tally.onSquare, kPieceOfSlot[slot])[square] += placed;
    }
  }
  if (watched_ != 0) WatchIdle(lines, slot, idle);
}

// Keeps the places with the line piece of `slot` on each of `idle`. Some of
// them may have led to none; keeping them too only costs a look at the next
// answer.
inline void Walk::KeepIdle(const LinePieces& lines, unsigned slot, Bitboard idle) {
  if (slot == kBishopSlot) {
    keep_->lineSquares[PlacementIndex(lines.square) / 64] |= idle;
    return;
  }
  std::array<SquareIndex, kLines> squares = lines.square;
  for (const SquareIndex square : SquaresOf(idle)) {
    squares[slot] = square;
    KeepPlace(squares);
  }
}

// On each watched square the idle pieces that neither attack it nor stand
// on a line into it are summed at once, and each of the others is made
// there alone. A line piece touches few squares, so most of the work is
// done once for all of them.
inline void Walk::WatchIdle(const LinePieces& lines, unsigned slot, Bitboard idle) {
  bins_.Observe(lines, watched_, watch_);
  const auto [first, second] = kOthers[slot];
  Bitboard busyAnywhere = 0;
  Bitboard awayAnywhere = 0;  // the squares with idle pieces to sum there
  for (const SquareIndex square : SquaresOf(watched_)) {
    const auto& cuts = watch_.cuts[square];
    const Bitboard busy = idle & (AttacksOf(moves_, kPieceOfSlot[slot], square, lines.occupied) |
                                  cuts[first] | cuts[second]);
    busyAnywhere |= busy;
    away_[square] = idle & ~busy;
    if (away_[square] != 0) awayAnywhere |= BitOf(square);
  }
  if (awayAnywhere != 0) {
    for (const Fit& fit : fits_)
      bins_.AddFit(fit, lines, watch_, awayAnywhere, AvoidMap{0, &away_});
  }
  work += fits_.size() * (1 + static_cast<std::uint64_t>(CountOf(busyAnywhere)));
  const auto& behind = moves_.behind;
  for (const SquareIndex piece : SquaresOf(busyAnywhere)) {
    const LinePieces with = Placed(slot, lines, piece);
    const Bitboard seen =
        watched_ &
        (with.attacks[slot] | (lines.attacks[first] & behind[lines.square[first]][piece]) |
         (lines.attacks[second] & behind[lines.square[second]][piece]));
    bins_.Observe(with, seen, pieceWatch_);
    // With the piece on one square the leapers avoid, its square is taken
    // out of their sets (a leaper placed on a cut line is never there).
    if (CountOf(seen) == 1) {
      bins_.AddFitsOn(fits_, pieceWatch_, static_cast<SquareIndex>(FirstOf(seen)), BitOf(piece));
      continue;
    }
    for (const Fit& fit : fits_) {
      assert(fit.king != piece && fit.knight != piece);
      const Fit apart{fit.kings & ~BitOf(piece), fit.knights & ~BitOf(piece), fit.king, fit.knight};
      bins_.AddFit(apart, with, pieceWatch_, seen, AvoidMap{});
    }
  }
}

// Every king of `kings` with every other knight of `knights`.
inline void Walk::TallyPairs(Bitboard kings, Bitboard knights) {
  const Arrangements kingCount = Size(kings);
  const Arrangements knightCount = Size(knights);
  for (const SquareIndex square : SquaresOf(kings))
    tally.onSquare[kKingIndex][square] +=
        knightCount - static_cast<Arrangements>(Has(knights, square));
  for (const SquareIndex square : SquaresOf(knights))
    tally.onSquare[kKnightIndex][square] +=
        kingCount - static_cast<Arrangements>(Has(kings, square));
}

namespace {

// One leaper's squares of `own` with the other on any of `others`, summed
// over a line piece on each of `idle`: with the other on any square but its
// own and the line piece's.
inline void TallyOneAvoiding(std::array<Arrangements, kSquareCount>& onSquare, Bitboard own,
                             Bitboard others, Bitboard idle) {
  const Arrangements idleCount = Size(idle);
  const Arrangements otherCount = Size(others);
  const Arrangements idleOthers = Size(idle & others);
  for (const SquareIndex square : SquaresOf(own)) {
    const auto isIdle = static_cast<Arrangements>(Has(idle, square));
    const auto isOther = static_cast<Arrangements>(Has(others, square));
    onSquare[square] +=
        (idleCount - isIdle) * (otherCount - isOther) - (idleOthers - isIdle * isOther);
  }
}

}  // namespace

// The pairs of a fit summed over a bishop on each of `idle`.
inline void Walk::TallyAvoiding(const Fit& fit, Bitboard idle) {
  TallyOneAvoiding(tally.onSquare[kKingIndex], fit.kings, fit.knights, idle);
  TallyOneAvoiding(tally.onSquare[kKnightIndex], fit.knights, fit.kings, idle);
}

}  // namespace sleuth::deduction::walk
