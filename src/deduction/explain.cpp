#include "deduction/explain.h"

#include <algorithm>
#include <bitset>
#include <cassert>
#include <cstdlib>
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

// Beyond this many clues the smallest set is not looked for.
constexpr std::size_t kMostClues = 128;
using ClueSet = std::bitset<kMostClues>;

// The moves of one piece at a time that the search of an arrangement makes
// at most before it gives way to an exact count.
constexpr int kMostMoves = 12;

// The clues an arrangement breaks.
ClueSet Broken(const Arrangement& pieces, std::span<const Clue> clues) {
  const std::array<int, kSquareCount> counts = AttackCounts(pieces);
  ClueSet broken;
  for (std::size_t at = 0; at < clues.size(); ++at) {
    const Clue& clue = clues[at];
    const bool there = Entry(pieces, clue.piece) == clue.square;
    const bool holds = clue.kind == Clue::Kind::kCount   ? Entry(counts, clue.square) == clue.count
                       : clue.kind == Clue::Kind::kFound ? there
                                                         : !there;
    if (!holds) broken.set(at);
  }
  return broken;
}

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
    // Somewhere for a search of an arrangement that fits to start: each
    // piece on the lowest square left to it.
    Arrangement pieces{};
    Bitboard taken = 0;
    for (std::size_t piece = 0; piece < kPieceKinds; ++piece) {
      const Bitboard free = DomainOf(knowledge_, static_cast<int>(piece)) & ~taken;
      if (free == 0) return;
      pieces[piece] = FirstOf(free);
      taken |= BitOf(pieces[piece]);
    }
    witness_ = pieces;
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

  // Whether an arrangement that fits is at hand without a count: one found
  // to fit before still does, or a few moves of a piece make it fit.
  bool FitFound() {
    return !none_ && witness_ && (deduction::Fits(knowledge_, *witness_) || Repair(*witness_));
  }

  // Whether some arrangement fits: one at hand (any such is proof enough),
  // else by an exact count.
  bool Fits(int& counts) {
    if (none_) return false;
    if (FitFound()) return true;
    ++counts;
    Walks kept;
    none_ = CountArrangements(knowledge_, walks_.kept ? &walks_ : nullptr, &kept) == 0;
    if (!none_) walks_ = std::move(kept);
    return !none_;
  }

  // An arrangement to start from, known to fit fewer clues.
  void Suppose(const Arrangement& pieces) { witness_ = pieces; }
  const std::optional<Arrangement>& Witness() const { return witness_; }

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

 public:
  // The arrangement at hand moved a piece at a time, each time the move
  // that breaks the fewest of `clues` while it still fits, as long as some
  // move breaks fewer; the clues it then breaks.
  ClueSet Loosen(std::span<const Clue> clues) {
    assert(witness_ && deduction::Fits(knowledge_, *witness_));
    std::array<Bitboard, kPieceKinds> domains{};
    for (std::size_t piece = 0; piece < kPieceKinds; ++piece)
      domains[piece] = DomainOf(knowledge_, static_cast<int>(piece));
    Arrangement pieces = *witness_;
    ClueSet broken = Broken(pieces, clues);
    for (int move = 0; move < kMostMoves; ++move) {
      Arrangement best = pieces;
      ClueSet fewest = broken;
      for (std::size_t piece = 0; piece < kPieceKinds; ++piece) {
        Arrangement moved = pieces;
        for (const SquareIndex square : SquaresOf(domains[piece])) {
          moved[piece] = static_cast<int>(square);
          const ClueSet breaks = Broken(moved, clues);
          if (breaks.count() < fewest.count() && Misfit(moved, domains) == 0) {
            fewest = breaks;
            best = moved;
          }
        }
      }
      if (fewest == broken) break;
      pieces = best;
      broken = fewest;
    }
    witness_ = pieces;
    return broken;
  }

 private:
  // How far an arrangement is from fitting: a piece off its squares or on
  // another's weighs more than any count, each count by how far it is off.
  int Misfit(const Arrangement& pieces, const std::array<Bitboard, kPieceKinds>& domains) const {
    constexpr int kOffSquares = 100;
    int misfit = 0;
    Bitboard occupied = 0;
    for (std::size_t piece = 0; piece < kPieceKinds; ++piece) {
      const int square = pieces[piece];
      if (!Has(domains[piece], square) || Has(occupied, square)) misfit += kOffSquares;
      occupied |= BitOf(square);
    }
    const std::array<int, kSquareCount> counts = AttackCounts(pieces);
    for (const SquareIndex square : SquaresOf(knowledge_.asked)) {
      // cppcheck-suppress useStlAlgorithm
      misfit += std::abs(counts[square] - knowledge_.count[square]);
    }
    return misfit;
  }

  // Moves one piece at a time, each time the move that brings the
  // arrangement nearest to fitting, while some move brings it nearer;
  // whether it then fits.
  bool Repair(Arrangement pieces) {
    std::array<Bitboard, kPieceKinds> domains{};
    for (std::size_t piece = 0; piece < kPieceKinds; ++piece)
      domains[piece] = DomainOf(knowledge_, static_cast<int>(piece));
    int misfit = Misfit(pieces, domains);
    // Where no move brings it nearer, the least bad move of another piece
    // than the one moved last, so that it leaves the dip it is in.
    std::size_t last = kPieceKinds;
    for (int move = 0; move < kMostMoves && misfit > 0; ++move) {
      Arrangement best = pieces;
      int least = -1;
      std::size_t moved = kPieceKinds;
      for (std::size_t piece = 0; piece < kPieceKinds; ++piece) {
        if (piece == last) continue;
        Arrangement tried = pieces;
        for (const SquareIndex square : SquaresOf(domains[piece])) {
          if (static_cast<int>(square) == pieces[piece]) continue;
          tried[piece] = static_cast<int>(square);
          const int after = Misfit(tried, domains);
          if (least < 0 || after < least) {
            least = after;
            best = tried;
            moved = piece;
          }
        }
      }
      if (least < 0) return false;
      pieces = best;
      misfit = least;
      last = moved;
    }
    if (misfit != 0) return false;
    witness_ = pieces;
    return true;
  }

  Knowledge knowledge_;
  Walks walks_;
  bool none_ = false;
  std::optional<Arrangement> witness_;  // fits the knowledge, when found
};

