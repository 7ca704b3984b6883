// With the marks shown every board takes four correct placements, and a
// piece known for sure can be placed at any time without loss; so the best
// play is four questions plus the fewest questions that find nothing (squares
// asked, placements missed) until one arrangement is left. That waste is a
// search over the sets of the 120 arrangements that can still be true, each
// held as a 128-bit mask: W(set) = min over questions of (the arrangements
// for which it is wasted + the W of each answer's part), summed over the set,
// so an integer, and the optimum comes out exact.
#include "deduction/par.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

namespace sleuth::deduction {
namespace {

constexpr int kPlacementsToSolve = 4;
constexpr int kArrangements = 120;
constexpr std::size_t kPlacements = std::size_t{kPieceKinds} * kPieceKinds;

struct Set {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  friend bool operator==(const Set&, const Set&) = default;
};

Set operator&(const Set& one, const Set& other) {
  return {one.low & other.low, one.high & other.high};
}
Set operator~(const Set& set) {
  return {~set.low, ~set.high};
}
int SizeOf(const Set& set) {
  return CountOf(set.low) + CountOf(set.high);
}
bool Empty(const Set& set) {
  return set.low == 0 && set.high == 0;
}
void Insert(Set& set, int index) {
  if (index < 64) {
    set.low |= std::uint64_t{1} << index;
  } else {
    set.high |= std::uint64_t{1} << (index - 64);
  }
}

// What the search has learnt of a set's least waste: exact, or only a
// figure no play beats.
struct Found {
  std::uint64_t waste = 0;
  bool exact = false;
};

// The sets searched, in one flat table probed in line (an empty set, never
// searched, marks a free slot), doubled when half full.
class Memo {
 public:
  Memo() : slots_(std::size_t{1} << 12) {}

  const Found* Find(const Set& set) const {
    for (std::size_t at = SlotOf(set);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.set == set) return &slot.found;
      if (Empty(slot.set)) return nullptr;
    }
  }

  void Store(const Set& set, const Found& found) {
    Slot& slot = Place(set);
    if (Empty(slot.set)) {
      slot.set = set;
      if (++used_ * 2 > slots_.size()) {
        slot.found = found;
        Grow();
        return;
      }
    }
    slot.found = found;
  }

 private:
  struct Slot {
    Set set;
    Found found;
  };

  std::size_t SlotOf(const Set& set) const {
    const std::uint64_t mixed =
        (set.low * 0x9E3779B97F4A7C15ULL) ^ (set.high * 0xC2B2AE3D27D4EB4FULL);
    return static_cast<std::size_t>(mixed ^ (mixed >> 29)) & (slots_.size() - 1);
  }

