#include "deduction/explain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <vector>

#include "support/small_board.h"

namespace sleuth::deduction {
namespace {

using support::At;
using support::SquaresAt;
using Kind = Clue::Kind;

Clue CountOn(const char* square, int count) {
  return {Kind::kCount, At(square), count, 0};
}
Clue Missed(int piece, const char* square) {
  return {Kind::kMissed, At(square), 0, piece};
}
Clue FoundOn(int piece, const char* square) {
  return {Kind::kFound, At(square), 0, piece};
}

// Whether every arrangement of the domains that fits the start and the
// clues agrees with the conclusion, listed one by one.
bool ForcedByListing(const support::Domains& domains, const std::vector<Clue>& clues,
                     const Conclusion& conclusion) {
  const Knowledge knowledge = WithClues(support::RestrictedStart(domains), clues);
  const std::vector<Arrangement> fitting = support::Fitting(domains, knowledge);
  return std::all_of(fitting.begin(), fitting.end(), [&conclusion](const Arrangement& pieces) {
    return (pieces[static_cast<unsigned>(conclusion.piece)] == conclusion.square) ==
           conclusion.stands;
  });
}

std::vector<Clue> CitedOf(const std::vector<Clue>& clues, const Reason& reason) {
  std::vector<Clue> cited(reason.cited.size());
  std::transform(reason.cited.begin(), reason.cited.end(), cited.begin(),
                 [&clues](std::size_t index) { return clues.at(index); });
  return cited;
}

struct ReasonCase {
  const char* name;
  support::Domains domains;
  std::vector<Clue> clues;
  Conclusion conclusion;
  std::vector<std::size_t> cited;
  ReasonName reason;
  std::vector<std::size_t> deleted{};  // by deletion alone, where it keeps more
  std::size_t named = 0;               // the count a name is about
  std::size_t blocker = 0;             // the found piece in a blocked line
};

// Far from D5 and C3, where these boards ask: a rook on A8, a bishop on B1
// and a queen on H2 reach neither.
const std::vector<ReasonCase>& ReasonCases() {
  static const std::vector<ReasonCase> cases = {
      {"a zero rules the queen out beside it",
       {SquaresAt({"a8", "g8"}), SquaresAt({"h6", "g6"}), SquaresAt({"b1"}),
        SquaresAt({"b3", "h8"}), SquaresAt({"f1", "h1"})},
       {CountOn("e8", 1), CountOn("c3", 0), Missed(kKingIndex, "f1")},
       {kQueenIndex, At("b3"), false},
       {1},
       ReasonName::kZero},
      {"a placement missed before rules the queen out there again",
       {SquaresAt({"a8", "g8"}), SquaresAt({"h6", "g6"}), SquaresAt({"b1"}),
        SquaresAt({"b3", "h8"}), SquaresAt({"f1", "h1"})},
       {CountOn("e8", 1), Missed(kQueenIndex, "b3")},
       {kQueenIndex, At("b3"), false},
       {1},
       ReasonName::kNone},
      {"misses leave the rook one square",
       {SquaresAt({"a1", "h1", "h8"}), SquaresAt({"c6"}), SquaresAt({"b1"}), SquaresAt({"d4"}),
        SquaresAt({"f5"})},
       {CountOn("e6", 1), Missed(kRookIndex, "a1"), Missed(kRookIndex, "h8")},
       {kRookIndex, At("h1"), true},
       {1, 2},
       ReasonName::kOnlySquareLeft},
      {"a count as high as can be makes both reach it",
       {SquaresAt({"a8"}), SquaresAt({"e7", "a1"}), SquaresAt({"b1"}), SquaresAt({"h2"}),
        SquaresAt({"d6", "h1"})},
       {CountOn("d5", 2), CountOn("a3", 1)},
       {kKnightIndex, At("e7"), true},
       {0},
       ReasonName::kFullCount},
      {"a zero alone rules out what two misses also rule out",
       {SquaresAt({"a1", "h1", "h8"}), SquaresAt({"c6"}), SquaresAt({"b1"}), SquaresAt({"d4"}),
        SquaresAt({"f5"})},
       {CountOn("a8", 0), Missed(kRookIndex, "a1"), Missed(kRookIndex, "h8")},
       {kRookIndex, At("h1"), true},
       {0},
       ReasonName::kOnlySquareLeft,
       {1, 2}},
      {"a count the found knight fills leaves no room for the king",
       {SquaresAt({"a8"}), SquaresAt({"e7", "a1"}), SquaresAt({"b1"}), SquaresAt({"h2"}),
        SquaresAt({"d6", "h1"})},
       {FoundOn(kKnightIndex, "e7"), CountOn("g4", 0), CountOn("d5", 1)},
       {kKingIndex, At("d6"), false},
       {0, 2},
       ReasonName::kNone},
      // Only the bishop can reach g7, and from a1 the knight stands in its
      // way; were the knight elsewhere, a1 would make g7 = 1.
      {"the found knight blocks the bishop's line from a1 to g7",
       {SquaresAt({"a8"}), SquaresAt({"d4", "c6"}), SquaresAt({"a1", "e5"}), SquaresAt({"h2"}),
        SquaresAt({"f1"})},
       {CountOn("g7", 1), FoundOn(kKnightIndex, "d4")},
       {kBishopIndex, At("a1"), false},
       {0, 1},
       ReasonName::kBlockedLine,
       {},
       0,
       1},
      // The queen found on e8 stands between g8 and a8, but it is her own
      // attack that makes a8 = 1 and so keeps the bishop off c6, leaving
      // f3 = 2 to the rook from f2 or e3: an open line from g8 would only
      // make a8 two.
      {"the found queen stands in the rook's line but fills a8 herself",
       {SquaresAt({"e3", "g8", "f2"}), SquaresAt({"b5", "g2", "f8"}), SquaresAt({"f1", "c6"}),
        SquaresAt({"e8", "h4", "h6"}), SquaresAt({"e2"})},
       {FoundOn(kQueenIndex, "e8"), CountOn("a8", 1), CountOn("e6", 2), CountOn("f3", 2)},
       {kRookIndex, At("g8"), false},
       {0, 1, 3},
       ReasonName::kNone},
  };
  return cases;
}

// The reason found, by deletion alone or with the search for fewer
// answers, cites only answers each of which is needed: it forces the
// conclusion, and without any one of them it does not, each checked by the
// engine's count and by listing the arrangements.
TEST(Explain, EachReasonForcesAndNeedsEveryAnswerItCites) {
  for (const ReasonCase& test : ReasonCases()) {
    for (const int searchCounts : {0, kReasonSearchCounts}) {
      SCOPED_TRACE(std::string(test.name) + (searchCounts == 0 ? ", deletion alone" : ""));
      const Knowledge start = support::RestrictedStart(test.domains);
      ASSERT_TRUE(ForcedByListing(test.domains, test.clues, test.conclusion));
      ASSERT_TRUE(Forces(start, test.clues, test.conclusion));
      const Reason reason = Explain(start, test.clues, test.conclusion, searchCounts);
      EXPECT_EQ(reason.cited,
                searchCounts == 0 && !test.deleted.empty() ? test.deleted : test.cited);
      EXPECT_EQ(reason.name, test.reason);
      if (test.reason == ReasonName::kFullCount || test.reason == ReasonName::kBlockedLine) {
        EXPECT_EQ(reason.named, test.named);
      }
      if (test.reason == ReasonName::kBlockedLine) {
        EXPECT_EQ(reason.blocker, test.blocker);
      }
      const std::vector<Clue> cited = CitedOf(test.clues, reason);
      EXPECT_TRUE(Forces(start, cited, test.conclusion));
      EXPECT_TRUE(ForcedByListing(test.domains, cited, test.conclusion));
      for (std::size_t without = 0; without < cited.size(); ++without) {
        std::vector<Clue> fewer = cited;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(without));
        EXPECT_FALSE(Forces(start, fewer, test.conclusion)) << "without " << without;
        EXPECT_FALSE(ForcedByListing(test.domains, fewer, test.conclusion))
            << "without " << without;
      }
    }
  }
}

// Worked out a count at a time, the reason is the same; and where the
// answers do not force the conclusion (the answers cited less any one)
// there is none.
TEST(Explain, InSharesTheReasonIsTheSameAndNoneWhereNothingForcesIt) {
  const auto explained = [](const Knowledge& start, const std::vector<Clue>& clues,
                            const Conclusion& conclusion) {
    Explaining explaining(start, clues, conclusion, kReasonSearchCounts);
    while (!explaining.Done()) explaining.Advance();
    return explaining.Result();
  };
  for (const ReasonCase& test : ReasonCases()) {
    SCOPED_TRACE(test.name);
    const Knowledge start = support::RestrictedStart(test.domains);
    const std::optional<Reason> reason = explained(start, test.clues, test.conclusion);
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(reason->cited, test.cited);
    EXPECT_EQ(reason->name, test.reason);
    const std::vector<Clue> cited = CitedOf(test.clues, *reason);
    for (std::size_t without = 0; without < cited.size(); ++without) {
      std::vector<Clue> fewer = cited;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(without));
      EXPECT_FALSE(explained(start, fewer, test.conclusion).has_value()) << "without " << without;
    }
  }
}