// A set of `left` or fewer clues, none of them banned, that meets every set
// of the family, added to `chosen`. It branches on the clues of the
// smallest set not yet met, the newest first, and gives up a branch when
// more sets than it may still choose share no clue.
bool Cover(const std::vector<ClueSet>& family, ClueSet& chosen, ClueSet banned, std::size_t left) {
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

// What a reason is sought for.
struct Problem {
  Knowledge start;
  std::vector<Clue> clues;
  Conclusion conclusion;
};

// Each clue in turn, in `order`, is dropped if the rest still force the
// conclusion, a count at a time. What is left is minimal: a clue kept was
// needed among more clues than the end keeps, so it is needed among them
// too.
class Deleting {
 public:
  Deleting(std::size_t clues, std::vector<std::size_t> order)
      : order_(std::move(order)), kept_(clues, true) {}

  bool Done() const { return next_ == order_.size(); }

  void Advance(const Problem& problem) {
    const std::size_t index = order_[next_++];
    kept_[index] = false;
    Against against(problem.start, problem.conclusion);
    for (std::size_t at = 0; at < kept_.size(); ++at)
      if (kept_[at]) against.Admit(problem.clues[at]);
    if (lastFit_) against.Suppose(*lastFit_);
    int counts = 0;
    if (!against.Fits(counts)) return;
    kept_[index] = true;
    if (against.Witness()) lastFit_ = against.Witness();
  }

  std::vector<std::size_t> Kept() const {
    std::vector<std::size_t> cited;
    for (std::size_t at = 0; at < kept_.size(); ++at)
      if (kept_[at]) cited.push_back(at);
    return cited;
  }

 private:
  std::vector<std::size_t> order_;
  std::vector<bool> kept_;
  std::size_t next_ = 0;
  std::optional<Arrangement> lastFit_;  // the last arrangement against it found
};

// The search for the fewest clues, a count at a time: the smallest cover of
// the sets met so far, tried; where it does not force, grown (the newest
// clues first) into a largest set some arrangement against the conclusion
// still fits, whose complement every forcing set meets.
class Searching {
 public:
  Searching(std::size_t most, int countsAllowed) : most_(most), allowed_(countsAllowed) {}

  bool Done() const { return done_; }
  const SmallestSearch& Result() const { return result_; }

  void Advance(const Problem& problem) {
    if (!against_) {
      Try(problem);
      return;
    }
    while (at_ > 0 && cover_.test(at_ - 1)) --at_;
    if (at_ == 0) {
      assert(broken_.any());
      family_.push_back(broken_);
      if (against_->Witness()) Remember(*against_->Witness());
      against_.reset();
      Try(problem);
      return;
    }
    --at_;
    Against tried = *against_;
    if (tried.Admit(problem.clues[at_]) && tried.Fits(result_.counts)) {
      against_ = std::move(tried);
    } else {
      broken_.set(at_);
    }
  }

 private:
  void Try(const Problem& problem) {
    if (problem.clues.size() > kMostClues || result_.counts >= allowed_) {
      done_ = true;
      return;
    }
    const std::optional<ClueSet> cover = SmallestCover(family_, most_);
    if (!cover) {
      result_.noneSoFew = true;
      done_ = true;
      return;
    }
    Against against(problem.start, problem.conclusion);
    for (std::size_t at = 0; at < problem.clues.size(); ++at)
      if (cover->test(at)) against.Admit(problem.clues[at]);
    // Where an arrangement met before leads to one that fits the cover
    // without a count, the clues it breaks (as few as moving its pieces
    // makes them) are another set every forcing set meets.
    for (auto fit = fits_.rbegin(); fit != fits_.rend() && ++tries_ <= kMostTries; ++fit) {
      against.Suppose(*fit);
      if (!against.FitFound()) continue;
      const ClueSet broken = against.Loosen(problem.clues);
      assert(broken.any() && (broken & *cover).none());
      family_.push_back(broken);
      Remember(*against.Witness());
      return;
    }
    if (lastFit_) against.Suppose(*lastFit_);
    if (!against.Fits(result_.counts)) {
      for (std::size_t at = 0; at < problem.clues.size(); ++at)
        if (cover->test(at)) result_.cited.push_back(at);
      done_ = true;
      return;
    }
    cover_ = *cover;
    broken_.reset();
    at_ = problem.clues.size();
    against_ = std::move(against);
  }

  void Remember(const Arrangement& fit) {
    if (fits_.size() == kFitsKept) fits_.erase(fits_.begin());
    fits_.push_back(fit);
    lastFit_ = fit;
  }

  // The arrangements against the conclusion kept to start from, and the
  // starts tried from them in all, so that the search ends.
  static constexpr std::size_t kFitsKept = 8;
  static constexpr int kMostTries = 2000;

  std::size_t most_;
  int allowed_;
  std::vector<ClueSet> family_;
  std::vector<Arrangement> fits_;
  int tries_ = 0;
  ClueSet cover_;
  ClueSet broken_;
  std::optional<Against> against_;      // while a cover is grown
  std::optional<Arrangement> lastFit_;  // the last arrangement against it found
  std::size_t at_ = 0;                  // the clues from here up are tried
  SmallestSearch result_;
  bool done_ = false;
};

// A name that a further exact count must confirm: the cited count it is
// about and, for a blocked line, the cited found piece in the line
// (positions in the reason's cited clues).
struct Candidate {
  ReasonName name = ReasonName::kNone;
  std::size_t count = 0;
  std::size_t blocker = 0;
};

// Whether the found piece stands alone in the line from the square ruled
// out to the counted square, and were the line open, the piece ruled out
// would make that count up for some arrangement that fits every other
// cited answer: an exact split of the count's square with the piece on
// the square ruled out, nothing else in the line, and the count left out.
bool IsBlockedLine(const Knowledge& start, std::span<const Clue> clues, const Reason& reason,
                   const Conclusion& conclusion, const Candidate& candidate) {
  const Clue& count = clues[reason.cited[candidate.count]];
  const Clue& blocker = clues[reason.cited[candidate.blocker]];
  std::vector<std::size_t> others = reason.cited;
  others.erase(others.begin() + static_cast<std::ptrdiff_t>(candidate.count));
  Knowledge knowledge = WithClues(start, Picked(clues, others));
  LearnPlacement(knowledge, conclusion.piece, conclusion.square, true);
  const Bitboard line = Moves().between[static_cast<std::size_t>(conclusion.square)]
                                       [static_cast<std::size_t>(count.square)] &
                        ~BitOf(blocker.square);
  for (int piece = 0; piece < kPieceKinds; ++piece) {
    if (piece == conclusion.piece || piece == blocker.piece) continue;
    for (const SquareIndex square : SquaresOf(line))
      LearnPlacement(knowledge, piece, static_cast<int>(square), false);
  }
  return SplitBySquare(knowledge, count.square)[static_cast<std::size_t>(count.count - 1)] != 0;
}

// The cited found pieces, each with a cited count beyond it on a line of
// the piece ruled out (nothing else cited in the line before the count,
// and no other count behind the found piece, which an open line would
// reach too).
std::vector<Candidate> BlockedLines(std::span<const Clue> clues, const Reason& reason,
                                    const Conclusion& conclusion) {
  const MoveTables& moves = Moves();
  const Bitboard reach = AttacksOf(moves, conclusion.piece, conclusion.square, 0);
  Bitboard found = 0;
  Bitboard counted = 0;
  for (const std::size_t index : reason.cited) {
    const Clue& clue = clues[index];
    if (clue.kind == Clue::Kind::kFound) found |= BitOf(clue.square);
    if (clue.kind == Clue::Kind::kCount) counted |= BitOf(clue.square);
  }
  std::vector<Candidate> candidates;
  for (std::size_t blocker = 0; blocker < reason.cited.size(); ++blocker) {
    const Clue& piece = clues[reason.cited[blocker]];
    if (piece.kind != Clue::Kind::kFound || piece.piece == conclusion.piece) continue;
    const Bitboard behind = moves.behind[static_cast<std::size_t>(conclusion.square)]
                                        [static_cast<std::size_t>(piece.square)];
    for (std::size_t count = 0; count < reason.cited.size(); ++count) {
      const Clue& clue = clues[reason.cited[count]];
      if (clue.kind != Clue::Kind::kCount || clue.count == 0 || !Has(reach, clue.square) ||
          !Has(behind, clue.square))
        continue;
      const Bitboard line = moves.between[static_cast<std::size_t>(conclusion.square)]
                                         [static_cast<std::size_t>(clue.square)];
      if ((line & found) != BitOf(piece.square) || (behind & counted) != BitOf(clue.square))
        continue;
      candidates.push_back({ReasonName::kBlockedLine, count, blocker});
    }
  }
  return candidates;
}

// The reason's name where one of the quick ones applies; else the names
// that might apply, each a walk to confirm: cited counts that might be
// full ones, where the piece made certain reaches the square counted from
// where it stands, and lines that cited found pieces block.
std::vector<Candidate> NameAtOnce(const Problem& problem, Reason& reason) {
  const Conclusion& conclusion = problem.conclusion;
  const std::vector<Clue> cited = Picked(problem.clues, reason.cited);
  if (!conclusion.stands && cited.size() == 1 && cited[0].kind == Clue::Kind::kCount &&
      cited[0].count == 0) {
    reason.name = ReasonName::kZero;
    return {};
  }
  if (conclusion.stands && !cited.empty() &&
      std::all_of(cited.begin(), cited.end(), IsZeroOrPlacement)) {
    reason.name = ReasonName::kOnlySquareLeft;
    return {};
  }
  // Every arrangement against a square ruled out has the piece there, so a
  // line from there is one that can be why; for a piece made certain no
  // arrangement against has it there.
  if (!conclusion.stands) return BlockedLines(problem.clues, reason, conclusion);
  Bitboard occupied = BitOf(conclusion.square);
  for (const Clue& clue : cited) {
    // cppcheck-suppress useStlAlgorithm
    if (clue.kind == Clue::Kind::kFound) occupied |= BitOf(clue.square);
  }
  const Bitboard reach = AttacksOf(Moves(), conclusion.piece, conclusion.square, occupied);
  std::vector<Candidate> candidates;
  for (std::size_t at = 0; at < reason.cited.size(); ++at)
    if (Has(reach, problem.clues[reason.cited[at]].square))
      candidates.push_back({ReasonName::kFullCount, at, 0});
  return candidates;
}

// Whether the exact count confirms the name.
bool Confirmed(const Problem& problem, const Reason& reason, const Candidate& candidate) {
  if (candidate.name == ReasonName::kFullCount)
    return IsFullCount(problem.start, problem.clues, reason, candidate.count);
  return IsBlockedLine(problem.start, problem.clues, reason, problem.conclusion, candidate);
}

std::vector<std::size_t> OldestFirst(std::size_t clues) {
  std::vector<std::size_t> order(clues);
  std::iota(order.begin(), order.end(), std::size_t{0});
  return order;
}

}  // namespace

