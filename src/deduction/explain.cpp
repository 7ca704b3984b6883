#include "deduction/explain.h"

#include <algorithm>
#include <cassert>
#include <numeric>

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

}  // namespace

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
  // The marks alone rule out every square without one: the count takes a
  // found piece's square as given, mark or none.
  if (start.marksShown && !Has(start.marked, conclusion.square)) return !conclusion.stands;
  Knowledge against = WithClues(start, clues);
  const auto piece = static_cast<std::size_t>(conclusion.piece);
  if (against.found[piece] != kNoSquare)
    return (against.found[piece] == conclusion.square) == conclusion.stands;
  LearnPlacement(against, conclusion.piece, conclusion.square, !conclusion.stands);
  return CountArrangements(against) == 0;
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
  Name(start, clues, conclusion, reason);
  return reason;
}

}  // namespace sleuth::deduction
