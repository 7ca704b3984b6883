// The arrangements are walked by their three line pieces (queen, rook, bishop)
// only; the knight and the king are counted, not walked.
//
// Once the line pieces stand, what they attack with one another in the way is
// known, and so is every line along which one of them reaches an asked
// square. A leaper off those lines changes no line piece's attacks, so for
// the leapers off them the counts are a sum: the king's and the knight's
// squares are grouped by the asked squares they attack, and for each group of
// the king the one group of the knight that completes every asked count is
// looked up. The few leapers standing on a line into an asked square, which
// cut it, are placed one by one.
//
// A bishop that attacks no asked square and stands on no line into one
// changes nothing of the asked counts but the square it takes; such bishops
// (most of them while few squares are asked) are settled together, once for
// a queen and a rook, the leapers' counts made to avoid one of their squares.
// On a watched square (a split, a survey) the same holds of the bishops that
// neither attack it nor stand on a line into it; the others are made there
// one by one.
//
// Bitboards throughout, with counts held bit-sliced so that one test covers
// every asked square at once.
#include "deduction/count.h"

#include <algorithm>
#include <atomic>

#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

namespace sleuth::deduction {
namespace {

// Counts 0..7 per square, one bit of the count per mask.
struct Planes {
  Bitboard bit0 = 0;
  Bitboard bit1 = 0;
  Bitboard bit2 = 0;
};

void Add(Planes& planes, Bitboard squares) {
  const Bitboard carry0 = planes.bit0 & squares;
  planes.bit0 ^= squares;
  const Bitboard carry1 = planes.bit1 & carry0;
  planes.bit1 ^= carry0;
  planes.bit2 |= carry1;
}

// The squares where `low` is below `high`.
Bitboard Below(const Planes& low, const Planes& high) {
  const Bitboard same2 = ~(low.bit2 ^ high.bit2);
  const Bitboard same1 = ~(low.bit1 ^ high.bit1);
  return (~low.bit2 & high.bit2) |
         (same2 & ((~low.bit1 & high.bit1) | (same1 & ~low.bit0 & high.bit0)));
}

Bitboard Same(const Planes& one, const Planes& other) {
  return ~((one.bit0 ^ other.bit0) | (one.bit1 ^ other.bit1) | (one.bit2 ^ other.bit2));
}

unsigned ValueAt(const Planes& planes, int square) {
  return static_cast<unsigned>(Has(planes.bit0, square)) +
         2 * static_cast<unsigned>(Has(planes.bit1, square)) +
         4 * static_cast<unsigned>(Has(planes.bit2, square));
}

Planes PlanesOf(const std::array<int, kSquareCount>& values, Bitboard squares) {
  Planes planes;
  for (; squares != 0; squares &= squares - 1) {
    const int square = FirstOf(squares);
    const int value = values[static_cast<unsigned>(square)];
    if ((value & 1) != 0) planes.bit0 |= BitOf(square);
    if ((value & 2) != 0) planes.bit1 |= BitOf(square);
    if ((value & 4) != 0) planes.bit2 |= BitOf(square);
  }
  return planes;
}

Arrangements Size(Bitboard squares) {
  return static_cast<Arrangements>(CountOf(squares));
}

constexpr int kLines = 3;
constexpr std::array<int, kLines> kLineOrder = {kQueenIndex, kRookIndex, kBishopIndex};
constexpr std::size_t kKeptWords = kLinePlacements / 64;
// Up to this many watched squares the rooks that change nothing are worth
// settling together.
constexpr int kFewWatched = 2;

std::size_t PlacementIndex(const std::array<int, kLines>& squares) {
  return (static_cast<std::size_t>(squares[0]) * kSquareCount +
          static_cast<std::size_t>(squares[1])) *
             kSquareCount +
         static_cast<std::size_t>(squares[2]);
}

// The three line pieces where they stand, and what each attacks.
struct LinePieces {
  std::array<int, kLines> square{};
  std::array<Bitboard, kLines> attacks{};
  Bitboard occupied = 0;
};

// The same with one more piece on `square`, which cuts the lines through it.
LinePieces CutBy(const MoveTables& moves, LinePieces lines, int square) {
  for (unsigned index = 0; index < kLines; ++index)
    lines.attacks[index] &=
        ~moves.behind[static_cast<unsigned>(lines.square[index])][static_cast<unsigned>(square)];
  lines.occupied |= BitOf(square);
  return lines;
}

// A leaper's squares by the asked squares it attacks from them: the few
// distinct sets in a small open hash.
class ByAttacked {
 public:
  struct Group {
    Bitboard attacked = 0;
    Bitboard squares = 0;
  };

  ByAttacked() { slots_.fill(-1); }

  void Insert(Bitboard attacked, int square) {
    int& slot = slots_[SlotOf(attacked)];
    if (slot < 0) {
      slot = static_cast<int>(groups_.size());
      groups_.push_back({attacked, 0});
    }
    groups_[static_cast<unsigned>(slot)].squares |= BitOf(square);
  }

  Bitboard Find(Bitboard attacked) const {
    const int slot = slots_[SlotOf(attacked)];
    return slot < 0 ? 0 : groups_[static_cast<unsigned>(slot)].squares;
  }

  const std::vector<Group>& groups() const { return groups_; }

 private:
  static constexpr unsigned kSlots = 256;

  // The slot of `attacked`, or of the empty one where it would go.
  unsigned SlotOf(Bitboard attacked) const {
    auto slot = static_cast<unsigned>((attacked * 0x9E3779B97F4A7C15ULL) >> 56);
    while (slots_[slot] >= 0 && groups_[static_cast<unsigned>(slots_[slot])].attacked != attacked)
      slot = (slot + 1) % kSlots;
    return slot;
  }

