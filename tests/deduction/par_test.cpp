#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "deduction/knowledge.h"
#include "deduction/par.h"
#include "deduction/policy.h"
#include "oracle.h"

namespace sleuth::deduction {
namespace {

using testing::GameCounts;
using testing::OccupiedBy;
using testing::RandomArrangement;

// The best play counted question by question with no bounds and no shortcut:
// every square that splits the arrangements left and every placement of a
// piece not yet found that can stand (a certain one too), until four pieces
// are found. Fit for a few dozen arrangements only.
class PlainSearch {
 public:
  // Tries all 120 ways to put the five pieces on the marked squares and keeps those that agree
  // with the knowledge. Exactly five squares must be marked, as squares has room for no more.
  explicit PlainSearch(const Knowledge& knowledge) {
    std::array<int, kPieceKinds> squares{};
    unsigned next = 0;
    for (Bitboard left = knowledge.marked; left != 0; left &= left - 1)
      squares[next++] = FirstOf(left);
    // The start must be ascending: next_permutation stops after the last order, so a later start
    // would skip some.
    std::array<int, kPieceKinds> order{0, 1, 2, 3, 4};
    do {
      Arrangement pieces{};
      for (unsigned piece = 0; piece < kPieceKinds; ++piece)
        pieces[piece] = squares[static_cast<unsigned>(order[piece])];
      if (Agrees(knowledge, pieces)) arrangements_.push_back(pieces);
    } while (std::next_permutation(order.begin(), order.end()));
    counts_.resize(arrangements_.size());
    std::transform(arrangements_.begin(), arrangements_.end(), counts_.begin(), GameCounts);
    for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
      if (knowledge.found[piece] != kNoSquare) found_ |= 1U << piece;
    }
  }

  std::size_t Fitting() const { return arrangements_.size(); }

  // The questions of the best play summed over the arrangements that fit
  // (at most 64 of them: a set of them is a mask).
  std::uint64_t Questions() {
    const std::size_t fitting = arrangements_.size();
    // One bit stands for one arrangement, so three of them give 7. A full 64 is handled apart
    // because shifting a 64-bit value by 64 is undefined.
    return Questions(fitting >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << fitting) - 1, found_);
  }

 private:
  static bool Agrees(const Knowledge& knowledge, const Arrangement& pieces) {
    const std::array<int, kSquareCount> counts = GameCounts(pieces);
    for (int square = 0; square < kSquareCount; ++square) {
      const auto at = static_cast<unsigned>(square);
      if (Has(knowledge.asked, square) && counts[at] != knowledge.count[at]) return false;
    }
    for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
      if (knowledge.found[piece] != kNoSquare && knowledge.found[piece] != pieces[piece])
        return false;
      if (Has(knowledge.missed[piece], pieces[piece])) return false;
    }
    return true;
  }

  // Returns a sum over the arrangements in left, so a question costs one for each of them plus the
  // totals of the parts it makes. Each deeper call has fewer arrangements or one more piece found,
  // which ends the recursion. A single arrangement with nothing found costs 4: no count splits it,
  // and each of four placements adds 1.
  std::uint64_t Questions(std::uint64_t left, unsigned found) {
    // With four pieces found the last has one marked square left, so nothing remains to ask.
    if (left == 0 || std::popcount(found) >= 4) return 0;
    const auto key = std::make_pair(left, found);
    const auto known = memo_.find(key);
    if (known != memo_.end()) return known->second;
    const auto asked = static_cast<std::uint64_t>(std::popcount(left));
    std::uint64_t best = UINT64_MAX;
    for (unsigned square = 0; square < kSquareCount; ++square) {
      std::array<std::uint64_t, kMaxCount + 1> parts{};
      for (std::uint64_t each = left; each != 0; each &= each - 1) {
        const auto index = static_cast<unsigned>(std::countr_zero(each));
        parts[static_cast<unsigned>(counts_[index][square])] |= std::uint64_t{1} << index;
      }
      // A square with the same count for all of left teaches nothing, and following it would enter
      // this same state again without end.
      if (std::find(parts.begin(), parts.end(), left) != parts.end()) continue;
      best = std::min(best, std::accumulate(parts.begin(), parts.end(), asked,
                                            [&](std::uint64_t total, std::uint64_t part) {
                                              return total + Questions(part, found);
                                            }));
    }
    // The arrangements all use the same five marked squares, so any one of them lists every square
    // worth a placement.
    const Arrangement& some = arrangements_[static_cast<unsigned>(std::countr_zero(left))];
    for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
      if ((found >> piece & 1U) != 0) continue;
      for (const int square : some) {
        std::uint64_t stands = 0;
        for (std::uint64_t each = left; each != 0; each &= each - 1) {
          const auto index = static_cast<unsigned>(std::countr_zero(each));
          if (arrangements_[index][piece] == square) stands |= std::uint64_t{1} << index;
        }
        // A placement that cannot stand would leave left and found unchanged and recurse without
        // end.
        if (stands == 0) continue;
        // A hit keeps stands with one more piece found, a miss keeps the others. For a certain
        // placement the miss part is empty and adds 0.
        best = std::min(best, asked + Questions(stands, found | 1U << piece) +
                                  Questions(left & ~stands, found));
      }
    }
    memo_[key] = best;
    return best;
  }

  std::vector<Arrangement> arrangements_;
  std::vector<std::array<int, kSquareCount>> counts_;
  unsigned found_ = 0;
  // Keyed by both, because the same arrangements can cost less once more pieces are found.
  std::map<std::pair<std::uint64_t, unsigned>, std::uint64_t> memo_;
};