  Slot& Place(const Set& set) {
    for (std::size_t at = SlotOf(set);; at = (at + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[at];
      if (slot.set == set || Empty(slot.set)) return slot;
    }
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (!Empty(slot.set)) Place(slot.set) = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// A bound on the waste of any play over `size` arrangements where no square
// splits them in more than `counts` parts and no path finds more than `hits`
// pieces (one fewer than the pieces not yet certain, so that there are at
// most (hits + 1)! arrangements): at most reach(w, h) arrangements are
// reached with w wasted questions or fewer,
// reach(w, h) = max(counts * reach(w - 1, h), reach(w, h - 1) + reach(w - 1, h))
// by the question asked first (a square, or a placement found or missed),
// and no more than there are; every other arrangement wastes at least one
// question more.
using LeastBySize = std::array<std::uint64_t, kArrangements + 1>;
using LeastByHits = std::array<LeastBySize, kPieceKinds>;
constexpr std::array<std::uint64_t, kPieceKinds> kMostArrangements{1, 2, 6, 24, 120};
constexpr std::array<LeastByHits, kMaxCount + 2> kLeast = [] {
  std::array<LeastByHits, kMaxCount + 2> least{};
  for (std::size_t counts = 1; counts <= kMaxCount + 1; ++counts) {
    std::array<std::uint64_t, kPieceKinds> reach{1, 1, 1, 1, 1};
    while (reach != kMostArrangements) {
      for (std::size_t hits = 0; hits < kPieceKinds; ++hits) {
        for (auto size = static_cast<std::size_t>(reach[hits]) + 1; size <= kMostArrangements[hits];
             ++size)
          least[counts][hits][size] += size - reach[hits];
      }
      std::array<std::uint64_t, kPieceKinds> wider{};
      for (std::size_t hits = 0; hits < kPieceKinds; ++hits) {
        wider[hits] = counts * reach[hits];
        if (hits > 0) wider[hits] = std::max(wider[hits], wider[hits - 1] + reach[hits]);
        wider[hits] = std::min(wider[hits], kMostArrangements[hits]);
      }
      reach = wider;
    }
  }
  return least;
}();

// The least of those bounds summed over the parts of any split of `size`
// arrangements by a square: the bounds grow ever faster with the size, so
// the parts as many and as even as can be.
constexpr std::array<LeastByHits, kMaxCount + 2> kEven = [] {
  std::array<LeastByHits, kMaxCount + 2> even{};
  for (std::size_t counts = 1; counts <= kMaxCount + 1; ++counts) {
    for (std::size_t hits = 0; hits < kPieceKinds; ++hits) {
      for (std::size_t size = 0; size <= kArrangements; ++size) {
        const std::size_t parts = std::min(counts, std::max<std::size_t>(size, 1));
        const std::size_t each = size / parts;
        const std::size_t larger = size % parts;
        even[counts][hits][size] = (parts - larger) * kLeast[counts][hits][each];
        if (larger != 0) even[counts][hits][size] += larger * kLeast[counts][hits][each + 1];
      }
    }
  }
  return even;
}();

}  // namespace

class MarkedSearch {
 public:
  explicit MarkedSearch(const Knowledge& knowledge) {
    assert(CountOf(knowledge.marked) == kPieceKinds);
    std::array<int, kPieceKinds> squares{};
    unsigned next = 0;
    for (const SquareIndex square : SquaresOf(knowledge.marked)) {
      if (next == kPieceKinds) break;
      squares[next++] = static_cast<int>(square);
    }
    std::array<int, kPieceKinds> order = {0, 1, 2, 3, 4};
    int index = 0;
    std::array<std::array<Set, kMaxCount + 1>, kSquareCount> byCount{};
    do {
      Arrangement pieces{};
      for (unsigned piece = 0; piece < kPieceKinds; ++piece)
        pieces[piece] = Entry(squares, order[piece]);
      const std::array<int, kSquareCount> counts = AttackCounts(pieces);
      for (unsigned square = 0; square < kSquareCount; ++square)
        Insert(Entry(byCount[square], counts[square]), index);
      for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
        const auto at = static_cast<unsigned>(
            std::find(squares.begin(), squares.end(), pieces[piece]) - squares.begin());
        Insert(standing_[piece][at], index);
      }
      if (Fits(knowledge, pieces)) Insert(all_, index);
      ++index;
    } while (std::next_permutation(order.begin(), order.end()));
    // A square whose every part lies within a part of another's is never the
    // better question, on these arrangements or any of them: it is left out,
    // and of squares that split them alike the first is kept.
    for (std::size_t square = 0; square < kSquareCount; ++square) {
      bool kept = true;
      for (std::size_t other = 0; other < kSquareCount && kept; ++other) {
        if (other == square || !Refines(byCount[other], byCount[square])) continue;
        kept = other > square && Refines(byCount[square], byCount[other]);
      }
      if (kept) squareParts_.push_back(byCount[square]);
    }
  }

  // The questions still to come, summed over the arrangements that fit;
  // nothing where the search stopped, once it had finished the search of
  // `most` sets more (none: never). A search stopped keeps what it found of
  // the sets it finished, so that the next goes on where it stopped: each
  // finishes at least one more.
  std::optional<ExpectedQuestions> Solve(
      int found, std::uint64_t most = std::numeric_limits<std::uint64_t>::max()) {
    stopAt_ = stored_ > std::numeric_limits<std::uint64_t>::max() - most
                  ? std::numeric_limits<std::uint64_t>::max()
                  : stored_ + most;
    stopped_ = false;
    const auto fitting = static_cast<std::uint64_t>(SizeOf(all_));
    const auto placements = static_cast<std::uint64_t>(std::max(0, kPlacementsToSolve - found));
    const std::uint64_t waste = Waste(all_, std::numeric_limits<std::uint64_t>::max(), AllLive());
    if (stopped_) return std::nullopt;
    return ExpectedQuestions{placements * fitting + waste, fitting};
  }

 private:
  // What the search knows of a set's shape at a node: its parts under any
  // question asked later are no finer.
  struct Shape {
    unsigned counts = 1;
    unsigned hits = 0;
    std::uint64_t Least(std::uint64_t size) const {
      return kLeast[counts][hits][static_cast<std::size_t>(size)];
    }
    std::uint64_t Least(const Set& set) const {
      return Least(static_cast<std::uint64_t>(SizeOf(set)));
    }
    std::uint64_t LeastFound(std::uint64_t size) const {
      return kLeast[counts][hits - 1][static_cast<std::size_t>(size)];
    }
  };

  // The questions that may still split a set and its parts: a question that
  // leaves a set whole leaves each part of it whole.
  struct Live {
    std::uint32_t placements = 0;  // by piece * kPieceKinds + marked square
    std::array<std::uint8_t, kSquareCount> squares{};
    unsigned squareCount = 0;
  };

  // Whether each part of `finer` on the arrangements that fit lies within a
  // part of `coarser`.
  bool Refines(const std::array<Set, kMaxCount + 1>& finer,
               const std::array<Set, kMaxCount + 1>& coarser) const {
    return std::all_of(finer.begin(), finer.end(), [&](const Set& part) {
      const Set inside = all_ & part;
      return std::any_of(coarser.begin(), coarser.end(),
                         [&](const Set& other) { return Empty(inside & ~other); });
    });
  }

  Live AllLive() const {
    Live live;
    live.placements = (std::uint32_t{1} << kPlacements) - 1;
    for (std::size_t index = 0; index < squareParts_.size(); ++index)
      live.squares[live.squareCount++] = static_cast<std::uint8_t>(index);
    return live;
  }

  // A question worth trying on a set: the least it could waste, by the
  // bounds, and which it is.
  static constexpr int kEverySquare = kSquareCount;
  struct Candidate {
    std::uint64_t least = 0;
    // A square's entry in squareParts_, or -1 - (piece * kPieceKinds +
    // marked square) for a placement, or kEverySquare for all the squares
    // at once.
    int question = 0;
  };

  // A set as it is searched: the questions that split it and what they
  // leave, the candidates still to try, and the least of the figures that
  // no play beats for the questions passed over or tried in vain.
  struct Node {
    Set set;
    std::uint64_t size = 0;
    Live next;
    Shape shape;
    std::array<unsigned, kPlacements> foundSizes{};
    std::array<Candidate, kPlacements + 1 + kSquareCount> candidates{};
    std::size_t listed = 0;
    std::uint64_t floor = std::numeric_limits<std::uint64_t>::max();

    void Offer(std::uint64_t least, int question, std::uint64_t bound) {
      if (least < bound) {
        candidates[listed++] = {least, question};
      } else {
        floor = std::min(floor, least);
      }
    }
  };

  // The least waste over `set` when it is below `bound`; otherwise some
  // figure of at least `bound` that no play beats. `live` holds every
  // question that splits `set`.
  std::uint64_t Waste(const Set& set, std::uint64_t bound, const Live& live) {
    const auto size = static_cast<std::uint64_t>(SizeOf(set));
    if (size <= 3) return SmallWaste(set, size);
    const Found* known = memo_.Find(set);
    if (known != nullptr && (known->exact || known->waste >= bound)) return known->waste;
    // Stopped, a search leaves its figures unstored: only whole ones are.
    if (stopped_ || stored_ >= stopAt_) {
      stopped_ = true;
      return bound;
    }
    Node node = Open(set, size, live);
    OfferFirst(node, bound);
    std::uint64_t best = bound;
    bool exact = false;
    for (std::size_t pick = 0; pick < node.listed; ++pick) {
      const Candidate tried = TakeLeast(node, pick);
      if (tried.least >= best) {
        node.floor = std::min(node.floor, tried.least);
        break;
      }
      if (tried.question == kEverySquare) {
        OfferSquares(node, best);
        continue;
      }
      const std::uint64_t total =
          tried.question < 0 ? TryPlacement(node, tried, best) : TrySquare(node, tried, best);
      if (total < best) {
        best = total;
        exact = true;
      } else {
        node.floor = std::min(node.floor, total);
      }
    }
    if (stopped_) return bound;
    if (!exact && node.floor != std::numeric_limits<std::uint64_t>::max())
      best = std::max(best, node.floor);
    memo_.Store(set, {best, exact});
    ++stored_;
    return best;
  }

  // One placement tells two arrangements apart. Of three, a placement found
  // in two wastes one question and one more for the two; any other first
  // question wastes three at least, and a square or a placement found in
  // one of them only needs no more.
  std::uint64_t SmallWaste(const Set& set, std::uint64_t size) const {
    assert(size <= 3);
    if (size <= 1) return 0;
    if (size == 2) return 1;
    const bool inTwo = std::any_of(standing_.begin(), standing_.end(), [&](const auto& piece) {
      return std::any_of(piece.begin(), piece.end(),
                         [&](const Set& standing) { return SizeOf(set & standing) == 2; });
    });
    return inTwo ? 2 : 3;
  }

  // The questions of `live` that still split `set`, and the set's shape.
  Node Open(const Set& set, std::uint64_t size, const Live& live) const {
    Node node;
    node.set = set;
    node.size = size;
    // A piece is not yet certain where a placement of it splits the set.
    unsigned uncertain = 0;
    for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
      for (unsigned at = 0; at < kPieceKinds; ++at) {
        const unsigned code = piece * kPieceKinds + at;
        if ((live.placements >> code & 1U) == 0) continue;
        const auto inside = static_cast<unsigned>(SizeOf(set & standing_[piece][at]));
        if (inside == 0 || inside == size) continue;
        node.next.placements |= std::uint32_t{1} << code;
        node.foundSizes[code] = inside;
        uncertain |= 1U << piece;
      }
    }
    node.shape.hits = static_cast<unsigned>(std::popcount(uncertain)) - 1;
    // Which squares still split the set, and in how many parts at most.
    for (unsigned entry = 0; entry < live.squareCount; ++entry) {
      const unsigned index = live.squares[entry];
      const auto parts = static_cast<unsigned>(
          std::count_if(squareParts_[index].begin(), squareParts_[index].end(),
                        [&](const Set& part) { return !Empty(set & part); }));
      if (parts < 2) continue;
      node.next.squares[node.next.squareCount++] = static_cast<std::uint8_t>(index);
      node.shape.counts = std::max(node.shape.counts, parts);
    }
    return node;
  }

