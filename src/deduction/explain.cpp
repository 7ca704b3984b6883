#include "deduction/explain.h"

#include <algorithm>
#include <bitset>
#include <cassert>
#include <numeric>
#include <optional>

namespace sleuth::deduction {
namespace {

std::vector<Clue> Picked(std::span<const Clue> clues, const std::vector<std::size_t>& indices) {
  std::vector<Clue> picked(indices.size());
  std::transform(indices.begin(), indices.end(), picked.begin(),
                 [&](std::size_t index) { return clues[index]; });
  return picked;
}

bool IsZeroOrPlacement(const Clue& clue) {
  return clue.kind != Clue::Kind::kCount || clue.count == 0;
}

// Whether the cited clue is a count as high as the other cited clues let
// that square's count be, by the split of its answers without it.
bool IsFullCount(const Knowledge& start, std::span<const Clue> clues, const Reason& reason,
                 std::size_t at) {
  const Clue& clue = clues[reason.cited[at]];
  if (clue.kind != Clue::Kind::kCount || clue.count == 0) return false;
  std::vector<std::size_t> others = reason.cited;
  others.erase(others.begin() + static_cast<std::ptrdiff_t>(at));
  const AnswerSplit split = SplitBySquare(WithClues(start, Picked(clues, others)), clue.square);
  return std::all_of(split.begin() + clue.count + 1, split.end(),
                     [](Arrangements part) { return part == 0; });
}

void Name(const Knowledge& start, std::span<const Clue> clues, const Conclusion& conclusion,
          Reason& reason) {
  const std::vector<Clue> cited = Picked(clues, reason.cited);
  if (!conclusion.stands && cited.size() == 1 && cited[0].kind == Clue::Kind::kCount &&
      cited[0].count == 0) {
    reason.name = ReasonName::kZero;
    return;
  }
  if (conclusion.stands && !cited.empty() &&
      std::all_of(cited.begin(), cited.end(), IsZeroOrPlacement)) {
    reason.name = ReasonName::kOnlySquareLeft;
    return;
  }
  if (!conclusion.stands) return;
  // A full count is the reason's heart only where it makes the piece reach
  // the square counted, from where it stands.
  Bitboard occupied = BitOf(conclusion.square);
  for (const Clue& clue : cited) {
    // cppcheck-suppress useStlAlgorithm
    if (clue.kind == Clue::Kind::kFound) occupied |= BitOf(clue.square);
  }
  const Bitboard reach = AttacksOf(Moves(), conclusion.piece, conclusion.square, occupied);
  for (std::size_t at = 0; at < reason.cited.size(); ++at) {
    if (Has(reach, clues[reason.cited[at]].square) && IsFullCount(start, clues, reason, at)) {
      reason.name = ReasonName::kFullCount;
      reason.named = reason.cited[at];
      return;
    }
  }
}

// The counts a reason's search for fewer answers may make beyond
// deletion's, so that a reason takes well under a second as WebAssembly.
constexpr int kSearchCounts = 200;

// Beyond this many clues the smallest set is not looked for.
constexpr std::size_t kMostClues = 128;
using ClueSet = std::bitset<kMostClues>;

// The arrangements that disagree with the conclusion and fit the clues
// learnt so far, counted with the walks of the last stage kept.
class Against {
 public:
  Against(const Knowledge& start, const Conclusion& conclusion) : knowledge_(start) {
    // The marks alone rule out every square without one.
    if (start.marksShown && !Has(start.marked, conclusion.square)) {
      none_ = !conclusion.stands;
      if (none_) return;
    }
    const int found = Entry(start.found, conclusion.piece);
    if (found != kNoSquare) {
      none_ = (found == conclusion.square) == conclusion.stands;
      return;
    }
    if (conclusion.stands) {
      LearnPlacement(knowledge_, conclusion.piece, conclusion.square, false);
    } else {
      Admit({Clue::Kind::kFound, conclusion.square, 0, conclusion.piece});
    }
  }

  bool None() const { return none_; }

  // Learns the clue, and whether some arrangement still fits.
  bool Admit(const Clue& clue) {
    if (none_) return false;
    if (Contradicts(clue)) {
      none_ = true;
      return false;
    }
    if (clue.kind == Clue::Kind::kCount) {
      LearnCount(knowledge_, clue.square, clue.count);
    } else {
      LearnPlacement(knowledge_, clue.piece, clue.square, clue.kind == Clue::Kind::kFound);
    }
    return true;
  }

  // Whether some arrangement fits, by an exact count.
  bool Fits(int& counts) {
    if (none_) return false;
    ++counts;
    Walks kept;
    none_ = CountArrangements(knowledge_, walks_.kept ? &walks_ : nullptr, &kept) == 0;
    if (!none_) walks_ = std::move(kept);
    return !none_;
  }

 private:
  // A placement that the pieces found already settle; the count takes a
  // found piece's square as given, so these are read here.
  bool Contradicts(const Clue& clue) const {
    if (clue.kind == Clue::Kind::kCount) return false;
    const int found = Entry(knowledge_.found, clue.piece);
    if (clue.kind == Clue::Kind::kMissed) return found == clue.square;
    if (found != kNoSquare) return found != clue.square;
    const bool taken = std::any_of(knowledge_.found.begin(), knowledge_.found.end(),
                                   [&clue](int square) { return square == clue.square; });
    return taken || Has(Entry(knowledge_.missed, clue.piece), clue.square) ||
           (knowledge_.marksShown && !Has(knowledge_.marked, clue.square));
  }

