// Par for a board: what a good player would need.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "deduction/knowledge.h"

namespace sleuth::deduction {

// With the marks shown, the expected number of questions of the best play
// over the arrangements of the pieces on the marked squares (all alike
// likely), as the exact fraction questions / arrangements.
struct ExpectedQuestions {
  std::uint64_t questions = 0;  // summed over the arrangements
  std::uint64_t arrangements = 0;
  double Value() const;
};
ExpectedQuestions MarkedPar(Bitboard occupied);
// The same from a later point of such a board: the questions still to come
// over the arrangements that fit what `knowledge` has learnt.
ExpectedQuestions MarkedPar(const Knowledge& knowledge);

class MarkedSearch;

// The marks-shown par of a board worked out a share at a time: a share
// finishes the search of a bounded number of sets and keeps what it found,
// and the next goes on from there, so that whoever works it out can take something
// more urgent between shares.
class MarkedParInShares {
 public:
  // The sets a share finishes: a few milliseconds as WebAssembly.
  static constexpr std::uint64_t kShareWork = 3000;

  // `shareWork`: the sets a share finishes.
  explicit MarkedParInShares(Bitboard occupied, std::uint64_t shareWork = kShareWork);
  MarkedParInShares(MarkedParInShares&&) noexcept;
  MarkedParInShares& operator=(MarkedParInShares&&) noexcept;
  ~MarkedParInShares();

  bool Done() const { return result_.has_value(); }
  void Advance();
  // All that is left at once.
  void Finish();
  // Once done.
  const ExpectedQuestions& Result() const { return *result_; }

 private:
  Knowledge knowledge_;
  std::unique_ptr<MarkedSearch> search_;
  std::uint64_t shareWork_ = kShareWork;
  std::optional<ExpectedQuestions> result_;
};

}  // namespace sleuth::deduction
