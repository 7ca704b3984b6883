// The reason behind a conclusion about a piece: which of the player's
// answers force it. A set of answers is a reason when every arrangement
// that fits them agrees with the conclusion, by an exact count; it is
// minimal when dropping any one of its answers lets some arrangement
// disagree. Where the shape of the reason is a common one, and a further
// exact count confirms it, it carries a name.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "deduction/count.h"
#include "deduction/knowledge.h"

namespace sleuth::deduction {

// One answer the board gave: a square's count, or a placement that found
// the piece or missed it.
struct Clue {
  enum class Kind { kCount, kFound, kMissed };
  Kind kind = Kind::kCount;
  int square = 0;
  int count = 0;  // read for a count
  int piece = 0;  // read for a placement
};

// That a piece stands on a square (`stands`), or cannot stand there.
struct Conclusion {
  int piece = 0;
  int square = 0;
  bool stands = true;
};

// The common reasons, each named where it applies.
enum class ReasonName {
  kNone,
  // A count of 0 alone: no piece attacks that square, so a piece cannot
  // stand where it would attack it whatever else stands on the board.
  kZero,
  // Zeros and placements alone leave the piece one square.
  kOnlySquareLeft,
  // A count as high as the other cited answers let that square's count be:
  // every piece able to reach it must, the piece made certain among them.
  kFullCount,
  // A cited found piece stands on the line between the square ruled out
  // and a cited count: were the line open, the piece there would make that
  // count up for some arrangement that fits every other cited answer.
  kBlockedLine,
};

struct Reason {
  std::vector<std::size_t> cited;  // indices into the clues, in their order
  ReasonName name = ReasonName::kNone;
  std::size_t named = 0;    // the cited clue the name is about (a count)
  std::size_t blocker = 0;  // for a blocked line, the cited found piece in it
};

// The knowledge of the start with the clues learnt in order.
Knowledge WithClues(const Knowledge& start, std::span<const Clue> clues);

// Whether the start and the clues leave no arrangement against the
// conclusion.
bool Forces(const Knowledge& start, std::span<const Clue> clues, const Conclusion& conclusion);

// A minimal set of the clues that, with the start, forces the conclusion,
// trying to drop them in `order` (indices into the clues); `clues` as a
// whole must force it.
std::vector<std::size_t> MinimalIn(const Knowledge& start, std::span<const Clue> clues,
                                   const Conclusion& conclusion,
                                   const std::vector<std::size_t>& order);

// The fewest clues that force the conclusion, when `most` or fewer can:
// a forcing set must keep, from every set of clues that some arrangement
// against the conclusion breaks alone, at least one; the search keeps such
// sets as it meets them, tries their smallest common cover and, where it
// does not force, grows it into a largest set some arrangement against the
// conclusion still fits, whose complement is another such set. It stops
// after `countsAllowed` counts.
struct SmallestSearch {
  std::vector<std::size_t> cited;  // the fewest, in order; empty when not found
  bool noneSoFew = false;          // no set of `most` or fewer clues forces it
  int counts = 0;                  // the exact counts the search made
};
SmallestSearch SmallestIn(const Knowledge& start, std::span<const Clue> clues,
                          const Conclusion& conclusion, std::size_t most, int countsAllowed);

// The counts that the search for fewer answers than deletion keeps may
// make, where it is made: a reason then takes well under a second as
// WebAssembly, several times deletion's alone.
constexpr int kReasonSearchCounts = 200;

// A minimal set by deletion dropping the oldest clues first, or fewer where
// the search finds them within `searchCounts` counts (none: deletion
// alone), and its name where it has one. `clues` as a whole must force the
// conclusion.
Reason Explain(const Knowledge& start, std::span<const Clue> clues, const Conclusion& conclusion,
               int searchCounts);

// Explain worked out an exact count at a time, for whoever must give way to
// something more urgent between counts; it first finds whether the clues
// force the conclusion at all.
class Explaining {
 public:
  Explaining(const Knowledge& start, std::vector<Clue> clues, const Conclusion& conclusion,
             int searchCounts);
  Explaining(Explaining&&) noexcept;
  Explaining& operator=(Explaining&&) noexcept;
  ~Explaining();

  bool Done() const;
  void Advance();
  // Once done: the reason, or nothing where the clues do not force it.
  const std::optional<Reason>& Result() const;

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};

}  // namespace sleuth::deduction