  std::array<int, kSlots> slots_{};
  std::vector<Group> groups_;
};

// What the line pieces do to each watched square: how many attack it, and
// the squares between each one and it, where a leaper would cut its line.
struct Watch {
  std::array<unsigned, kSquareCount> count{};
  std::array<std::array<Bitboard, kLines>, kSquareCount> cuts{};
};

// Counts of a watched square while being summed run from -2 (two leapers
// each counted as cutting a line they cut together) to 5; `kZero` is 0.
constexpr unsigned kZero = 2;
constexpr unsigned kBins = kZero + kMaxCount + 1;
using Bins = std::array<Arrangements, kBins>;

// Counts of leapers' places, plain or summed over a bishop on each of a set
// of idle squares, which no leaper can then take.
struct Avoiding {
  Bitboard idle = 0;

  // The places of one leaper on `squares`.
  Arrangements Of(Bitboard squares) const {
    if (idle == 0) return Size(squares);
    return Size(idle) * Size(squares) - Size(idle & squares);
  }
  // The places of two leapers on `one` and `other`, as if on any two
  // squares, the same one included.
  Arrangements Product(Bitboard one, Bitboard other) const {
    if (idle == 0) return Size(one) * Size(other);
    return Size(idle) * Size(one) * Size(other) - Size(idle & one) * Size(other) -
           Size(idle & other) * Size(one) + Size(idle & one & other);
  }
  // Both leapers already placed.
  Arrangements Once() const { return idle == 0 ? 1 : Size(idle); }
  // A king of `kings` and another knight of `knights`.
  Arrangements Pairs(Bitboard kings, Bitboard knights) const {
    return Product(kings, knights) - Of(kings & knights);
  }
};

// The idle squares to avoid on each watched square: one set for all of
// them, or a set a square.
struct AvoidMap {
  Bitboard all = 0;
  const std::array<Bitboard, kSquareCount>* bySquare = nullptr;

  bool None() const { return all == 0 && bySquare == nullptr; }
  Avoiding At(unsigned square) const { return {bySquare == nullptr ? all : (*bySquare)[square]}; }
};

}  // namespace

// The walk of the line pieces' places, and what it found.
class Walk {
 public:
  Walk(const Knowledge& knowledge, Bitboard watched, bool tallied)
      : moves_(Moves()),
        asked_(knowledge.asked),
        watched_(watched & ~knowledge.asked),
        tallied_(tallied) {
    target_ = PlanesOf(knowledge.count, asked_);
    for (unsigned at = 0; at < shortBy_.size(); ++at) {
      const int shortBy = static_cast<int>(at) - 2;
      std::array<int, kSquareCount> sums{};
      for (unsigned square = 0; square < kSquareCount; ++square) {
        sums[square] = knowledge.count[square] - shortBy;
        if (sums[square] >= 0 && sums[square] <= 7 && Has(asked_, static_cast<int>(square)))
          shortByValid_[at] |= BitOf(static_cast<int>(square));
      }
      shortBy_[at] = PlanesOf(sums, shortByValid_[at]);
    }
    for (int left = 0; left <= kPieceKinds; ++left) {
      std::array<int, kSquareCount> least{};
      std::array<int, kSquareCount> most{};
      for (unsigned square = 0; square < kSquareCount; ++square) {
        const int count = knowledge.count[square];
        least[square] = count > left ? count - left : 0;
        most[square] = count + left < 7 ? count + left : 7;
      }
      atLeast_[static_cast<unsigned>(left)] = PlanesOf(least, asked_);
      atMost_[static_cast<unsigned>(left)] = PlanesOf(most, asked_);
    }
    for (int piece = 0; piece < kPieceKinds; ++piece)
      domain_[static_cast<unsigned>(piece)] = DomainOf(knowledge, piece);
    for (Bitboard squares = domain_[kKingIndex]; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      kings_.Insert(moves_.king[static_cast<unsigned>(square)] & asked_, square);
    }
    for (Bitboard squares = domain_[kKnightIndex]; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      knights_.Insert(moves_.knight[static_cast<unsigned>(square)] & asked_, square);
    }
  }

  void Keep(Walks* keep) {
    keep_ = keep;
    if (keep_ == nullptr) return;
    keep_->lineSquares.assign(kKeptWords, 0);
    keep_->kept = true;
  }

  // The queen's squares to walk: where it may stand and, from kept walks,
  // where it led to some arrangement.
  Bitboard Queens(const Walks* from) const {
    Bitboard queens = domain_[kQueenIndex];
    if (from == nullptr || !from->kept) return queens;
    for (Bitboard squares = queens; squares != 0; squares &= squares - 1) {
      const auto queen = static_cast<std::size_t>(FirstOf(squares));
      const auto words = from->lineSquares.begin() + static_cast<std::ptrdiff_t>(queen * kSquareCount);
      if (std::all_of(words, words + kSquareCount, [](std::uint64_t word) { return word == 0; }))
        queens &= ~BitOf(static_cast<int>(queen));
    }
    return queens;
  }

  // Walks the arrangements with the queen on one of `queens`.
  void Run(const Walks* from, Bitboard queens) {
    for (Bitboard squares = queens & domain_[kQueenIndex]; squares != 0; squares &= squares - 1) {
      const int queen = FirstOf(squares);
      if (from != nullptr && from->kept) {
        RunKept(*from, static_cast<unsigned>(queen));
      } else {
        PlaceQueen(queen);
      }
    }
  }

  // A walk of the same kind with nothing found yet, to walk another share.
  Walk Fresh() const {
    Walk fresh = *this;
    fresh.tally = {};
    fresh.bins_ = {};
    return fresh;
  }

  // Adds what another part of the same walk found.
  void Absorb(const Walk& other) {
    tally.arrangements += other.tally.arrangements;
    for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
      for (unsigned square = 0; square < kSquareCount; ++square)
        tally.onSquare[piece][square] += other.tally.onSquare[piece][square];
    }
    for (unsigned square = 0; square < kSquareCount; ++square) {
      for (unsigned bin = 0; bin < kBins; ++bin) bins_[square][bin] += other.bins_[square][bin];
    }
  }