SmallestSearch SmallestIn(const Knowledge& start, std::span<const Clue> clues,
                          const Conclusion& conclusion, std::size_t most, int countsAllowed) {
  const Problem problem{start, {clues.begin(), clues.end()}, conclusion};
  Searching searching(most, countsAllowed);
  while (!searching.Done()) searching.Advance(problem);
  return searching.Result();
}

std::vector<std::size_t> MinimalIn(const Knowledge& start, std::span<const Clue> clues,
                                   const Conclusion& conclusion,
                                   const std::vector<std::size_t>& order) {
  const Problem problem{start, {clues.begin(), clues.end()}, conclusion};
  Deleting deleting(clues.size(), order);
  while (!deleting.Done()) deleting.Advance(problem);
  return deleting.Kept();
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

// The stages of a reason, each Advance a count or so: whether it is forced
// at all, deletion (the oldest answers tried without first, so that the
// latest, which most often settle the piece, are kept), the search for
// fewer, and the name.
struct Explaining::Work {
  enum class Stage { kForcing, kDeleting, kSearching, kNaming, kDone };
  Work(Problem asked, int counts)
      : problem(std::move(asked)),
        deleting(problem.clues.size(), OldestFirst(problem.clues.size())),
        searchCounts(counts) {}

  Problem problem;
  Stage stage = Stage::kForcing;
  Deleting deleting;
  int searchCounts;
  std::optional<Searching> searching;
  Reason reason;
  std::vector<Candidate> candidates;
  std::size_t nextCandidate = 0;
  std::optional<Reason> result;

  void Name() {
    candidates = NameAtOnce(problem, reason);
    nextCandidate = 0;
    stage = candidates.empty() ? Finish() : Stage::kNaming;
  }

  Stage Finish() {
    result = reason;
    return Stage::kDone;
  }
};

Explaining::Explaining(const Knowledge& start, std::vector<Clue> clues,
                       const Conclusion& conclusion, int searchCounts)
    : work_(std::make_unique<Work>(Problem{start, std::move(clues), conclusion}, searchCounts)) {}

Explaining::Explaining(Explaining&&) noexcept = default;
Explaining& Explaining::operator=(Explaining&&) noexcept = default;
Explaining::~Explaining() = default;

bool Explaining::Done() const {
  return work_->stage == Work::Stage::kDone;
}

const std::optional<Reason>& Explaining::Result() const {
  return work_->result;
}

void Explaining::Advance() {
  Work& work = *work_;
  const Problem& problem = work.problem;
  switch (work.stage) {
    case Work::Stage::kForcing:
      work.stage = Forces(problem.start, problem.clues, problem.conclusion) ? Work::Stage::kDeleting
                                                                            : Work::Stage::kDone;
      if (work.stage == Work::Stage::kDeleting && work.deleting.Done()) work.Name();
      return;
    case Work::Stage::kDeleting:
      work.deleting.Advance(problem);
      if (!work.deleting.Done()) return;
      work.reason.cited = work.deleting.Kept();
      // Deletion keeps a minimal set, not always the smallest.
      if (work.reason.cited.size() <= 1 || work.searchCounts == 0) {
        work.Name();
        return;
      }
      work.searching.emplace(work.reason.cited.size() - 1, work.searchCounts);
      work.stage = Work::Stage::kSearching;
      return;
    case Work::Stage::kSearching:
      work.searching->Advance(problem);
      if (!work.searching->Done()) return;
      if (!work.searching->Result().cited.empty())
        work.reason.cited = work.searching->Result().cited;
      work.Name();
      return;
    case Work::Stage::kNaming: {
      const Candidate& candidate = work.candidates[work.nextCandidate++];
      if (Confirmed(problem, work.reason, candidate)) {
        work.reason.name = candidate.name;
        work.reason.named = work.reason.cited[candidate.count];
        work.reason.blocker = work.reason.cited[candidate.blocker];
        work.stage = work.Finish();
      } else if (work.nextCandidate == work.candidates.size()) {
        work.stage = work.Finish();
      }
      return;
    }
    case Work::Stage::kDone:
      return;
  }
}

Reason Explain(const Knowledge& start, std::span<const Clue> clues, const Conclusion& conclusion,
               int searchCounts) {
  Explaining explaining(start, {clues.begin(), clues.end()}, conclusion, searchCounts);
  while (!explaining.Done()) explaining.Advance();
  assert(explaining.Result().has_value());
  return *explaining.Result();
}

}  // namespace sleuth::deduction