  // Every placement that splits the set, and the squares standing for now
  // as one candidate with the least any of them could need: parts as even
  // as can be. Their own figures are counted only when that candidate comes
  // up.
  static void OfferFirst(Node& node, std::uint64_t bound) {
    for (std::uint32_t kept = node.next.placements; kept != 0;) {
      const unsigned code = PopLowest(kept);
      const unsigned found = node.foundSizes[code];
      node.Offer(
          node.size - found + node.shape.LeastFound(found) + node.shape.Least(node.size - found),
          -1 - static_cast<int>(code), bound);
    }
    if (node.next.squareCount != 0)
      node.Offer(node.size +
                     kEven[node.shape.counts][node.shape.hits][static_cast<std::size_t>(node.size)],
                 kEverySquare, bound);
  }

  // The squares' own candidates, in place of the one standing for them.
  void OfferSquares(Node& node, std::uint64_t best) const {
    for (unsigned entry = 0; entry < node.next.squareCount; ++entry) {
      const auto& split = squareParts_[node.next.squares[entry]];
      const std::uint64_t least = std::accumulate(split.begin(), split.end(), node.size,
                                                  [&](std::uint64_t sum, const Set& part) {
                                                    return sum + node.shape.Least(node.set & part);
                                                  });
      node.Offer(least, node.next.squares[entry], best);
    }
  }