  // The split of every square: a watched one's by its bins, an asked one's
  // all at its count.
  std::array<AnswerSplit, kSquareCount> Splits(const Knowledge& knowledge) const {
    std::array<AnswerSplit, kSquareCount> splits{};
    for (Bitboard squares = watched_; squares != 0; squares &= squares - 1) {
      const auto square = static_cast<unsigned>(FirstOf(squares));
      std::copy(bins_[square].begin() + kZero, bins_[square].end(), splits[square].begin());
    }
    for (Bitboard squares = asked_; squares != 0; squares &= squares - 1) {
      const auto square = static_cast<unsigned>(FirstOf(squares));
      splits[square][static_cast<unsigned>(knowledge.count[square])] = tally.arrangements;
    }
    return splits;
  }

  Tally tally;

 private:
  // Walks on from the kept places of the line pieces with this queen: a
  // word of the kept bits holds the bishops of one queen and rook.
  void RunKept(const Walks& from, unsigned queen) {
    if (!Has(domain_[kQueenIndex], static_cast<int>(queen))) return;
    const LinePieces lines = Placed(0, LinePieces{}, static_cast<int>(queen));
    std::array<Bitboard, kSquareCount> bishopsOf{};
    std::copy_n(from.lineSquares.begin() + static_cast<std::ptrdiff_t>(queen) * kSquareCount,
                kSquareCount, bishopsOf.begin());
    PlaceRooks(lines, bishopsOf);
  }

  // The line pieces with the piece `at` put on `square`.
  LinePieces Placed(unsigned at, LinePieces lines, int square) const {
    lines = CutBy(moves_, lines, square);
    lines.square[at] = square;
    lines.attacks[at] = AttacksOf(moves_, kLineOrder[at], square, lines.occupied);
    return lines;
  }

  // Puts the queen on `square` and walks on.
  void PlaceQueen(int square) {
    const LinePieces queen = Placed(0, LinePieces{}, square);
    if (!Hopeful(queen, 1)) return;
    std::array<Bitboard, kSquareCount> bishopsOf{};
    bishopsOf.fill(~Bitboard{0});
    PlaceRooks(queen, bishopsOf);
  }

  // Puts the rook on each square it may stand on with bishops to walk
  // (`bishopsOf` it). For a count or a split, the rooks that attack no
  // asked or watched square and stand on no line of the queen into one are
  // settled together for each bishop.
  void PlaceRooks(const LinePieces& queen, const std::array<Bitboard, kSquareCount>& bishopsOf) {
    Bitboard rooks = 0;
    for (Bitboard squares = domain_[kRookIndex] & ~queen.occupied; squares != 0;
         squares &= squares - 1) {
      const int square = FirstOf(squares);
      if (bishopsOf[static_cast<unsigned>(square)] != 0) rooks |= BitOf(square);
    }
    Bitboard idle = 0;
    const Bitboard seen = asked_ | watched_;
    if (!tallied_ && CountOf(watched_) <= kFewWatched)
      idle = rooks & ~BusySquares(queen, kRookIndex, 1, seen);
    for (Bitboard squares = rooks & ~idle; squares != 0; squares &= squares - 1) {
      const int rook = FirstOf(squares);
      const LinePieces lines = Placed(1, queen, rook);
      if (Hopeful(lines, 2)) PlaceBishops(lines, bishopsOf[static_cast<unsigned>(rook)]);
    }
    if (idle == 0) return;
    std::array<Bitboard, kSquareCount> rooksOf{};  // the idle rooks with each bishop to walk
    Bitboard bishops = 0;
    for (Bitboard squares = idle; squares != 0; squares &= squares - 1) {
      const int rook = FirstOf(squares);
      const Bitboard with = bishopsOf[static_cast<unsigned>(rook)] & domain_[kBishopIndex] &
                            ~queen.occupied & ~BitOf(rook);
      bishops |= with;
      for (Bitboard each = with; each != 0; each &= each - 1)
        rooksOf[static_cast<unsigned>(FirstOf(each))] |= BitOf(rook);
    }
    for (; bishops != 0; bishops &= bishops - 1) {
      const int bishop = FirstOf(bishops);
      const Bitboard withIt = rooksOf[static_cast<unsigned>(bishop)];
      const LinePieces lines = Placed(2, queen, bishop);
      // A rook on a line of the bishop into an asked square cuts it.
      const Bitboard cutting = withIt & CutsInto(lines, 2, seen);
      for (Bitboard squares = cutting; squares != 0; squares &= squares - 1)
        Settle(Placed(1, lines, FirstOf(squares)), 0);
      if ((withIt & ~cutting) != 0) SettleIdleRooks(lines, withIt & ~cutting);
    }
  }

  // The squares where `piece` would attack one of `squares` (a line piece
  // on y attacks s exactly when one on s would attack y) or stand on a line
  // of the first `placed` line pieces into one.
  Bitboard BusySquares(const LinePieces& lines, int piece, unsigned placed,
                       Bitboard squares) const {
    Bitboard busy = 0;
    for (Bitboard each = squares; each != 0; each &= each - 1)
      busy |= AttacksOf(moves_, piece, FirstOf(each), lines.occupied);
    for (unsigned at = 0; at < placed; ++at) busy |= CutsInto(lines, at, squares);
    return busy;
  }

  // The squares between the line piece `at` and those of `squares` it
  // attacks.
  Bitboard CutsInto(const LinePieces& lines, unsigned at, Bitboard squares) const {
    Bitboard cuts = 0;
    for (Bitboard attacked = lines.attacks[at] & squares; attacked != 0; attacked &= attacked - 1)
      cuts |= moves_.between[static_cast<unsigned>(lines.square[at])]
                            [static_cast<unsigned>(FirstOf(attacked))];
    return cuts;
  }