// On hidden boards played a while, every piece made certain has a reason
// that the engine's counts confirm, citing few answers.
TEST(Explain, ReasonsOnRestrictedRandomBoardsAreMinimal) {
  const support::Domains domains = {SquaresAt({"a1", "c3", "e5", "g7"}),
                                    SquaresAt({"b1", "d2", "f3"}), SquaresAt({"c1", "e3", "g5"}),
                                    SquaresAt({"d1", "d4", "d7"}), SquaresAt({"e1", "f2", "h4"})};
  const Knowledge start = support::RestrictedStart(domains);
  const Arrangement truth = {At("c3"), At("f3"), At("g5"), At("d7"), At("e1")};
  const std::array<int, kSquareCount> counts = AttackCounts(truth);
  std::vector<Clue> clues;
  int explained = 0;
  for (const char* square : {"b2", "e4", "f6", "h6", "a5", "c7", "d3", "g2"}) {
    clues.push_back(CountOn(square, counts[static_cast<unsigned>(At(square))]));
    for (int piece = 0; piece < kPieceKinds; ++piece) {
      const Conclusion conclusion{piece, truth[static_cast<unsigned>(piece)], true};
      if (!Forces(start, clues, conclusion)) continue;
      ++explained;
      const Reason reason = Explain(start, clues, conclusion, 0);
      const std::vector<Clue> cited = CitedOf(clues, reason);
      EXPECT_TRUE(ForcedByListing(domains, cited, conclusion));
      for (std::size_t without = 0; without < cited.size(); ++without) {
        std::vector<Clue> fewer = cited;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(without));
        EXPECT_FALSE(ForcedByListing(domains, fewer, conclusion));
      }
    }
  }
  EXPECT_GT(explained, 0);
}