  Knowledge knowledge_;
  Walks walks_;
  bool none_ = false;
};

// A set of `left` or fewer clues, none of them banned, that meets every set
// of the family, added to `chosen`. It branches on the clues of the
// smallest set not yet met, the newest first, and gives up a branch when
// more sets than it may still choose share no clue.
bool Cover(const std::vector<ClueSet>& family, ClueSet& chosen, ClueSet banned,
           std::size_t left) {
  std::vector<ClueSet> open;
  for (const ClueSet& set : family) {
    if ((set & chosen).any()) continue;
    const ClueSet free = set & ~banned;
    if (free.none()) return false;
    open.push_back(free);
  }
  if (open.empty()) return true;
  if (left == 0) return false;
  std::sort(open.begin(), open.end(),
            [](const ClueSet& one, const ClueSet& other) { return one.count() < other.count(); });
  ClueSet used;
  std::size_t apart = 0;
  for (const ClueSet& set : open) {
    if ((set & used).any()) continue;
    used |= set;
    if (++apart > left) return false;
  }
  for (std::size_t clue = kMostClues; clue-- > 0;) {
    if (!open.front().test(clue)) continue;
    chosen.set(clue);
    if (Cover(family, chosen, banned, left - 1)) return true;
    chosen.reset(clue);
    banned.set(clue);
  }
  return false;
}

// The smallest cover of the family, of at most `most` clues.
std::optional<ClueSet> SmallestCover(const std::vector<ClueSet>& family, std::size_t most) {
  for (std::size_t size = 0; size <= most; ++size) {
    ClueSet chosen;
    if (Cover(family, chosen, ClueSet{}, size)) return chosen;
  }
  return std::nullopt;
}

}  // namespace

SmallestSearch SmallestIn(const Knowledge& start, std::span<const Clue> clues,
                          const Conclusion& conclusion, std::size_t most, int countsAllowed) {
  SmallestSearch search;
  if (clues.size() > kMostClues) return search;
  std::vector<ClueSet> family;
  while (search.counts < countsAllowed) {
    const std::optional<ClueSet> cover = SmallestCover(family, most);
    if (!cover) {
      search.noneSoFew = true;
      return search;
    }
    Against against(start, conclusion);
    for (std::size_t at = 0; at < clues.size(); ++at)
      if (cover->test(at)) against.Admit(clues[at]);
    if (!against.Fits(search.counts)) {
      for (std::size_t at = 0; at < clues.size(); ++at)
        if (cover->test(at)) search.cited.push_back(at);
      return search;
    }
    // The rest, the newest first, each kept while some arrangement against
    // the conclusion still fits: the clues left out are a set every
    // forcing set meets.
    ClueSet broken;
    for (std::size_t at = clues.size(); at-- > 0;) {
      if (cover->test(at)) continue;
      Against tried = against;
      if (tried.Admit(clues[at]) && tried.Fits(search.counts)) {
        against = std::move(tried);
      } else {
        broken.set(at);
      }
    }
    assert(broken.any());
    family.push_back(broken);
  }
  return search;
}

// Each clue in turn, in `order`, is dropped if the rest still force the
// conclusion. What is left is minimal: a clue kept was needed among more
// clues than the end keeps, so it is needed among them too.
std::vector<std::size_t> MinimalIn(const Knowledge& start, std::span<const Clue> clues,
                                   const Conclusion& conclusion,
                                   const std::vector<std::size_t>& order) {
  std::vector<bool> kept(clues.size(), true);
  for (const std::size_t index : order) {
    kept[index] = false;
    std::vector<Clue> rest;
    for (std::size_t at = 0; at < clues.size(); ++at)
      if (kept[at]) rest.push_back(clues[at]);
    if (!Forces(start, rest, conclusion)) kept[index] = true;
  }
  std::vector<std::size_t> cited;
  for (std::size_t at = 0; at < clues.size(); ++at)
    if (kept[at]) cited.push_back(at);
  return cited;
}

Knowledge WithClues(const Knowledge& start, std::span<const Clue> clues) {
  Knowledge knowledge = start;
  for (const Clue& clue : clues) {
    if (clue.kind == Clue::Kind::kCount) {
      LearnCount(knowledge, clue.square, clue.count);
    } else {
      LearnPlacement(knowledge, clue.piece, clue.square, clue.kind == Clue::Kind::kFound);
    }
  }
  return knowledge;
}

bool Forces(const Knowledge& start, std::span<const Clue> clues, const Conclusion& conclusion) {
  Against against(start, conclusion);
  for (const Clue& clue : clues) against.Admit(clue);
  int counts = 0;
  return !against.Fits(counts);
}

Reason Explain(const Knowledge& start, std::span<const Clue> clues, const Conclusion& conclusion) {
  assert(Forces(start, clues, conclusion));
  // The oldest answers are tried without first, so that the latest, which
  // most often settle the piece, are kept: on played boards this cites the
  // fewest of the orders tried (by the answers' bearing on the square, the
  // latest first), and one order is a count an answer.
  std::vector<std::size_t> oldestFirst(clues.size());
  std::iota(oldestFirst.begin(), oldestFirst.end(), std::size_t{0});
  Reason reason;
  reason.cited = MinimalIn(start, clues, conclusion, oldestFirst);
  // Deletion keeps a minimal set, not always the smallest: a smaller one
  // is looked for, as far as a few hundred counts go.
  if (reason.cited.size() > 1) {
    SmallestSearch search =
        SmallestIn(start, clues, conclusion, reason.cited.size() - 1, kSearchCounts);
    if (!search.cited.empty()) reason.cited = std::move(search.cited);
  }
  Name(start, clues, conclusion, reason);
  return reason;
}

}  // namespace sleuth::deduction