  // The count with the queen and the bishop of `lines` and a rook on each
  // of `rooks`, none of which changes an asked or watched count.
  void SettleIdleRooks(const LinePieces& lines, Bitboard rooks) {
    if (!GatherFits(lines)) return;
    Arrangements total = 0;
    // cppcheck-suppress useStlAlgorithm
    for (const Fit& fit : fits_) total += Avoiding{rooks}.Pairs(fit.kings, fit.knights);
    if (total == 0) return;
    tally.arrangements += total;
    if (watched_ != 0) {
      Observe(lines, watched_, watch_);
      for (const Fit& fit : fits_) WatchFit(fit, lines, watch_, watched_, AvoidMap{rooks});
    }
    if (keep_ == nullptr) return;
    // As with the bishops settled together, some may have led to none.
    for (Bitboard squares = rooks; squares != 0; squares &= squares - 1)
      KeepPlace({lines.square[0], FirstOf(squares), lines.square[2]});
  }

  // Settles the bishop on each of `bishops` where it may stand. The bishops
  // that attack no asked square and stand on no line into one change
  // nothing of the asked counts but the square they take, so they are
  // settled together.
  void PlaceBishops(const LinePieces& lines, Bitboard bishops) {
    bishops &= domain_[kBishopIndex] & ~lines.occupied;
    const Bitboard busy = BusySquares(lines, kBishopIndex, 2, asked_);
    for (Bitboard squares = bishops & busy; squares != 0; squares &= squares - 1)
      Settle(Placed(2, lines, FirstOf(squares)), 0);
    if ((bishops & ~busy) != 0) Settle(lines, bishops & ~busy);
  }

  // Whether the line pieces placed so far can still meet every asked count,
  // with the others to come: each of them adds at most one to a square, or
  // cuts at most one line into it; a line into a square beside it cannot be
  // cut.
  bool Hopeful(const LinePieces& lines, unsigned placed) const {
    Planes reach;
    Planes sure;
    for (unsigned at = 0; at < placed; ++at) {
      const Bitboard attacked = lines.attacks[at] & asked_;
      Add(reach, attacked);
      Add(sure, attacked & moves_.king[static_cast<unsigned>(lines.square[at])]);
    }
    const auto left = static_cast<unsigned>(kPieceKinds) - placed;
    return ((Below(reach, atLeast_[left]) | Below(atMost_[left], reach) | Below(target_, sure)) &
            asked_) == 0;
  }

  // What the leapers still have to make of each asked square: `by[2 + d]`
  // holds the squares whose count is short by d (d from -2, one too many
  // for each of two cut lines, to 2, one for each leaper's attack).
  struct Residue {
    std::array<Bitboard, 5> by{};
  };

  Residue ResidueOf(const Planes& sums) const {
    Residue residue;
    for (unsigned at = 0; at < residue.by.size(); ++at)
      residue.by[at] = Same(sums, shortBy_[at]) & shortByValid_[at];
    return residue;
  }

  // The squares short by 0 and by 1 once a leaper that cuts the lines into
  // `lost` and attacks `attacked` stands, from those short by -2..2 (index
  // 2 + d) before it: a square rises by one where it loses a line and falls
  // by one where it is attacked.
  struct Shifted {
    Bitboard over = 0;  // short by -1: one line too many still to be cut
    Bitboard none = 0;
    Bitboard one = 0;
  };
  static Shifted Shift(const Residue& before, Bitboard lost, Bitboard attacked) {
    const Bitboard level = ~(lost ^ attacked);
    const Bitboard rise = lost & ~attacked;
    const Bitboard fall = attacked & ~lost;
    const auto& by = before.by;
    return {(by[0] & rise) | (by[1] & level) | (by[2] & fall),
            (by[1] & rise) | (by[2] & level) | (by[3] & fall),
            (by[2] & rise) | (by[3] & level) | (by[4] & fall)};
  }

  // The asked squares whose lines a piece on `square` cuts.
  Bitboard LostBy(const LinePieces& lines, int square) const {
    Bitboard lost = 0;
    for (unsigned at = 0; at < kLines; ++at)
      lost |= lines.attacks[at] &
              moves_.behind[static_cast<unsigned>(lines.square[at])][static_cast<unsigned>(square)];
    return lost & asked_;
  }

  // One way the leapers complete the line pieces' arrangement: a king of
  // `kings` with another knight of `knights`. A leaper on a cut line is
  // placed one by one: its set is its one square, named in `king` or
  // `knight`.
  struct Fit {
    Bitboard kings = 0;
    Bitboard knights = 0;
    int king = kNoSquare;
    int knight = kNoSquare;
  };

  // Counts the leapers' places that complete the line pieces' arrangement;
  // with `idle` bishops, summed over the bishop on each of them (the
  // bishop's own attacks then left out of `lines`).
  void Settle(const LinePieces& lines, Bitboard idle) {
    if (!GatherFits(lines)) return;
    if (idle != 0) {
      SettleIdle(lines, idle);
      return;
    }
    Arrangements total = 0;
    // cppcheck-suppress useStlAlgorithm
    for (const Fit& fit : fits_) total += Avoiding{}.Pairs(fit.kings, fit.knights);
    if (total == 0) return;
    tally.arrangements += total;
    if (watched_ != 0) {
      Observe(lines, watched_, watch_);
      for (const Fit& fit : fits_) WatchFit(fit, lines, watch_, watched_, AvoidMap{});
    }
    if (tallied_) {
      for (const Fit& fit : fits_) TallyPairs(fit.kings, fit.knights);
      for (unsigned at = 0; at < kLines; ++at)
        tally.onSquare[static_cast<unsigned>(kLineOrder[at])]
                      [static_cast<unsigned>(lines.square[at])] += total;
    }
    if (keep_ != nullptr) KeepPlace(lines.square);
  }

  void KeepPlace(const std::array<int, kLines>& squares) {
    const std::size_t index = PlacementIndex(squares);
    keep_->lineSquares[index / 64] |= std::uint64_t{1} << (index % 64);
  }