  // The candidate with the least figure of those from `pick` on, moved to
  // `pick`: few are ever tried, so each next one is picked, no sort.
  static Candidate TakeLeast(Node& node, std::size_t pick) {
    auto* const first = node.candidates.begin() + static_cast<std::ptrdiff_t>(pick);
    auto* const least = std::min_element(
        first, node.candidates.begin() + static_cast<std::ptrdiff_t>(node.listed),
        [](const Candidate& one, const Candidate& other) { return one.least < other.least; });
    std::iter_swap(least, first);
    return *first;
  }

  // The waste of a placement first: its smaller side first, as the
  // smallest part of a square's below.
  std::uint64_t TryPlacement(const Node& node, const Candidate& tried, std::uint64_t best) {
    const auto code = static_cast<unsigned>(-1 - tried.question);
    const Set& standing = standing_[code / kPieceKinds][code % kPieceKinds];
    const Set found = node.set & standing;
    const Set missed = node.set & ~standing;
    const auto lost = static_cast<std::uint64_t>(SizeOf(missed));
    const bool foundFirst = SizeOf(found) <= static_cast<int>(lost);
    const std::uint64_t rest =
        foundFirst ? node.shape.Least(missed)
                   : node.shape.LeastFound(static_cast<std::uint64_t>(SizeOf(found)));
    std::uint64_t total = lost + Waste(foundFirst ? found : missed, best - lost - rest, node.next);
    total +=
        total + rest < best ? Waste(foundFirst ? missed : found, best - total, node.next) : rest;
    return total;
  }