// Points of marks-shown boards: placements first (none, a miss, a hit, a miss
// and a hit), then true counts of squares drawn at random until few enough
// arrangements are left for the plain search.
struct Point {
  unsigned seed;
  std::vector<std::pair<int, bool>> placements;  // piece, whether on its own square
  std::size_t fewEnough;
};

TEST(MarkedPar, AgreesWithThePlainSearchOfEveryQuestion) {
  const std::vector<Point> points{
      {1, {}, 14},
      {13, {}, 14},
      {3, {}, 14},
      {4, {{kRookIndex, false}}, 14},
      {5, {{kQueenIndex, false}, {kKingIndex, false}}, 18},
      {6, {{kKnightIndex, true}}, 14},
      {7, {{kBishopIndex, true}, {kRookIndex, false}}, 14},
      {8, {{kRookIndex, true}, {kKnightIndex, true}}, 14},
      {9, {}, 14},
      {10, {{kKingIndex, true}, {kQueenIndex, false}}, 14},
  };
  for (const Point& point : points) {
    std::mt19937 random(point.seed);
    const Arrangement pieces = RandomArrangement(random);
    const Bitboard occupied = OccupiedBy(pieces);
    Knowledge knowledge = MarkedStart(occupied);
    for (const auto& [piece, stands] : point.placements) {
      const int own = pieces[static_cast<unsigned>(piece)];
      const int other = pieces[static_cast<unsigned>((piece + 1) % kPieceKinds)];
      LearnPlacement(knowledge, piece, stands ? own : other, stands);
    }
    const std::array<int, kSquareCount> counts = GameCounts(pieces);
    std::uniform_int_distribution<int> squares(0, kSquareCount - 1);
    while (PlainSearch(knowledge).Fitting() > point.fewEnough) {
      const int square = squares(random);
      LearnCount(knowledge, square, counts[static_cast<unsigned>(square)]);
    }
    PlainSearch plain(knowledge);
    const ExpectedQuestions par = MarkedPar(knowledge);
    EXPECT_EQ(par.arrangements, plain.Fitting()) << "seed " << point.seed;
    EXPECT_EQ(par.questions, plain.Questions()) << "seed " << point.seed;
  }
}

TEST(MarkedPar, OfOneArrangementIsThePlacementsStillToMake) {
  std::mt19937 random(11);
  const Arrangement pieces = RandomArrangement(random);
  const Bitboard occupied = OccupiedBy(pieces);
  Knowledge knowledge = MarkedStart(occupied);
  const std::array<int, kSquareCount> counts = GameCounts(pieces);
  for (int square = 0; square < kSquareCount; ++square)
    LearnCount(knowledge, square, counts[static_cast<unsigned>(square)]);
  // Every square asked may still leave pieces that swap unseen.
  while (PlainSearch(knowledge).Fitting() > 1) {
    const int piece = FoundCount(knowledge);
    LearnPlacement(knowledge, piece, pieces[static_cast<unsigned>(piece)], true);
  }
  const int found = FoundCount(knowledge);
  const ExpectedQuestions par = MarkedPar(knowledge);
  EXPECT_EQ(par.arrangements, 1U);
  EXPECT_EQ(par.questions, static_cast<std::uint64_t>(std::max(0, 4 - found)));
}

// Worked out a share at a time, each share stopping after a few sets
// searched and the next going on from what it kept, the par is the one
// worked out at once, however small the shares, and also where the rest is
// finished at once half-way.
TEST(MarkedParInShares, EqualsTheParWorkedOutAtOnce) {
  std::mt19937 random(23);
  for (int board = 0; board < 4; ++board) {
    const Arrangement pieces = RandomArrangement(random);
    const Bitboard occupied = OccupiedBy(pieces);
    const ExpectedQuestions whole = MarkedPar(occupied);
    for (const std::uint64_t work : {std::uint64_t{20}, std::uint64_t{300}}) {
      SCOPED_TRACE(::testing::Message() << "board " << board << ", sets a share " << work);
      MarkedParInShares shares(occupied, work);
      MarkedParInShares finished(occupied, work);
      int taken = 0;
      for (; !shares.Done(); ++taken) {
        shares.Advance();
        if (taken == 2) finished.Advance();
      }
      finished.Finish();
      // The smallest shares cannot hold a whole search.
      if (work == 20) {
        EXPECT_GT(taken, 2);
      }
      for (const MarkedParInShares* made : {&shares, &finished}) {
        ASSERT_TRUE(made->Done());
        EXPECT_EQ(made->Result().questions, whole.questions);
        EXPECT_EQ(made->Result().arrangements, whole.arrangements);
      }
    }
  }
}

// The policy played a share at a time (its count, walks, survey and tally
// each in shares, a question a step) takes the questions it takes played
// at once, and after its table no step is a whole walk: there are more
// steps than questions.
TEST(PolicyPlay, PlayedAShareAtATimeTakesTheParPlayedAtOnce) {
  std::mt19937 random(29);
  for (int board = 0; board < 3; ++board) {
    SCOPED_TRACE(board);
    const Arrangement pieces = RandomArrangement(random);
    PolicyPlay stepped(pieces);
    int steps = 0;
    for (; !stepped.Done(); ++steps) stepped.Step();
    EXPECT_EQ(stepped.Questions(), HiddenPar(pieces));
    EXPECT_GT(steps, 2 * stepped.Questions());
    // Finished at once after a few shares, from wherever they stopped.
    for (const int before : {1, 7, 8, 9}) {
      PolicyPlay finished(pieces);
      for (int step = 0; step < before; ++step) finished.Step();
      finished.Finish();
      EXPECT_EQ(finished.Questions(), stepped.Questions()) << before;
    }
  }
}

}  // namespace
}  // namespace sleuth::deduction
