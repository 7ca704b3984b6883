// Counting exactly the arrangements of the five pieces that agree with what
// is known of a board, and how they spread over the squares and the answers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "deduction/knowledge.h"

namespace sleuth::deduction {

using Arrangements = std::uint64_t;

// The arrangements that fit, and for each piece and square how many of them
// put the piece there.
struct Tally {
  Arrangements arrangements = 0;
  std::array<std::array<Arrangements, kSquareCount>, kPieceKinds> onSquare{};
};

// The arrangements that fit, by the count asking a square would show.
using AnswerSplit = std::array<Arrangements, kMaxCount + 1>;

// Everything that rating every question needs, from one walk.
struct Survey {
  Tally tally;
  std::array<AnswerSplit, kSquareCount> bySquare{};
};

// The places of the three line pieces (queen, rook, bishop) that led to at
// least one fitting arrangement, one bit each: after a further answer only
// these can, so the next walk starts from them. 32 KiB whatever the board.
constexpr std::size_t kLinePlacements = std::size_t{kSquareCount} * kSquareCount * kSquareCount;

struct Walks {
  std::vector<std::uint64_t> lineSquares;  // kLinePlacements bits, when kept
  bool kept = false;                       // false: none walked yet
};

// Natively the walks go in parts side by side, one a core; at most eight,
// or `most` (one: in the caller's thread alone, as the WebAssembly build
// always walks).
void LimitWalkThreads(unsigned most);

// Each may start from walks kept for an earlier stage of the same board
// (`from`, whose knowledge this one extends) and keep its own (`keep`).
Arrangements CountArrangements(const Knowledge& knowledge, const Walks* from = nullptr,
                               Walks* keep = nullptr);
Tally TallyArrangements(const Knowledge& knowledge, const Walks* from = nullptr);
AnswerSplit SplitBySquare(const Knowledge& knowledge, int square, const Walks* from = nullptr);
Survey SurveyArrangements(const Knowledge& knowledge, const Walks* from = nullptr);

namespace walk {
class Walk;
}  // namespace walk

// A survey's shares walked apart, in another worker with a heap of its own
// (the page's share workers): the task of walking the queen on `queens`, as
// 64-bit words (the knowledge, the queens and their kept walks), and what
// that walk found, as words too, for SurveyInShares::Absorb. Words, not
// doubles: bins below zero wrap modulo 2^64 and come back exact when added.
using ShareWords = std::vector<std::uint64_t>;
ShareWords KnowledgeWords(const Knowledge& knowledge);
ShareWords ShareTask(const Knowledge& knowledge, const Walks& from, Bitboard queens);
ShareWords WalkShareTask(std::span<const std::uint64_t> task);
// The queen's squares a share walked, from what it found.
Bitboard QueensOfShare(std::span<const std::uint64_t> found);

// Where a survey's shares may be walked apart and side by side, for one who
// works ahead and can wait for them: while one is set, Advance first takes
// back what the farm has walked of its survey, then offers it the queen's
// squares left. None is set by default: every share is walked here.
class ShareFarm {
 public:
  ShareFarm() = default;
  ShareFarm(const ShareFarm&) = delete;
  ShareFarm& operator=(const ShareFarm&) = delete;
  virtual ~ShareFarm() = default;
  // Whether it takes `queens` of the survey of `knowledge`, to walk now or
  // once it is free; false leaves the next share to be walked here.
  virtual bool Take(const Knowledge& knowledge, const Walks& from, Bitboard queens) = 0;
  // One share it has walked of that survey, all of its queens among
  // `queens`, as WalkShareTask's words; empty when none has come back.
  virtual ShareWords Collect(const Knowledge& knowledge, Bitboard queens) = 0;
};
void WalkSharesOn(ShareFarm* farm);
bool SharesWalkedApart();

// A survey made a share at a time, so that whoever makes it can take
// something more urgent between shares. Natively a share is the queen on
// one square a thread; in one thread it is a few parts of a queen's walk
// (a row of the rook's squares, or of the bishop's with the rooks that
// change no asked count), as many as make about the same work. It starts
// from the walks kept for its knowledge.
class SurveyInShares {
 public:
  // The work of a share in one thread, in arrangements of the line pieces
  // settled and fits added to the bins: a few milliseconds as WebAssembly.
  static constexpr std::uint64_t kShareWork = 2000;

  SurveyInShares(const Knowledge& knowledge, Walks from, std::uint64_t shareWork = kShareWork);
  SurveyInShares(const SurveyInShares& other);
  SurveyInShares& operator=(const SurveyInShares& other);
  SurveyInShares(SurveyInShares&&) noexcept;
  SurveyInShares& operator=(SurveyInShares&&) noexcept;
  ~SurveyInShares();

  bool Done() const { return left_ == 0 && part_ == 0; }
  // The queen's squares not yet walked at all here.
  Bitboard Left() const { return left_; }
  // A share walked or taken back from the farm, when one is set (the
  // farm's part may make no progress while its shares are out).
  void Advance();
  // Adds a share walked apart (WalkShareTask's words), whose queens are
  // among those left.
  void Absorb(std::span<const std::uint64_t> found);
  // All that is left at once, natively in parts side by side.
  void Finish();
  Survey Result() const;

 private:
  void AdvancePart();
  void FinishQueen();
  void TakeBackShares();

  Knowledge knowledge_;
  Walks from_;
  std::unique_ptr<walk::Walk> walk_;
  std::uint64_t shareWork_ = kShareWork;
  Bitboard left_ = 0;      // the queen's squares still to walk, but the one begun
  SquareIndex queen_ = 0;  // the queen's square begun, while part_ is not 0
  unsigned part_ = 0;      // its next part
};

// The walks kept for a knowledge (as a count keeps them), made a share at a
// time in parts of the queens' walks, as a survey in one thread goes; with
// them the count, and where asked the tally, that the shares add up to.
struct WalkFinds {  // what the walk keeps besides the count
  bool walks = true;
  bool tally = false;
};

class WalksInShares {
 public:
  // The work of a share: a count or a tally settles an arrangement of the
  // line pieces faster than a survey, so a share of a few milliseconds
  // settles more of them.
  static constexpr std::uint64_t kShareWork = 4 * SurveyInShares::kShareWork;

  WalksInShares(const Knowledge& knowledge, Walks from, std::uint64_t shareWork = kShareWork,
                WalkFinds finds = {});

  bool Done() const { return left_ == 0 && part_ == 0; }
  void Advance();
  // Once done: the walks kept (when asked), the count and the tally (its
  // spread over the squares when asked).
  const Walks& Kept() const { return kept_; }
  Arrangements Count() const { return tally_.arrangements; }
  const Tally& Tallied() const { return tally_; }
  const WalkFinds& Finding() const { return finds_; }

 private:
  Knowledge knowledge_;
  Walks from_;
  Walks kept_;
  Tally tally_;
  std::uint64_t shareWork_ = kShareWork;
  WalkFinds finds_;
  Bitboard left_ = 0;      // the queen's squares still to walk, but the one begun
  SquareIndex queen_ = 0;  // the queen's square begun, while part_ is not 0
  unsigned part_ = 0;      // its next part
};

}  // namespace sleuth::deduction