  // The bishops that change no asked count, together: on each watched
  // square those that neither attack it nor stand on a line into it are
  // summed at once, and each of the others is made there alone. A bishop
  // attacks few squares, so most of the work is done once for all of them.
  void SettleIdle(const LinePieces& lines, Bitboard idle) {
    Arrangements total = 0;
    for (const Fit& fit : fits_) {
      total += Avoiding{idle}.Pairs(fit.kings, fit.knights);
      if (tallied_) TallyAvoiding(fit, idle);
    }
    if (total == 0) return;
    tally.arrangements += total;
    // Some of them may have led to none; keeping them too only costs a look
    // at the next answer.
    if (keep_ != nullptr) keep_->lineSquares[PlacementIndex(lines.square) / 64] |= idle;
    if (tallied_) {
      for (unsigned at = 0; at < 2; ++at)
        tally.onSquare[static_cast<unsigned>(kLineOrder[at])]
                      [static_cast<unsigned>(lines.square[at])] += total;
    }
    Observe(lines, watched_, watch_);
    Bitboard busyAnywhere = 0;
    Bitboard awayAnywhere = 0;  // the squares with idle bishops to sum there
    for (Bitboard squares = watched_; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      const auto& cuts = watch_.cuts[static_cast<unsigned>(square)];
      const Bitboard busy =
          idle & (AttacksOf(moves_, kBishopIndex, square, lines.occupied) | cuts[0] | cuts[1]);
      busyAnywhere |= busy;
      away_[static_cast<unsigned>(square)] = idle & ~busy;
      if (away_[static_cast<unsigned>(square)] != 0) awayAnywhere |= BitOf(square);
    }
    if (awayAnywhere != 0) {
      for (const Fit& fit : fits_) WatchFit(fit, lines, watch_, awayAnywhere, AvoidMap{0, &away_});
    }
    for (Bitboard bishops = tallied_ ? idle : busyAnywhere; bishops != 0; bishops &= bishops - 1) {
      const int bishop = FirstOf(bishops);
      const Avoiding alone{BitOf(bishop)};
      if (tallied_) {
        Arrangements placed = 0;
        // cppcheck-suppress useStlAlgorithm
        for (const Fit& fit : fits_) placed += alone.Pairs(fit.kings, fit.knights);
        tally.onSquare[kBishopIndex][static_cast<unsigned>(bishop)] += placed;
      }
      if (!Has(busyAnywhere, bishop)) continue;
      const LinePieces with = Placed(2, lines, bishop);
      const auto& behind = moves_.behind;
      const Bitboard seen =
          watched_ &
          (with.attacks[2] |
           (lines.attacks[0] &
            behind[static_cast<unsigned>(lines.square[0])][static_cast<unsigned>(bishop)]) |
           (lines.attacks[1] &
            behind[static_cast<unsigned>(lines.square[1])][static_cast<unsigned>(bishop)]));
      Observe(with, seen, bishopWatch_);
      for (const Fit& fit : fits_) WatchFit(fit, with, bishopWatch_, seen, AvoidMap{BitOf(bishop)});
    }
  }

  // Gathers the fits of the line pieces' arrangement into `fits_`: both
  // leapers off the cut lines, then a king on one, then a knight on one.
  // Whether there are any.
  bool GatherFits(const LinePieces& lines) {
    fits_.clear();
    if (!Hopeful(lines, kLines)) return false;
    Bitboard cutting = 0;  // where a leaper would cut a line into an asked square
    Planes sums;
    for (unsigned at = 0; at < kLines; ++at) {
      Add(sums, lines.attacks[at] & asked_);
      cutting |= CutsInto(lines, at, asked_);
    }
    const Residue residue = ResidueOf(sums);
    const Bitboard plain = ~(cutting | lines.occupied);
    GatherPlain(residue, plain);
    const Bitboard kings = cutting & domain_[kKingIndex];
    const Bitboard knights = cutting & domain_[kKnightIndex];
    for (Bitboard squares = kings; squares != 0; squares &= squares - 1)
      GatherCutByKing(lines, residue, FirstOf(squares), plain, knights);
    for (Bitboard squares = knights; squares != 0; squares &= squares - 1)
      GatherCutByKnight(lines, residue, FirstOf(squares), plain);
    return !fits_.empty();
  }

  // Both leapers off the cut lines: the king's groups each with the one
  // group of the knight that makes up every asked count.
  void GatherPlain(const Residue& residue, Bitboard plain) {
    const Bitboard none = residue.by[2];
    const Bitboard one = residue.by[3];
    const Bitboard two = residue.by[4];
    if ((none | one | two) != asked_) return;
    for (const ByAttacked::Group& group : kings_.groups()) {
      if ((group.attacked & none) != 0 || (two & ~group.attacked) != 0) continue;
      const Bitboard kings = group.squares & plain;
      if (kings == 0) continue;
      const Bitboard knights = knights_.Find(two | (one & ~group.attacked)) & plain;
      if (knights == 0 || (kings == knights && CountOf(kings) == 1)) continue;
      fits_.push_back({kings, knights, kNoSquare, kNoSquare});
    }
  }

  // The king on a cut line, the knight off them; then both on cut lines.
  // Where a knight stands on a line into a square it cannot attack that
  // square, so a knight takes one off a square (a line it cuts, not cut by
  // the king already) or adds one (a square it attacks) or does nothing.
  void GatherCutByKing(const LinePieces& lines, const Residue& residue, int king, Bitboard plain,
                       Bitboard knightsCutting) {
    const Shifted left =
        Shift(residue, LostBy(lines, king), moves_.king[static_cast<unsigned>(king)] & asked_);
    if ((left.over | left.none | left.one) != asked_) return;
    const Bitboard knights = knights_.Find(left.one);
    if (knights == 0) return;
    if (left.over == 0 && (knights & plain) != 0)
      fits_.push_back({BitOf(king), knights & plain, king, kNoSquare});
    const Bitboard cutters = knights & knightsCutting & ~BitOf(king);
    if (cutters == 0) return;
    const LinePieces cut = CutBy(moves_, lines, king);
    for (Bitboard squares = cutters; squares != 0; squares &= squares - 1) {
      const int knight = FirstOf(squares);
      if (LostBy(cut, knight) == left.over)
        fits_.push_back({BitOf(king), BitOf(knight), king, knight});
    }
  }

