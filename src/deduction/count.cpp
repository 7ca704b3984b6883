// The arrangements are walked piece by piece (king, knight, rook, bishop, then
// the queen by set operations: a queen on y attacks s exactly when a queen on
// s would attack y), on bitboards, with the counts of the asked squares held
// bit-sliced so that one test covers every asked square at once.
//
// Only the squares from which a piece could attack a watched square or stand
// in a line toward one (the zone) are walked one by one. Every other square is
// alike to every piece that may stand there: a piece outside the zone is
// "idle", and the idle pieces' ways to stand on distinct outside squares are
// counted once per set of idle pieces.
#include "deduction/count.h"

#include <algorithm>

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

Planes PlusOne(const Planes& planes) {
  return {~planes.bit0, planes.bit1 ^ planes.bit0, planes.bit2 ^ (planes.bit1 & planes.bit0)};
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

constexpr int kWalked = kWalkedPieces;
constexpr std::array<int, kWalked> kWalkOrder = {kKingIndex, kKnightIndex, kRookIndex,
                                                 kBishopIndex};
constexpr int kLast = kQueenIndex;
constexpr int kAllPieces = (1 << kPieceKinds) - 1;
constexpr int kLastBit = 1 << kLast;
constexpr int kIdleCode = kSquareCount;  // a kept walk's piece outside the zone
constexpr Bitboard kEverySquare = ~Bitboard{0};

enum class Purpose { kCount, kTally, kWatch, kSurvey };

// Up to this many places of the last piece a survey follows each one's attacks.
constexpr int kFewFitting = 8;

// A kept walk's pieces by 7 bits each, the king's in the highest, so that the
// order of a walk is the order of its prefixes.
constexpr int ShiftOf(unsigned index) {
  return 7 * (kWalked - 1 - static_cast<int>(index));
}

std::uint32_t Shortened(std::uint32_t prefix, int depth) {
  if (depth == 0) return 0;
  return prefix & ~((std::uint32_t{1} << ShiftOf(static_cast<unsigned>(depth - 1))) - 1);
}

// Drops the kept walks' last piece, or all of them when only the king is left.
void Shorten(Walks& walks) {
  if (walks.depth <= 1) {
    walks.kept = false;
    walks.prefixes = {};
    return;
  }
  walks.depth -= 1;
  std::transform(walks.prefixes.begin(), walks.prefixes.end(), walks.prefixes.begin(),
                 [depth = walks.depth](std::uint32_t prefix) { return Shortened(prefix, depth); });
  walks.prefixes.erase(std::unique(walks.prefixes.begin(), walks.prefixes.end()),
                       walks.prefixes.end());
}

// Shortened walks may meet on one prefix; each is walked once.
void Deduplicate(Walks& walks) {
  if (!walks.kept || walks.depth == kWalked) return;
  if (!std::is_sorted(walks.prefixes.begin(), walks.prefixes.end()))
    std::sort(walks.prefixes.begin(), walks.prefixes.end());
  walks.prefixes.erase(std::unique(walks.prefixes.begin(), walks.prefixes.end()),
                       walks.prefixes.end());
}

// Squares outside the zone, grouped by which pieces may stand on them.
struct IdleClass {
  int pieces = 0;  // one bit per piece index
  Bitboard squares = 0;
  int size = 0;
};

// The ways to put each piece of `pieces` on its own square of the classes,
// with `sizes` squares left in each.
Arrangements WaysToPlace(const std::vector<IdleClass>& classes, std::vector<int>& sizes,
                         int pieces) {
  if (pieces == 0) return 1;
  const int piece = std::countr_zero(static_cast<unsigned>(pieces));
  Arrangements ways = 0;
  for (std::size_t index = 0; index < classes.size(); ++index) {
    if ((classes[index].pieces & (1 << piece)) == 0 || sizes[index] == 0) continue;
    const auto size = static_cast<Arrangements>(sizes[index]);
    sizes[index] -= 1;
    ways += size * WaysToPlace(classes, sizes, pieces & ~(1 << piece));
    sizes[index] += 1;
  }
  return ways;
}

class Walk {
 public:
  Walk(const Knowledge& knowledge, Purpose purpose, int watch)
      : moves_(Moves()), purpose_(purpose), watch_(watch), constrained_(knowledge.asked) {
    watched_ = constrained_ | (watch == kNoSquare ? 0 : BitOf(watch));
    for (int square = 0; square < kSquareCount; ++square)
      counts_[static_cast<unsigned>(square)] = knowledge.count[static_cast<unsigned>(square)];
    target_ = PlanesOf(counts_, constrained_);
    for (int left = 0; left <= kPieceKinds; ++left) {
      std::array<int, kSquareCount> least{};
      std::array<int, kSquareCount> most{};
      for (unsigned square = 0; square < kSquareCount; ++square) {
        least[square] = counts_[square] > left ? counts_[square] - left : 0;
        most[square] = counts_[square] + left < 7 ? counts_[square] + left : 7;
      }
      atLeast_[static_cast<unsigned>(left)] = PlanesOf(least, constrained_);
      atMost_[static_cast<unsigned>(left)] = PlanesOf(most, constrained_);
    }
    if (purpose == Purpose::kSurvey) {
      zone_ = kEverySquare;
    } else {
      for (Bitboard squares = watched_; squares != 0; squares &= squares - 1) {
        const auto square = static_cast<unsigned>(FirstOf(squares));
        zone_ |= moves_.lines[square] | moves_.knight[square] | BitOf(static_cast<int>(square));
      }
    }
    for (int piece = 0; piece < kPieceKinds; ++piece) {
      const Bitboard domain = DomainOf(knowledge, piece);
      walked_[static_cast<unsigned>(piece)] = domain & zone_;
      for (Bitboard idle = domain & ~zone_; idle != 0; idle &= idle - 1)
        idleMask_[static_cast<unsigned>(FirstOf(idle))] |= 1 << piece;
    }
    GroupIdleSquares();
  }

  void Keep(Walks* keep, std::size_t most) {
    keep_ = keep;
    mostKept_ = most;
    if (keep_ == nullptr) return;
    keep_->prefixes.clear();
    keep_->zone = zone_;
    keep_->depth = kWalked;
    keep_->kept = true;
  }

  // Walks the share `part` of `parts`: every parts-th square of the king (or
  // every parts-th kept walk), so that parts can go side by side.
  void Run(const Walks* from, unsigned part, unsigned parts) {
    if (from == nullptr || !from->kept) {
      for (const int piece : kWalkOrder) {
        choices_[static_cast<unsigned>(piece)] = walked_[static_cast<unsigned>(piece)];
        mayIdle_[static_cast<unsigned>(piece)] = true;
      }
      unsigned task = 0;
      for (Bitboard kings = walked_[kKingIndex]; kings != 0; kings &= kings - 1, ++task) {
        if (task % parts != part) continue;
        choices_[kKingIndex] = BitOf(FirstOf(kings));
        mayIdle_[kKingIndex] = false;
        Step(0, 0, 0);
      }
      if (task % parts == part) {
        choices_[kKingIndex] = 0;
        mayIdle_[kKingIndex] = true;
        Step(0, 0, 0);
      }
      return;
    }
    for (std::size_t next = part; next < from->prefixes.size(); next += parts) {
      const std::uint32_t prefix = from->prefixes[next];
      for (unsigned index = 0; index < kWalked; ++index) {
        const auto piece = static_cast<unsigned>(kWalkOrder[index]);
        if (static_cast<int>(index) >= from->depth) {
          choices_[piece] = walked_[piece];
          mayIdle_[piece] = true;
          continue;
        }
        const auto code = static_cast<int>((prefix >> ShiftOf(index)) & 0x7FU);
        const bool idle = code == kIdleCode;
        choices_[piece] = walked_[piece] & (idle ? ~from->zone : BitOf(code));
        mayIdle_[piece] = idle;
      }
      Step(0, 0, 0);
    }
  }

  // Adds what another part of the same walk found.
  void Absorb(const Walk& other) {
    tally.arrangements += other.tally.arrangements;
    for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
      for (unsigned square = 0; square < kSquareCount; ++square)
        tally.onSquare[piece][square] += other.tally.onSquare[piece][square];
    }
    for (unsigned value = 0; value < split.size(); ++value) split[value] += other.split[value];
    for (unsigned square = 0; square < kSquareCount; ++square) {
      for (unsigned value = 0; value < split.size(); ++value)
        bySquare[square][value] += other.bySquare[square][value];
    }
    for (unsigned idle = 0; idle < walksWithIdle_.size(); ++idle)
      walksWithIdle_[idle] += other.walksWithIdle_[idle];
  }

  void Finish() {
    if (purpose_ == Purpose::kCount || purpose_ == Purpose::kWatch) return;
    for (int idle = 0; idle <= kAllPieces; ++idle) {
      const Arrangements walks = walksWithIdle_[static_cast<unsigned>(idle)];
      if (walks == 0) continue;
      for (int piece = 0; piece < kPieceKinds; ++piece) {
        if ((idle & (1 << piece)) == 0) continue;
        for (std::size_t index = 0; index < classes_.size(); ++index) {
          const IdleClass& group = classes_[index];
          if ((group.pieces & (1 << piece)) == 0) continue;
          std::vector<int> sizes = Sizes();
          sizes[index] -= 1;
          const Arrangements each = walks * WaysToPlace(classes_, sizes, idle & ~(1 << piece));
          for (Bitboard squares = group.squares; squares != 0; squares &= squares - 1)
            tally.onSquare[static_cast<unsigned>(piece)][static_cast<unsigned>(FirstOf(squares))] +=
                each;
        }
      }
    }
    if (purpose_ != Purpose::kSurvey) return;
    for (Bitboard squares = constrained_; squares != 0; squares &= squares - 1) {
      const auto square = static_cast<unsigned>(FirstOf(squares));
      bySquare[square][static_cast<std::size_t>(counts_[square])] = tally.arrangements;
    }
  }

  Tally tally;
  AnswerSplit split{};
  std::array<AnswerSplit, kSquareCount> bySquare{};

 private:
  std::vector<int> Sizes() const {
    std::vector<int> sizes(classes_.size());
    std::transform(classes_.begin(), classes_.end(), sizes.begin(),
                   [](const IdleClass& group) { return group.size; });
    return sizes;
  }

  void GroupIdleSquares() {
    for (int square = 0; square < kSquareCount; ++square) {
      const int pieces = idleMask_[static_cast<unsigned>(square)];
      if (pieces == 0) continue;
      auto group = std::find_if(classes_.begin(), classes_.end(), [pieces](const IdleClass& known) {
        return known.pieces == pieces;
      });
      if (group == classes_.end()) group = classes_.insert(group, IdleClass{pieces, 0, 0});
      group->squares |= BitOf(square);
      group->size += 1;
    }
    for (int idle = 0; idle <= kAllPieces; ++idle) {
      std::vector<int> sizes = Sizes();
      idleWays_[static_cast<unsigned>(idle)] = WaysToPlace(classes_, sizes, idle);
    }
  }

  // Notes what the piece at `depth` attacks from `square` (none when idle):
  // a knight's or a king's attacks stay as they are whatever comes later, so
  // their counts are summed once here.
  void Settle(int depth, int piece, int square, Bitboard occupied) {
    const Bitboard attacks = square == kNoSquare ? 0 : AttacksOf(moves_, piece, square, occupied);
    placedAttacks_[static_cast<unsigned>(piece)] = attacks;
    attacks_[static_cast<unsigned>(piece)] = attacks;
    const auto at = static_cast<unsigned>(depth);
    fixedReach_[at + 1] = fixedReach_[at];
    if (!IsLinePiece(piece)) Add(fixedReach_[at + 1], attacks & constrained_);
  }

  // Whether the pieces walked so far can still meet every asked count, with
  // `left` pieces to come: each of them adds at most one to a square, or cuts
  // at most one line into it; a line's first square cannot be cut. A line
  // piece's attacks are those it had when placed, cut behind each piece
  // placed after it.
  bool Hopeful(int placed, int left) {
    Planes reach = fixedReach_[static_cast<unsigned>(placed)];
    Planes sure = reach;
    for (int index = 0; index < placed; ++index) {
      const int piece = kWalkOrder[static_cast<unsigned>(index)];
      const int square = square_[static_cast<unsigned>(piece)];
      if (square == kNoSquare || !IsLinePiece(piece)) continue;
      const auto& behind = moves_.behind[static_cast<unsigned>(square)];
      Bitboard attacks = placedAttacks_[static_cast<unsigned>(piece)];
      for (int later = index + 1; later < placed; ++later) {
        const int blocker =
            square_[static_cast<unsigned>(kWalkOrder[static_cast<unsigned>(later)])];
        if (blocker != kNoSquare) attacks &= ~behind[static_cast<unsigned>(blocker)];
      }
      attacks_[static_cast<unsigned>(piece)] = attacks;
      const Bitboard asked = attacks & constrained_;
      Add(reach, asked);
      Add(sure, asked & moves_.king[static_cast<unsigned>(square)]);
    }
    const auto at = static_cast<unsigned>(left);
    return ((Below(reach, atLeast_[at]) | Below(atMost_[at], reach) | Below(target_, sure)) &
            constrained_) == 0;
  }

  void Step(int depth, Bitboard occupied, int idle) {
    if (depth == kWalked) {
      PlaceLast(occupied, idle);
      return;
    }
    const int piece = kWalkOrder[static_cast<unsigned>(depth)];
    auto& square = square_[static_cast<unsigned>(piece)];
    const int left = kPieceKinds - depth - 1;
    for (Bitboard squares = choices_[static_cast<unsigned>(piece)] & ~occupied; squares != 0;
         squares &= squares - 1) {
      square = FirstOf(squares);
      const Bitboard now = occupied | BitOf(square);
      Settle(depth, piece, square, now);
      if (Hopeful(depth + 1, left)) Step(depth + 1, now, idle);
    }
    square = kNoSquare;
    const int idleNow = idle | (1 << piece);
    if (!mayIdle_[static_cast<unsigned>(piece)] || idleWays_[static_cast<unsigned>(idleNow)] == 0)
      return;
    Settle(depth, piece, kNoSquare, occupied);
    if (Hopeful(depth + 1, left)) Step(depth + 1, occupied, idleNow);
  }

  // The counts on `counted` once the last piece stands on `last`, where it
  // cuts the lines through it.
  Planes FullCounts(Bitboard occupied, int last, Bitboard counted) const {
    Planes counts;
    for (const int piece : kWalkOrder) {
      const int square = square_[static_cast<unsigned>(piece)];
      if (square == kNoSquare) continue;
      Bitboard attacks = attacks_[static_cast<unsigned>(piece)];
      if (IsLinePiece(piece))
        attacks &= ~moves_.behind[static_cast<unsigned>(square)][static_cast<unsigned>(last)];
      Add(counts, attacks & counted);
    }
    Add(counts, AttacksOf(moves_, kLast, last, occupied) & counted);
    return counts;
  }

  // The squares of `candidates` from which the last piece would attack
  // exactly the asked squares of `wanted`.
  Bitboard AttackingExactly(Bitboard candidates, Bitboard occupied, Bitboard wanted) const {
    if (wanted == 0) {
      for (Bitboard squares = constrained_; squares != 0 && candidates != 0; squares &= squares - 1)
        candidates &= ~AttacksOf(moves_, kLast, FirstOf(squares), occupied);
      return candidates;
    }
    for (Bitboard squares = wanted; squares != 0 && candidates != 0; squares &= squares - 1)
      candidates &= AttacksOf(moves_, kLast, FirstOf(squares), occupied);
    Bitboard fitting = 0;
    for (; candidates != 0; candidates &= candidates - 1) {
      const int square = FirstOf(candidates);
      if ((AttacksOf(moves_, kLast, square, occupied) & constrained_) == wanted)
        fitting |= BitOf(square);
    }
    return fitting;
  }

  // Adds one arrangement's counts on every square not asked.
  void SurveyOne(const Planes& counts) {
    for (Bitboard squares = ~constrained_; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      bySquare[static_cast<unsigned>(square)][ValueAt(counts, square)] += 1;
    }
  }

  // Adds the arrangements with the last piece on each of `fitting`, none of
  // which cuts a line into an asked square, to the splits of the squares not
  // asked. A last piece that cuts a line into a square attacks it itself, so
  // that square keeps the count it had without it. With few such squares it
  // is quicker to follow each one's attacks than to look at every square.
  void SurveyFitting(Bitboard occupied, Bitboard fitting, const Planes& base) {
    if (CountOf(fitting) <= kFewFitting) {
      SurveyFewFitting(occupied, fitting, base);
      return;
    }
    const auto placed = static_cast<Arrangements>(CountOf(fitting));
    for (Bitboard squares = ~constrained_; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      Bitboard cutters = 0;
      for (const int piece : kWalkOrder) {
        if (!IsLinePiece(piece)) continue;
        const int from = square_[static_cast<unsigned>(piece)];
        if (from != kNoSquare && Has(attacks_[static_cast<unsigned>(piece)], square))
          cutters |= moves_.between[static_cast<unsigned>(from)][static_cast<unsigned>(square)];
      }
      const auto hit = static_cast<Arrangements>(
          CountOf(fitting & ~cutters & AttacksOf(moves_, kLast, square, occupied)));
      AnswerSplit& parts = bySquare[static_cast<unsigned>(square)];
      const unsigned value = ValueAt(base, square);
      parts[value + 1] += hit;
      parts[value] += placed - hit;
    }
  }

  void SurveyFewFitting(Bitboard occupied, Bitboard fitting, const Planes& base) {
    const auto placed = static_cast<Arrangements>(CountOf(fitting));
    for (Bitboard squares = ~constrained_; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      bySquare[static_cast<unsigned>(square)][ValueAt(base, square)] += placed;
    }
    for (; fitting != 0; fitting &= fitting - 1) {
      const int last = FirstOf(fitting);
      Bitboard hits = AttacksOf(moves_, kLast, last, occupied) & ~constrained_;
      for (const int piece : kWalkOrder) {
        const int from = square_[static_cast<unsigned>(piece)];
        const Bitboard attacks = attacks_[static_cast<unsigned>(piece)];
        if (IsLinePiece(piece) && from != kNoSquare && Has(attacks, last))
          hits &=
              ~(attacks & moves_.behind[static_cast<unsigned>(from)][static_cast<unsigned>(last)]);
      }
      for (; hits != 0; hits &= hits - 1) {
        AnswerSplit& parts = bySquare[static_cast<unsigned>(FirstOf(hits))];
        const unsigned value = ValueAt(base, FirstOf(hits));
        parts[value + 1] += 1;
        parts[value] -= 1;
      }
    }
  }

  void PlaceLast(Bitboard occupied, int idle) {
    const Bitboard seen = purpose_ == Purpose::kSurvey ? kEverySquare : watched_;
    Planes base;
    Bitboard blocking = 0;  // where the last piece would cut a line to a watched square
    const Bitboard cutWatched = purpose_ == Purpose::kSurvey ? constrained_ : watched_;
    for (const int piece : kWalkOrder) {
      const int square = square_[static_cast<unsigned>(piece)];
      if (square == kNoSquare) continue;
      const Bitboard attacks = attacks_[static_cast<unsigned>(piece)];
      Add(base, attacks & seen);
      if (!IsLinePiece(piece)) continue;
      for (Bitboard reached = attacks & cutWatched; reached != 0; reached &= reached - 1)
        blocking |=
            moves_.between[static_cast<unsigned>(square)][static_cast<unsigned>(FirstOf(reached))];
    }
    const Bitboard free = walked_[kLast] & ~occupied;
    const Bitboard exact = Same(base, target_) & constrained_;
    const Bitboard short1 = Same(PlusOne(base), target_) & constrained_;
    Bitboard fitting = 0;
    bool idleFits = false;
    if ((exact | short1) == constrained_) {
      fitting = AttackingExactly(free & ~blocking, occupied, short1);
      idleFits = short1 == 0;
    }
    const Arrangements walkWays = idleWays_[static_cast<unsigned>(idle)];
    const Arrangements idleWays = idleFits ? idleWays_[static_cast<unsigned>(idle | kLastBit)] : 0;
    Bitboard cutting = 0;
    for (Bitboard squares = free & blocking; squares != 0; squares &= squares - 1) {
      const int square = FirstOf(squares);
      const int last = square;
      const Planes counts = FullCounts(occupied | BitOf(last), last, seen);
      if ((~Same(counts, target_) & constrained_) != 0) continue;
      cutting |= BitOf(square);
      if (purpose_ == Purpose::kWatch) split[ValueAt(counts, watch_)] += walkWays;
      if (purpose_ == Purpose::kSurvey) SurveyOne(counts);
    }
    const Bitboard lasts = fitting | cutting;
    const auto placed = static_cast<Arrangements>(CountOf(lasts));
    const Arrangements total = placed * walkWays + idleWays;
    if (total == 0) return;
    tally.arrangements += total;
    KeepWalk();
    if (purpose_ == Purpose::kWatch) {
      const unsigned value = ValueAt(base, watch_);
      const Bitboard hit = fitting & AttacksOf(moves_, kLast, watch_, occupied);
      split[value + 1] += static_cast<Arrangements>(CountOf(hit)) * walkWays;
      split[value] += static_cast<Arrangements>(CountOf(fitting & ~hit)) * walkWays + idleWays;
    }
    if (purpose_ == Purpose::kSurvey && fitting != 0) SurveyFitting(occupied, fitting, base);
    if (purpose_ == Purpose::kCount || purpose_ == Purpose::kWatch) return;
    for (const int piece : kWalkOrder) {
      const int square = square_[static_cast<unsigned>(piece)];
      if (square != kNoSquare)
        tally.onSquare[static_cast<unsigned>(piece)][static_cast<unsigned>(square)] += total;
    }
    for (Bitboard squares = lasts; squares != 0; squares &= squares - 1)
      tally.onSquare[kLast][static_cast<unsigned>(FirstOf(squares))] += walkWays;
    walksWithIdle_[static_cast<unsigned>(idle)] += placed;
    if (idleWays != 0) walksWithIdle_[static_cast<unsigned>(idle | kLastBit)] += 1;
  }

  void KeepWalk() {
    if (keep_ == nullptr || !keep_->kept) return;
    std::uint32_t prefix = 0;
    for (unsigned index = 0; index < kWalked; ++index) {
      const int square = square_[static_cast<unsigned>(kWalkOrder[index])];
      prefix |= static_cast<std::uint32_t>(square == kNoSquare ? kIdleCode : square)
                << ShiftOf(index);
    }
    std::vector<std::uint32_t>& kept = keep_->prefixes;
    while (keep_->kept) {
      const std::uint32_t shortened = Shortened(prefix, keep_->depth);
      if (!kept.empty() && kept.back() == shortened) return;
      if (kept.size() < mostKept_) {
        kept.push_back(shortened);
        return;
      }
      Shorten(*keep_);
    }
  }

  const MoveTables& moves_;
  Purpose purpose_;
  int watch_;
  Walks* keep_ = nullptr;
  std::size_t mostKept_ = kMaxKeptWalks;
  Bitboard constrained_ = 0;
  Bitboard watched_ = 0;
  std::array<int, kSquareCount> counts_{};
  Planes target_;
  std::array<Planes, kPieceKinds + 1> atLeast_{};
  std::array<Planes, kPieceKinds + 1> atMost_{};
  Bitboard zone_ = 0;
  std::array<Bitboard, kPieceKinds> walked_{};
  std::array<Bitboard, kPieceKinds> choices_{};
  std::array<bool, kPieceKinds> mayIdle_{};
  std::array<int, kSquareCount> idleMask_{};
  std::vector<IdleClass> classes_;
  std::array<Arrangements, kAllPieces + 1> idleWays_{};
  std::array<Arrangements, kAllPieces + 1> walksWithIdle_{};
  std::array<int, kPieceKinds> square_{kNoSquare, kNoSquare, kNoSquare, kNoSquare, kNoSquare};
  // What each walked piece attacks with the pieces walked so far: the last
  // look at the walk's hopes, at the fourth piece, serves the last piece.
  std::array<Bitboard, kPieceKinds> attacks_{};
  // What each walked piece attacked when it was placed.
  std::array<Bitboard, kPieceKinds> placedAttacks_{};
  // The asked counts of the knight and the king among the first pieces.
  std::array<Planes, kWalked + 1> fixedReach_{};
};