  // The waste of a square first: the smallest part first, as its search is
  // quick and, passing the bound, spares the larger ones.
  std::uint64_t TrySquare(const Node& node, const Candidate& tried, std::uint64_t best) {
    std::array<Set, kMaxCount + 1> parts = squareParts_[static_cast<std::size_t>(tried.question)];
    std::transform(parts.begin(), parts.end(), parts.begin(),
                   [&](const Set& part) { return node.set & part; });
    std::sort(parts.begin(), parts.end(),
              [](const Set& one, const Set& other) { return SizeOf(one) < SizeOf(other); });
    std::uint64_t total = node.size;
    std::uint64_t rest = tried.least - node.size;
    for (const Set& inside : parts) {
      rest -= node.shape.Least(inside);
      total += Waste(inside, best - total - rest, node.next);
      if (total + rest >= best) break;
    }
    return total + rest;
  }

  Set all_;
  std::array<std::array<Set, kPieceKinds>, kPieceKinds> standing_{};  // piece, marked square
  std::vector<std::array<Set, kMaxCount + 1>> squareParts_;
  Memo memo_;
  std::uint64_t stored_ = 0;  // the sets whose search is finished
  std::uint64_t stopAt_ = std::numeric_limits<std::uint64_t>::max();
  bool stopped_ = false;
};

double ExpectedQuestions::Value() const {
  return arrangements == 0 ? 0 : static_cast<double>(questions) / static_cast<double>(arrangements);
}

ExpectedQuestions MarkedPar(Bitboard occupied) {
  return MarkedPar(MarkedStart(occupied));
}

ExpectedQuestions MarkedPar(const Knowledge& knowledge) {
  MarkedSearch search(knowledge);
  return *search.Solve(FoundCount(knowledge));
}

MarkedParInShares::MarkedParInShares(Bitboard occupied, std::uint64_t shareWork)
    : knowledge_(MarkedStart(occupied)),
      search_(std::make_unique<MarkedSearch>(knowledge_)),
      shareWork_(shareWork) {}

MarkedParInShares::MarkedParInShares(MarkedParInShares&&) noexcept = default;
MarkedParInShares& MarkedParInShares::operator=(MarkedParInShares&&) noexcept = default;
MarkedParInShares::~MarkedParInShares() = default;

void MarkedParInShares::Advance() {
  if (result_) return;
  result_ = search_->Solve(FoundCount(knowledge_), shareWork_);
  if (result_) search_.reset();
}

void MarkedParInShares::Finish() {
  if (!result_) result_ = search_->Solve(FoundCount(knowledge_));
  search_.reset();
}

}  // namespace sleuth::deduction