  // The knight on a cut line, the king off them.
  void GatherCutByKnight(const LinePieces& lines, const Residue& residue, int knight,
                         Bitboard plain) {
    const Shifted left = Shift(residue, LostBy(lines, knight),
                               moves_.knight[static_cast<unsigned>(knight)] & asked_);
    if (left.over != 0 || (left.none | left.one) != asked_) return;
    const Bitboard kings = kings_.Find(left.one) & plain;
    if (kings != 0) fits_.push_back({kings, BitOf(knight), kNoSquare, knight});
  }

  // Every king of `kings` with every other knight of `knights`.
  void TallyPairs(Bitboard kings, Bitboard knights) {
    const Arrangements kingCount = Size(kings);
    const Arrangements knightCount = Size(knights);
    for (Bitboard squares = kings; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      tally.onSquare[kKingIndex][static_cast<unsigned>(square)] +=
          knightCount - static_cast<Arrangements>(Has(knights, square));
    }
    for (Bitboard squares = knights; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      tally.onSquare[kKnightIndex][static_cast<unsigned>(square)] +=
          kingCount - static_cast<Arrangements>(Has(kings, square));
    }
  }

  // The same summed over a bishop on each of `idle`: a leaper on one square
  // is with the other on any square but its own and the bishop's.
  void TallyAvoiding(const Fit& fit, Bitboard idle) {
    TallyOneAvoiding(tally.onSquare[kKingIndex], fit.kings, fit.knights, idle);
    TallyOneAvoiding(tally.onSquare[kKnightIndex], fit.knights, fit.kings, idle);
  }

  static void TallyOneAvoiding(std::array<Arrangements, kSquareCount>& onSquare, Bitboard own,
                               Bitboard others, Bitboard idle) {
    const Arrangements idleCount = Size(idle);
    const Arrangements otherCount = Size(others);
    const Arrangements idleOthers = Size(idle & others);
    for (Bitboard squares = own; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      const auto isIdle = static_cast<Arrangements>(Has(idle, square));
      const auto isOther = static_cast<Arrangements>(Has(others, square));
      onSquare[static_cast<unsigned>(square)] +=
          (idleCount - isIdle) * (otherCount - isOther) - (idleOthers - isIdle * isOther);
    }
  }

  // What the line pieces do to `squares`.
  void Observe(const LinePieces& lines, Bitboard squares, Watch& watch) const {
    for (Bitboard each = squares; each != 0; each &= each - 1) {
      const auto square = static_cast<unsigned>(FirstOf(each));
      watch.count[square] = 0;
      watch.cuts[square] = {};
    }
    for (unsigned at = 0; at < kLines; ++at) {
      const auto& between = moves_.between[static_cast<unsigned>(lines.square[at])];
      for (Bitboard each = lines.attacks[at] & squares; each != 0; each &= each - 1) {
        const auto square = static_cast<unsigned>(FirstOf(each));
        watch.count[square] += 1;
        watch.cuts[square][at] = between[square];
      }
    }
  }

  // A fit's counts on `squares`, which `watch` holds for `lines`.
  void WatchFit(const Fit& fit, const LinePieces& lines, const Watch& watch, Bitboard squares,
                const AvoidMap& avoid) {
    if (fit.king != kNoSquare && fit.knight != kNoSquare) {
      WatchBoth(CutBy(moves_, CutBy(moves_, lines, fit.king), fit.knight), fit.king, fit.knight,
                squares, avoid);
    } else if (fit.king != kNoSquare) {
      WatchOneLeaper(lines, watch, kKingIndex, fit.king, fit.knights, squares, avoid);
    } else if (fit.knight != kNoSquare) {
      WatchOneLeaper(lines, watch, kKnightIndex, fit.knight, fit.kings, squares, avoid);
    } else if (avoid.None()) {
      WatchPairs(watch, fit.kings, fit.knights, squares);
    } else {
      WatchPairsAvoiding(watch, fit.kings, fit.knights, squares, avoid);
    }
  }

  // The pairs of a king of `kings` and another knight of `knights`, both off
  // the lines into the asked squares, on each of `squares`. Each leaper
  // adds one where it attacks and takes one off where it cuts a line; a
  // king and a knight on the same line cut it once, and a leaper cannot
  // stand on two squares at once.
  void WatchPairs(const Watch& watch, Bitboard kings, Bitboard knights, Bitboard squares) {
    const Arrangements kingCount = Size(kings);
    const Arrangements knightCount = Size(knights);
    const Bitboard same = kings & knights;
    for (; squares != 0; squares &= squares - 1) {
      const auto square = static_cast<unsigned>(FirstOf(squares));
      const auto& cuts = watch.cuts[square];
      const Bitboard cutting = cuts[0] | cuts[1] | cuts[2];
      const Bitboard kingReach = moves_.king[square];
      const Bitboard knightReach = moves_.knight[square];
      const Arrangements kingUp = Size(kings & kingReach & ~cutting);
      const Arrangements kingDown = Size(kings & cutting & ~kingReach);
      const Arrangements kingLevel = kingCount - kingUp - kingDown;
      const Arrangements knightUp = Size(knights & knightReach);
      const Arrangements knightDown = Size(knights & cutting);
      const Arrangements knightLevel = knightCount - knightUp - knightDown;
      Bins& bins = bins_[square];
      const unsigned zero = kZero + watch.count[square];
      bins[zero - 2] += kingDown * knightDown;
      bins[zero - 1] += kingDown * knightLevel + kingLevel * knightDown;
      bins[zero] += kingLevel * knightLevel + kingUp * knightDown + kingDown * knightUp;
      bins[zero + 1] += kingLevel * knightUp + kingUp * knightLevel;
      bins[zero + 2] += kingUp * knightUp;
      if (same != 0) {
        const Bitboard onLine = same & cutting;
        const Bitboard offLine = same & ~cutting;
        const Arrangements hit = Size(offLine & (kingReach | knightReach));
        bins[zero - 1] -= Size(onLine & kingReach);
        bins[zero - 2] -= Size(onLine & ~kingReach);
        bins[zero + 1] -= hit;
        bins[zero] -= Size(offLine) - hit;
      }
      if (cutting == 0) continue;
      for (const Bitboard cut : cuts) {
        const Bitboard kingsOn = kings & cut;
        const Bitboard knightsOn = knights & cut;
        if (kingsOn == 0 || knightsOn == 0) continue;
        const Bitboard both = kingsOn & knightsOn;
        const Arrangements knightsThere = Size(knightsOn);
        const Arrangements beside =
            Size(kingsOn & kingReach) * knightsThere - Size(both & kingReach);
        const Arrangements apart =
            Size(kingsOn & ~kingReach) * knightsThere - Size(both & ~kingReach);
        bins[zero - 1] -= beside;
        bins[zero] += beside;
        bins[zero - 2] -= apart;
        bins[zero - 1] += apart;
      }
    }
  }

