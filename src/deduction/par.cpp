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
#include <limits>
#include <unordered_map>
#include <vector>

#include "deduction/board_deduction.h"

namespace sleuth::deduction {
namespace {

constexpr int kPlacementsToSolve = 4;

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
  return std::popcount(set.low) + std::popcount(set.high);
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

struct SetHash {
  std::size_t operator()(const Set& set) const {
    return std::hash<std::uint64_t>()(set.low * 0x9E3779B97F4A7C15ULL ^ set.high);
  }
};

class MarkedSearch {
 public:
  explicit MarkedSearch(const Knowledge& knowledge) {
    std::array<int, kPieceKinds> squares{};
    unsigned next = 0;
    for (Bitboard left = knowledge.marked; left != 0 && next < kPieceKinds; left &= left - 1)
      squares[next++] = FirstOf(left);
    std::array<int, kPieceKinds> order = {0, 1, 2, 3, 4};
    int index = 0;
    std::array<std::array<Set, kMaxCount + 1>, kSquareCount> byCount{};
    do {
      Arrangement pieces{};
      for (unsigned piece = 0; piece < kPieceKinds; ++piece)
        pieces[piece] = squares[static_cast<unsigned>(order[piece])];
      const std::array<int, kSquareCount> counts = AttackCounts(pieces);
      for (unsigned square = 0; square < kSquareCount; ++square)
        Insert(byCount[square][static_cast<unsigned>(counts[square])], index);
      for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
        const auto at = static_cast<unsigned>(
            std::find(squares.begin(), squares.end(), pieces[piece]) - squares.begin());
        Insert(standing_[piece][at], index);
      }
      if (Fits(knowledge, pieces)) Insert(all_, index);
      ++index;
    } while (std::next_permutation(order.begin(), order.end()));
    for (const auto& parts : byCount) {
      if (std::find(squareParts_.begin(), squareParts_.end(), parts) == squareParts_.end())
        squareParts_.push_back(parts);
    }
  }

  // The questions still to come, summed over the arrangements that fit.
  ExpectedQuestions Solve(int found) {
    const auto fitting = static_cast<std::uint64_t>(SizeOf(all_));
    const auto placements = static_cast<std::uint64_t>(std::max(0, kPlacementsToSolve - found));
    return {placements * fitting + Waste(all_, std::numeric_limits<std::uint64_t>::max()), fitting};
  }

 private:
  // No play wastes less: only one arrangement can be reached by hits alone,
  // and with each further wasted question at most ten times as many more (a
  // miss beside each of the four hits, and the six counts of a square).
  static std::uint64_t Least(const Set& set) {
    const auto size = static_cast<std::uint64_t>(SizeOf(set));
    std::uint64_t least = 0;
    for (std::uint64_t reached = 1, wider = 10; reached < size; reached += wider, wider *= 10)
      least += size - reached;
    return least;
  }