// Natively a walk goes in parts side by side, one a core up to eight; the
// WebAssembly build walks in one.
void RunAll(Walk& walk, const Walks* from, Walks* keep) {
  const std::size_t most = keep == nullptr ? 0 : keep->most;
  walk.Keep(keep, most);
#if defined(__EMSCRIPTEN__)
  walk.Run(from, 0, 1);
  if (keep != nullptr) Deduplicate(*keep);
#else
  const unsigned parts = std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
  if (parts == 1) {
    walk.Run(from, 0, 1);
    if (keep != nullptr) Deduplicate(*keep);
    return;
  }
  std::vector<Walk> walks(parts, walk);
  std::vector<Walks> kept(parts);
  std::vector<std::thread> threads;
  threads.reserve(parts);
  for (unsigned part = 0; part < parts; ++part) {
    walks[part].Keep(keep == nullptr ? nullptr : &kept[part],
                     std::max<std::size_t>(most / parts, 1));
    threads.emplace_back([&walks, from, part, parts] { walks[part].Run(from, part, parts); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Walk& done : walks) walk.Absorb(done);
  if (keep == nullptr) return;
  std::size_t total = 0;
  for (const Walks& each : kept) {
    keep->kept = keep->kept && each.kept;
    keep->depth = std::min(keep->depth, each.depth);
    total += each.prefixes.size();
  }
  if (!keep->kept) return;
  keep->prefixes.reserve(total);
  for (const Walks& each : kept) {
    for (const std::uint32_t prefix : each.prefixes)
      keep->prefixes.push_back(Shortened(prefix, keep->depth));
  }
  Deduplicate(*keep);
  while (keep->kept && keep->prefixes.size() > keep->most) Shorten(*keep);
#endif
}

}  // namespace

Arrangements CountArrangements(const Knowledge& knowledge, const Walks* from, Walks* keep) {
  Walk walk(knowledge, Purpose::kCount, kNoSquare);
  RunAll(walk, from, keep);
  return walk.tally.arrangements;
}

Tally TallyArrangements(const Knowledge& knowledge, const Walks* from) {
  Walk walk(knowledge, Purpose::kTally, kNoSquare);
  RunAll(walk, from, nullptr);
  walk.Finish();
  return walk.tally;
}

AnswerSplit SplitBySquare(const Knowledge& knowledge, int square, const Walks* from) {
  if (Has(knowledge.asked, square)) {
    AnswerSplit split{};
    split[static_cast<std::size_t>(knowledge.count[static_cast<std::size_t>(square)])] =
        CountArrangements(knowledge, from);
    return split;
  }
  Walk walk(knowledge, Purpose::kWatch, square);
  RunAll(walk, from, nullptr);
  return walk.split;
}

Survey SurveyArrangements(const Knowledge& knowledge, const Walks* from) {
  Walk walk(knowledge, Purpose::kSurvey, kNoSquare);
  RunAll(walk, from, nullptr);
  walk.Finish();
  return {walk.tally, walk.bySquare};
}

}  // namespace sleuth::deduction