  // The same summed over a bishop on each idle square, which neither leaper
  // can then take.
  void WatchPairsAvoiding(const Watch& watch, Bitboard kings, Bitboard knights, Bitboard squares,
                          const AvoidMap& avoidMap) {
    const Bitboard same = kings & knights;
    for (; squares != 0; squares &= squares - 1) {
      const auto square = static_cast<unsigned>(FirstOf(squares));
      const Avoiding avoid = avoidMap.At(square);
      const auto& cuts = watch.cuts[square];
      const Bitboard cutting = cuts[0] | cuts[1] | cuts[2];
      const Bitboard kingReach = moves_.king[square];
      const Bitboard knightReach = moves_.knight[square];
      const Bitboard kingUp = kings & kingReach & ~cutting;
      const Bitboard kingDown = kings & cutting & ~kingReach;
      const Bitboard kingLevel = kings & ~kingUp & ~kingDown;
      const Bitboard knightUp = knights & knightReach;
      const Bitboard knightDown = knights & cutting;
      const Bitboard knightLevel = knights & ~knightUp & ~knightDown;
      Bins& bins = bins_[square];
      const unsigned zero = kZero + watch.count[square];
      bins[zero - 2] += avoid.Product(kingDown, knightDown);
      bins[zero - 1] += avoid.Product(kingDown, knightLevel) + avoid.Product(kingLevel, knightDown);
      bins[zero] += avoid.Product(kingLevel, knightLevel) + avoid.Product(kingUp, knightDown) +
                    avoid.Product(kingDown, knightUp);
      bins[zero + 1] += avoid.Product(kingLevel, knightUp) + avoid.Product(kingUp, knightLevel);
      bins[zero + 2] += avoid.Product(kingUp, knightUp);
      if (same != 0) {
        const Bitboard onLine = same & cutting;
        const Bitboard offLine = same & ~cutting;
        const Bitboard reach = kingReach | knightReach;
        bins[zero - 1] -= avoid.Of(onLine & kingReach);
        bins[zero - 2] -= avoid.Of(onLine & ~kingReach);
        bins[zero + 1] -= avoid.Of(offLine & reach);
        bins[zero] -= avoid.Of(offLine & ~reach);
      }
      for (const Bitboard cut : cuts) {
        const Bitboard kingsOn = kings & cut;
        const Bitboard knightsOn = knights & cut;
        if (kingsOn == 0 || knightsOn == 0) continue;
        const Bitboard both = kingsOn & knightsOn;
        const Arrangements beside =
            avoid.Product(kingsOn & kingReach, knightsOn) - avoid.Of(both & kingReach);
        const Arrangements apart =
            avoid.Product(kingsOn & ~kingReach, knightsOn) - avoid.Of(both & ~kingReach);
        bins[zero - 1] -= beside;
        bins[zero] += beside;
        bins[zero - 2] -= apart;
        bins[zero - 1] += apart;
      }
    }
  }

  // One leaper placed (`piece` on `square`, which cuts the lines of
  // `lines` through it), the other anywhere of `others` off the lines into
  // the asked squares. Only the squares behind the placed leaper change from
  // what the line pieces alone do, each on the one line through it.
  void WatchOneLeaper(const LinePieces& lines, const Watch& watch, int piece, int square,
                      Bitboard others, Bitboard squares, const AvoidMap& avoidMap) {
    std::array<Bitboard, kLines> lost{};
    for (unsigned at = 0; at < kLines; ++at)
      lost[at] =
          lines.attacks[at] & squares &
          moves_.behind[static_cast<unsigned>(lines.square[at])][static_cast<unsigned>(square)];
    const Bitboard anyLost = lost[0] | lost[1] | lost[2];
    const Bitboard placed = piece == kKingIndex ? moves_.king[static_cast<unsigned>(square)]
                                                : moves_.knight[static_cast<unsigned>(square)];
    for (; squares != 0; squares &= squares - 1) {
      const auto at = static_cast<unsigned>(FirstOf(squares));
      const auto& cuts = watch.cuts[at];
      Bitboard cutting = cuts[0] | cuts[1] | cuts[2];
      unsigned count = watch.count[at];
      if (Has(anyLost, static_cast<int>(at))) {
        const unsigned line = Has(lost[0], static_cast<int>(at))   ? 0
                              : Has(lost[1], static_cast<int>(at)) ? 1
                                                                   : 2;
        cutting &= ~cuts[line];
        count -= 1;
      }
      const Bitboard reach = piece == kKingIndex ? moves_.knight[at] : moves_.king[at];
      const Bitboard up = others & reach & ~cutting;
      const Bitboard down = others & cutting & ~reach;
      Bins& bins = bins_[at];
      const unsigned zero =
          kZero + count + static_cast<unsigned>(Has(placed, static_cast<int>(at)));
      const Avoiding avoid = avoidMap.At(at);
      bins[zero - 1] += avoid.Of(down);
      bins[zero] += avoid.Of(others & ~up & ~down);
      bins[zero + 1] += avoid.Of(up);
    }
  }