// The fewest clues the search finds are as few as any subset of the clues
// that forces the conclusion, every subset listed arrangement by
// arrangement; below that size it finds that none can, for pieces made
// certain and for squares ruled out alike, on boards with placements among
// the answers.
TEST(Explain, TheSearchFindsAsFewAnswersAsAnySubsetThatForces) {
  const support::Domains domains = {SquaresAt({"a1", "c3", "e5", "g7"}),
                                    SquaresAt({"b1", "d2", "f3"}), SquaresAt({"c1", "e3", "g5"}),
                                    SquaresAt({"d1", "d4", "d7"}), SquaresAt({"e1", "f2", "h4"})};
  const Knowledge start = support::RestrictedStart(domains);
  // The counts are the truth's, whatever the table writes.
  struct Played {
    Arrangement truth;
    std::vector<Clue> clues;
  };
  const std::vector<Played> boards = {
      {{At("c3"), At("f3"), At("g5"), At("d7"), At("e1")},
       {CountOn("b2", 0), CountOn("e4", 0), CountOn("f6", 0), Missed(kQueenIndex, "d4"),
        CountOn("h6", 0), CountOn("a5", 0), CountOn("d3", 0), FoundOn(kKnightIndex, "f3")}},
      {{At("g7"), At("b1"), At("e3"), At("d1"), At("h4")},
       {CountOn("e2", 0), Missed(kRookIndex, "a1"), CountOn("c2", 0), CountOn("g4", 0),
        CountOn("f5", 0), FoundOn(kBishopIndex, "e3"), CountOn("d5", 0), CountOn("b5", 0)}},
  };
  int searched = 0;
  for (Played board : boards) {
    const std::array<int, kSquareCount> counts = AttackCounts(board.truth);
    for (Clue& clue : board.clues)
      if (clue.kind == Kind::kCount) clue.count = counts[static_cast<unsigned>(clue.square)];
    const std::size_t size = board.clues.size();
    // Which arrangements of the domains fit each subset of the clues.
    std::vector<std::vector<Arrangement>> fitting(std::size_t{1} << size);
    for (std::size_t subset = 0; subset < fitting.size(); ++subset) {
      std::vector<Clue> some;
      for (std::size_t at = 0; at < size; ++at)
        if ((subset >> at & 1U) != 0) some.push_back(board.clues[at]);
      fitting[subset] = support::Fitting(domains, WithClues(start, some));
    }
    ASSERT_FALSE(fitting.back().empty());
    for (int piece = 0; piece < kPieceKinds; ++piece) {
      for (const int square : domains[static_cast<unsigned>(piece)]) {
        const Conclusion conclusion{piece, square,
                                    board.truth[static_cast<unsigned>(piece)] == square};
        const auto agrees = [&conclusion](const Arrangement& pieces) {
          return (pieces[static_cast<unsigned>(conclusion.piece)] == conclusion.square) ==
                 conclusion.stands;
        };
        std::size_t fewest = size + 1;
        for (std::size_t subset = 0; subset < fitting.size(); ++subset) {
          const auto& fits = fitting[subset];
          if (std::all_of(fits.begin(), fits.end(), agrees))
            fewest = std::min(fewest, static_cast<std::size_t>(std::popcount(subset)));
        }
        if (fewest > size || fewest == 0) continue;
        SCOPED_TRACE(std::to_string(piece) + " on " + std::to_string(square));
        ++searched;
        const SmallestSearch search = SmallestIn(start, board.clues, conclusion, size, 1 << 20);
        ASSERT_EQ(search.cited.size(), fewest);
        EXPECT_FALSE(search.noneSoFew);
        const std::vector<Clue> cited = CitedOf(board.clues, Reason{search.cited});
        EXPECT_TRUE(ForcedByListing(domains, cited, conclusion));
        EXPECT_TRUE(Forces(start, cited, conclusion));
        const SmallestSearch fewer =
            SmallestIn(start, board.clues, conclusion, fewest - 1, 1 << 20);
        EXPECT_TRUE(fewer.cited.empty());
        EXPECT_TRUE(fewer.noneSoFew);
      }
    }
  }
  EXPECT_GT(searched, 10);
}

}  // namespace
}  // namespace sleuth::deduction