  // The least waste over `set` when it is below `bound`; otherwise some
  // figure of at least `bound` that no play beats.
  std::uint64_t Waste(const Set& set, std::uint64_t bound) {
    const auto size = static_cast<std::uint64_t>(SizeOf(set));
    if (size <= 1) return 0;
    const auto known = memo_.find(set);
    if (known != memo_.end() && (known->second.exact || known->second.waste >= bound))
      return known->second.waste;
    std::uint64_t best = bound;
    bool exact = false;
    const auto consider = [&](std::uint64_t total) {
      if (total < best) {
        best = total;
        exact = true;
      }
    };
    // The questions that split the set, the most promising first, so that a
    // good play is found early and bounds the rest.
    struct Candidate {
      std::uint64_t least;
      int square;  // or -1 - (piece * kPieceKinds + marked square) for a placement
    };
    std::vector<Candidate> candidates;
    for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
      for (unsigned at = 0; at < kPieceKinds; ++at) {
        const Set found = set & standing_[piece][at];
        const Set missed = set & ~standing_[piece][at];
        if (Empty(found) || Empty(missed)) continue;
        candidates.push_back(
            {static_cast<std::uint64_t>(SizeOf(missed)) + Least(found) + Least(missed),
             -1 - static_cast<int>(piece * kPieceKinds + at)});
      }
    }
    for (std::size_t index = 0; index < squareParts_.size(); ++index) {
      std::uint64_t least = size;
      bool splits = true;
      for (const Set& part : squareParts_[index]) {
        const Set inside = set & part;
        splits = splits && inside != set;
        least += Least(inside);
      }
      if (splits) candidates.push_back({least, static_cast<int>(index)});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& one, const Candidate& other) { return one.least < other.least; });
    for (const Candidate& candidate : candidates) {
      if (candidate.least >= best) break;
      if (candidate.square < 0) {
        const auto code = static_cast<unsigned>(-1 - candidate.square);
        const Set& standing = standing_[code / kPieceKinds][code % kPieceKinds];
        const Set found = set & standing;
        const Set missed = set & ~standing;
        const auto lost = static_cast<std::uint64_t>(SizeOf(missed));
        const std::uint64_t first = Waste(found, best - lost - Least(missed));
        if (lost + first + Least(missed) >= best) continue;
        consider(lost + first + Waste(missed, best - lost - first));
        continue;
      }
      const auto& parts = squareParts_[static_cast<unsigned>(candidate.square)];
      std::uint64_t total = size;
      std::uint64_t rest = candidate.least - size;
      for (const Set& part : parts) {
        const Set inside = set & part;
        rest -= Least(inside);
        total += Waste(inside, best - total - rest);
        if (total + rest >= best) break;
      }
      if (total + rest < best) consider(total);
    }
    memo_[set] = {best, exact};
    return best;
  }

  struct Found {
    std::uint64_t waste = 0;
    bool exact = false;  // else only a bound: no play does better
  };

  Set all_;
  std::array<std::array<Set, kPieceKinds>, kPieceKinds> standing_{};  // piece, marked square
  std::vector<std::array<Set, kMaxCount + 1>> squareParts_;
  std::unordered_map<Set, Found, SetHash> memo_;
};

}  // namespace

double ExpectedQuestions::Value() const {
  return arrangements == 0 ? 0 : static_cast<double>(questions) / static_cast<double>(arrangements);
}

ExpectedQuestions MarkedPar(Bitboard occupied) {
  return MarkedPar(MarkedStart(occupied));
}

ExpectedQuestions MarkedPar(const Knowledge& knowledge) {
  MarkedSearch search(knowledge);
  return search.Solve(FoundCount(knowledge));
}

int HiddenPar(const Arrangement& pieces) {
  const std::array<int, kSquareCount> counts = AttackCounts(pieces);
  BoardDeduction board;
  int questions = 0;
  while (FoundCount(board.knowledge()) < kPieceKinds) {
    questions += 1;
    const Tally& tally = board.CurrentTally();
    int certain = kNoSquare;
    int piece = 0;
    for (; piece < kPieceKinds && certain == kNoSquare; ++piece) {
      if (board.knowledge().found[static_cast<unsigned>(piece)] != kNoSquare) continue;
      for (int square = 0; square < kSquareCount; ++square) {
        if (tally.onSquare[static_cast<unsigned>(piece)][static_cast<unsigned>(square)] ==
            tally.arrangements)
          certain = square;
      }
    }
    if (certain != kNoSquare) {
      board.LearnPlacement(piece - 1, certain, true);
      continue;
    }
    const Question best = board.Best().question;
    if (best.kind == QuestionKind::kSquare) {
      board.LearnCount(best.square, counts[static_cast<unsigned>(best.square)]);
    } else {
      board.LearnPlacement(best.piece, best.square,
                           pieces[static_cast<unsigned>(best.piece)] == best.square);
    }
  }
  return questions;
}

}  // namespace sleuth::deduction