  void WatchBoth(const LinePieces& lines, int king, int knight, Bitboard squares,
                 const AvoidMap& avoid) {
    Planes counts;
    for (const Bitboard attacks : lines.attacks) Add(counts, attacks & squares);
    Add(counts, moves_.king[static_cast<unsigned>(king)] & squares);
    Add(counts, moves_.knight[static_cast<unsigned>(knight)] & squares);
    for (; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      bins_[static_cast<unsigned>(square)][kZero + ValueAt(counts, square)] +=
          avoid.At(static_cast<unsigned>(square)).Once();
    }
  }

  const MoveTables& moves_;
  Bitboard asked_ = 0;
  Bitboard watched_ = 0;
  bool tallied_ = false;
  Walks* keep_ = nullptr;
  Planes target_;
  // The line pieces' sums that leave each asked square short by -2..2, and
  // the squares where such a sum can be.
  std::array<Planes, 5> shortBy_{};
  std::array<Bitboard, 5> shortByValid_{};
  std::array<Planes, kPieceKinds + 1> atLeast_{};
  std::array<Planes, kPieceKinds + 1> atMost_{};
  std::array<Bitboard, kPieceKinds> domain_{};
  ByAttacked kings_;
  ByAttacked knights_;
  std::array<Bins, kSquareCount> bins_{};
  std::vector<Fit> fits_;  // of the arrangement of line pieces being settled
  // The line pieces' effect on the watched squares, without the bishop and
  // with it.
  Watch watch_;
  Watch bishopWatch_;
  std::array<Bitboard, kSquareCount> away_{};  // the idle bishops summed on each watched square
};

namespace {

std::atomic<unsigned> mostWalkThreads{8};

// Natively a walk goes in parts side by side, one a core up to eight; the
// WebAssembly build walks in one.
unsigned WalkParts() {
#if defined(__EMSCRIPTEN__)
  return 1;
#else
  return std::clamp(std::thread::hardware_concurrency(), 1U, std::max(mostWalkThreads.load(), 1U));
#endif
}

// Walks the arrangements with the queen on one of `queens`, natively in
// parts side by side, each with every parts-th of them.
void RunQueens(Walk& walk, const Walks* from, Bitboard queens) {
  const unsigned parts = std::min(WalkParts(), static_cast<unsigned>(CountOf(queens)));
  if (parts <= 1) {
    walk.Run(from, queens);
    return;
  }
#if !defined(__EMSCRIPTEN__)
  std::vector<Bitboard> shares(parts, 0);
  unsigned next = 0;
  for (Bitboard squares = queens; squares != 0; squares &= squares - 1)
    shares[next++ % parts] |= BitOf(FirstOf(squares));
  // The parts share the kept bits: each writes the words of its own queens.
  std::vector<Walk> walks(parts, walk.Fresh());
  std::vector<std::thread> threads;
  threads.reserve(parts);
  for (unsigned part = 0; part < parts; ++part)
    threads.emplace_back([&walks, &shares, from, part] { walks[part].Run(from, shares[part]); });
  for (std::thread& thread : threads) thread.join();
  for (const Walk& done : walks) walk.Absorb(done);
#endif
}

void RunAll(Walk& walk, const Walks* from, Walks* keep) {
  walk.Keep(keep);
  RunQueens(walk, from, walk.Queens(from));
}

}  // namespace

void LimitWalkThreads(unsigned most) {
  mostWalkThreads = most;
}

Arrangements CountArrangements(const Knowledge& knowledge, const Walks* from, Walks* keep) {
  Walk walk(knowledge, 0, false);
  RunAll(walk, from, keep);
  return walk.tally.arrangements;
}

Tally TallyArrangements(const Knowledge& knowledge, const Walks* from) {
  Walk walk(knowledge, 0, true);
  RunAll(walk, from, nullptr);
  return walk.tally;
}

AnswerSplit SplitBySquare(const Knowledge& knowledge, int square, const Walks* from) {
  Walk walk(knowledge, BitOf(square), false);
  RunAll(walk, from, nullptr);
  return walk.Splits(knowledge)[static_cast<unsigned>(square)];
}

Survey SurveyArrangements(const Knowledge& knowledge, const Walks* from) {
  Walk walk(knowledge, ~Bitboard{0}, true);
  RunAll(walk, from, nullptr);
  return {walk.tally, walk.Splits(knowledge)};
}

SurveyInShares::SurveyInShares(const Knowledge& knowledge, const Walks& from)
    : knowledge_(knowledge),
      from_(from),
      walk_(std::make_unique<Walk>(knowledge, ~Bitboard{0}, true)),
      left_(walk_->Queens(&from_)) {}

SurveyInShares::SurveyInShares(const SurveyInShares& other)
    : knowledge_(other.knowledge_),
      from_(other.from_),
      walk_(std::make_unique<Walk>(*other.walk_)),
      left_(other.left_) {}

SurveyInShares& SurveyInShares::operator=(const SurveyInShares& other) {
  if (this != &other) *this = SurveyInShares(other);
  return *this;
}

SurveyInShares::SurveyInShares(SurveyInShares&&) noexcept = default;
SurveyInShares& SurveyInShares::operator=(SurveyInShares&&) noexcept = default;
SurveyInShares::~SurveyInShares() = default;

void SurveyInShares::Advance() {
  Bitboard share = 0;
  for (unsigned part = 0; part < WalkParts() && (left_ & ~share) != 0; ++part)
    share |= BitOf(FirstOf(left_ & ~share));
  RunQueens(*walk_, &from_, share);
  left_ &= ~share;
}

void SurveyInShares::Finish() {
  RunQueens(*walk_, &from_, left_);
  left_ = 0;
}

Survey SurveyInShares::Result() const {
  return {walk_->tally, walk_->Splits(knowledge_)};
}

}  // namespace sleuth::deduction
