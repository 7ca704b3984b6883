#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "deduction/count.h"
#include "deduction/knowledge.h"
#include "oracle.h"

namespace sleuth::deduction {
namespace {

using testing::GameCounts;
using testing::RandomArrangement;

TEST(AttackCounts, AgreeWithTheGame) {
  std::mt19937 random(7);
  for (int board = 0; board < 2000; ++board) {
    const Arrangement pieces = RandomArrangement(random);
    ASSERT_EQ(AttackCounts(pieces), GameCounts(pieces)) << "board " << board;
  }
}

// A board whose pieces may each stand on a few squares only, told by
// placements on every other square, so that every arrangement can be tried.
struct Restricted {
  Arrangement truth{};
  Knowledge knowledge;
  // Squares open to each piece. They must match what knowledge allows, or the enumeration would
  // judge a different set.
  std::array<std::vector<int>, kPieceKinds> domains;
};

// Pieces in the order R N B Q K.
using DomainSizes = std::array<int, kPieceKinds>;

// The sizes count the true square too, and are ignored when marks are shown: then all five pieces
// may stand on any of the five marked squares, which leaves 5! = 120 arrangements before any
// question.
Restricted RestrictedBoard(std::mt19937& random, const DomainSizes& sizes, bool marksShown) {
  Restricted board;
  board.truth = RandomArrangement(random);
  Bitboard occupied = 0;
  // cppcheck-suppress useStlAlgorithm
  for (const int square : board.truth) occupied |= BitOf(square);
  board.knowledge = marksShown ? MarkedStart(occupied) : HiddenStart();
  std::uniform_int_distribution<int> squares(0, kSquareCount - 1);
  for (int piece = 0; piece < kPieceKinds; ++piece) {
    // Starting from the true square keeps the truth possible however the others are drawn.
    Bitboard domain = BitOf(board.truth[static_cast<unsigned>(piece)]);
    if (marksShown) {
      domain = occupied;
    } else {
      // Looping on the size reached, not on the number of draws, makes up for squares drawn twice.
      while (CountOf(domain) < sizes[static_cast<unsigned>(piece)])
        domain |= BitOf(squares(random));
      for (int square = 0; square < kSquareCount; ++square)
        if (!Has(domain, square)) LearnPlacement(board.knowledge, piece, square, false);
    }
    for (Bitboard left = domain; left != 0; left &= left - 1)
      board.domains[static_cast<unsigned>(piece)].push_back(FirstOf(left));
  }
  return board;
}

Restricted RestrictedBoard(std::mt19937& random, int squaresEach, bool marksShown) {
  return RestrictedBoard(
      random, DomainSizes{squaresEach, squaresEach, squaresEach, squaresEach, squaresEach},
      marksShown);
}

// Counts come from the truth, so it still fits after these answers. A square drawn twice just
// repeats its count, so fewer different squares than asked may be known.
void AskRandomSquares(std::mt19937& random, Restricted& board, int asked) {
  const std::array<int, kSquareCount> counts = GameCounts(board.truth);
  std::uniform_int_distribution<int> squares(0, kSquareCount - 1);
  for (int question = 0; question < asked; ++question) {
    const int square = squares(random);
    LearnCount(board.knowledge, square, counts[static_cast<unsigned>(square)]);
  }
}

// Every arrangement of the domains, judged by the game's own rule.
struct Enumerated {
  Survey survey;
};

// Tries the full product of the domains, so the cost is the product of their sizes: five squares
// each give 3125 tries, twelve give 248832.
Enumerated Enumerate(const Restricted& board) {
  Enumerated result;
  const Knowledge& knowledge = board.knowledge;
  Arrangement pieces{};
  const auto& d = board.domains;
  for (const int rook : d[0]) {
    for (const int knight : d[1]) {
      for (const int bishop : d[2]) {
        for (const int queen : d[3]) {
          for (const int king : d[4]) {
            pieces = {rook, knight, bishop, queen, king};
            // Domains can overlap, so two pieces may be given one square; taken collects the
            // squares used, and such a try is dropped before its attacks are counted.
            Bitboard taken = 0;
            bool distinct = true;
            for (const int square : pieces) {
              distinct = distinct && !Has(taken, square);
              taken |= BitOf(square);
            }
            if (!distinct) continue;
            const std::array<int, kSquareCount> counts = GameCounts(pieces);
            bool fits = true;
            for (int square = 0; square < kSquareCount; ++square) {
              const auto at = static_cast<unsigned>(square);
              // Only asked squares are compared, since count holds no answer for the rest.
              if (Has(knowledge.asked, square) && counts[at] != knowledge.count[at]) fits = false;
            }
            if (!fits) continue;
            // A fitting arrangement adds one here, one per piece to onSquare and one per square to
            // bySquare, so each row of either table sums to this total.
            result.survey.tally.arrangements += 1;
            for (unsigned piece = 0; piece < kPieceKinds; ++piece)
              result.survey.tally.onSquare[piece][static_cast<unsigned>(pieces[piece])] += 1;
            for (unsigned square = 0; square < kSquareCount; ++square)
              result.survey.bySquare[square][static_cast<unsigned>(counts[square])] += 1;
          }
        }
      }
    }
  }
  return result;
}

struct RestrictedCase {
  // cppcheck-suppress unusedStructMember
  const char* name;
  int squaresEach;
  int asked;
  bool marksShown;
  int boards;
  // All zeros means not given. The test looks at the first entry alone, so given sizes need a rook
  // entry above zero.
  DomainSizes sizes{};  // when given, in place of squaresEach
};

// GoogleTest finds this by its name and parameter type and uses it to show the case in messages.
void PrintTo(const RestrictedCase& shape, std::ostream* out) {
  *out << shape.name;
}

class AgainstEnumeration : public ::testing::TestWithParam<RestrictedCase> {};

TEST_P(AgainstEnumeration, CountsTalliesAndSplitsAgree) {
  const RestrictedCase& shape = GetParam();
  // The seed follows from the shape: six squares and three questions give 603.
  std::mt19937 random(static_cast<unsigned>(shape.squaresEach * 100 + shape.asked));
  for (int index = 0; index < shape.boards; ++index) {
    Restricted board = shape.sizes[0] == 0
                           ? RestrictedBoard(random, shape.squaresEach, shape.marksShown)
                           : RestrictedBoard(random, shape.sizes, shape.marksShown);
    AskRandomSquares(random, board, shape.asked);
    const Enumerated expected = Enumerate(board);
    SCOPED_TRACE(index);
    EXPECT_EQ(CountArrangements(board.knowledge), expected.survey.tally.arrangements);
    const Tally tally = TallyArrangements(board.knowledge);
    EXPECT_EQ(tally.arrangements, expected.survey.tally.arrangements);
    EXPECT_EQ(tally.onSquare, expected.survey.tally.onSquare);
    const Survey survey = SurveyArrangements(board.knowledge);
    EXPECT_EQ(survey.tally.onSquare, expected.survey.tally.onSquare);
    EXPECT_EQ(survey.bySquare, expected.survey.bySquare);
    // Steps of 7 from 0 to 63 sample ten squares; the survey above has already been compared on
    // all 64.
    for (int square = 0; square < kSquareCount; square += 7) {
      EXPECT_EQ(SplitBySquare(board.knowledge, square),
                expected.survey.bySquare[static_cast<unsigned>(square)])
          << "square " << square;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, AgainstEnumeration,
    ::testing::Values(
        RestrictedCase{"NothingAsked", 5, 0, false, 4}, RestrictedCase{"OneAsked", 5, 1, false, 8},
        RestrictedCase{"OneAskedOfManySquares", 12, 1, false, 2},
        RestrictedCase{"ThreeAsked", 6, 3, false, 8}, RestrictedCase{"SixAsked", 6, 6, false, 8},
        RestrictedCase{"TwelveAsked", 5, 12, false, 6}, RestrictedCase{"MarksShown", 5, 0, true, 4},
        RestrictedCase{"MarksShownTwoAsked", 5, 2, true, 8},
        // Many places for the line pieces, where
        // bishops that change no asked count abound.
        RestrictedCase{"ManyLinePlaces", 0, 2, false, 4, {16, 6, 24, 16, 6}},
        RestrictedCase{"ManyLinePlacesMoreAsked", 0, 5, false, 4, {14, 7, 20, 14, 7}},
        // Many places for the leapers, many of them on lines into asked
        // squares: the leapers that cut a line join the groups of those
        // that cut none.
        RestrictedCase{"ManyLeaperPlaces", 0, 3, false, 4, {5, 26, 5, 5, 26}},
        RestrictedCase{"ManyLeaperPlacesMoreAsked", 0, 7, false, 4, {6, 22, 6, 6, 22}}),
    [](const ::testing::TestParamInfo<RestrictedCase>& param) { return param.param.name; });

// A split on every square, from the walks a count kept and from none: the
// square is touched by rooks that change no asked count (settled with the
// idle ones, each made on the square alone), by idle bishops made there
// alone, and by leapers placed on lines into it; the boards are told by
// missed placements, one has the marks shown.
TEST(SplitBySquare, EveryWatchedSquareAgreesWithEnumeration) {
  struct Shape {
    DomainSizes sizes;
    int asked;
    bool marksShown;
  };
  const std::array<Shape, 4> shapes{{{{18, 18, 6, 6, 18}, 3, false},
                                     {{20, 12, 12, 5, 12}, 4, false},
                                     {{8, 20, 16, 6, 20}, 5, false},
                                     {{5, 5, 5, 5, 5}, 2, true}}};
  std::mt19937 random(77);
  for (const Shape& shape : shapes) {
    Restricted board = RestrictedBoard(random, shape.sizes, shape.marksShown);
    AskRandomSquares(random, board, shape.asked);
    const Enumerated expected = Enumerate(board);
    Walks kept;
    EXPECT_EQ(CountArrangements(board.knowledge, nullptr, &kept),
              expected.survey.tally.arrangements);
    for (int square = 0; square < kSquareCount; ++square) {
      const AnswerSplit& split = expected.survey.bySquare[static_cast<unsigned>(square)];
      EXPECT_EQ(SplitBySquare(board.knowledge, square, &kept), split) << "square " << square;
      EXPECT_EQ(SplitBySquare(board.knowledge, square), split) << "square " << square;
    }
  }
}

// The first piece has 64 squares to choose from and each later one has one fewer, 914941440
// arrangements in all.
TEST(CountArrangements, EveryArrangementFitsAnEmptyBoard) {
  EXPECT_EQ(CountArrangements(HiddenStart()), Arrangements{64} * 63 * 62 * 61 * 60);
}

// The answers of one square part the empty board's arrangements; these walk
// the whole board with one asked square each, where the idle squares are
// many.
TEST(CountArrangements, TheAnswersOfOneSquarePartTheWholeBoard) {
  for (const int square : {0, 27}) {
    Arrangements total = 0;
    const AnswerSplit split = SplitBySquare(HiddenStart(), square);
    for (int count = 0; count <= kMaxCount; ++count) {
      Knowledge knowledge = HiddenStart();
      LearnCount(knowledge, square, count);
      const Arrangements fitting = CountArrangements(knowledge);
      EXPECT_EQ(fitting, split[static_cast<unsigned>(count)]) << square << " " << count;
      total += fitting;
    }
    // An arrangement gives the square exactly one count, so the parts add up to the whole.
    EXPECT_EQ(total, CountArrangements(HiddenStart())) << square;
  }
}

// Along a sequence of true answers on a board of a few squares per piece:
// the truth is always counted, no answer raises the count, each square's
// split sums to the count, and starting from the kept walks changes nothing.
TEST(CountArrangements, PropertiesAlongTrueAnswers) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> squares(0, kSquareCount - 1);
  std::uniform_int_distribution<int> pieces(0, kPieceKinds - 1);
  for (int index = 0; index < 6; ++index) {
    Restricted board = RestrictedBoard(random, 14, false);
    const std::array<int, kSquareCount> counts = GameCounts(board.truth);
    // Two slots take turns: one holds the walks of the present knowledge while the next count
    // fills the other, so the walks being read are not overwritten.
    Walks kept[2];
    unsigned current = 0;
    Arrangements before = CountArrangements(board.knowledge, nullptr, &kept[current]);
    for (int question = 0; question < 14; ++question) {
      // Questions 3, 7 and 11 are placements, the other eleven are counts.
      if (question % 4 == 3) {
        const int piece = pieces(random);
        const int square = squares(random);
        LearnPlacement(board.knowledge, piece, square,
                       board.truth[static_cast<unsigned>(piece)] == square);
      } else {
        const int square = squares(random);
        // Taken before the answer is learnt, while the kept walks still belong to this knowledge;
        // the entry of the true count then foretells the next total.
        const AnswerSplit split = SplitBySquare(board.knowledge, square, &kept[current]);
        EXPECT_EQ(std::accumulate(split.begin(), split.end(), Arrangements{0}), before);
        LearnCount(board.knowledge, square, counts[static_cast<unsigned>(square)]);
        EXPECT_EQ(CountArrangements(board.knowledge),
                  split[static_cast<unsigned>(counts[static_cast<unsigned>(square)])]);
      }
      const Arrangements after =
          CountArrangements(board.knowledge, &kept[current], &kept[1 - current]);
      current = 1 - current;
      EXPECT_EQ(after, CountArrangements(board.knowledge));
      EXPECT_LE(after, before);
      const Tally tally = TallyArrangements(board.knowledge, &kept[current]);
      EXPECT_EQ(tally.arrangements, after);
      for (unsigned piece = 0; piece < kPieceKinds; ++piece) {
        EXPECT_GE(tally.onSquare[piece][static_cast<unsigned>(board.truth[piece])], 1U);
        const auto& spread = tally.onSquare[piece];
        // In every arrangement the piece stands on one square, so its row sums to the total.
        EXPECT_EQ(std::accumulate(spread.begin(), spread.end(), Arrangements{0}), after);
      }
      EXPECT_TRUE(Fits(board.knowledge, board.truth));
      before = after;
    }
  }
}

// On whole boards, where enumeration is out of reach: the count, which
// settles together the bishops that change nothing, agrees with the tally,
// which walks every bishop, and with every square's split, by either way.
TEST(CountArrangements, TheWaysOfWalkingAgreeOnWholeBoards) {
  std::mt19937 random(31);
  std::uniform_int_distribution<int> squares(0, kSquareCount - 1);
  for (int index = 0; index < 2; ++index) {
    const std::array<int, kSquareCount> counts = GameCounts(RandomArrangement(random));
    Knowledge knowledge = HiddenStart();
    Walks kept;
    for (int question = 0; question < 5; ++question) {
      const int square = squares(random);
      LearnCount(knowledge, square, counts[static_cast<unsigned>(square)]);
      Walks next;
      const Arrangements count = CountArrangements(knowledge, &kept, &next);
      kept = std::move(next);
      // Comparisons start with the fourth answer; the earlier rounds only carry the kept walks
      // forward.
      if (question < 3) continue;
      // This tally is given no kept walks, so it checks the count that was made from them.
      EXPECT_EQ(TallyArrangements(knowledge).arrangements, count);
      const Survey survey = SurveyArrangements(knowledge, &kept);
      // The start is 1 after four answers and 6 after five, so the two rounds sample different
      // squares.
      for (int watched = (question * 5) % 7; watched < kSquareCount; watched += 7) {
        const AnswerSplit& split = survey.bySquare[static_cast<unsigned>(watched)];
        EXPECT_EQ(std::accumulate(split.begin(), split.end(), Arrangements{0}), count);
        EXPECT_EQ(SplitBySquare(knowledge, watched, &kept), split) << "square " << watched;
      }
    }
  }
}

// A survey made a share at a time, in one thread a part of a queen's walk at
// a time, equals the survey made at once however its shares go: copied
// half-way (both copies going on), and with the threads changed while a
// queen's walk is begun.
TEST(SurveyInShares, EqualsTheWholeSurveyHoweverItsSharesGo) {
  struct Case {
    // cppcheck-suppress unusedStructMember
    const char* name;
    DomainSizes sizes;
    int asked;
    bool missed;  // a piece placed where it is not
  };
  const std::array<Case, 3> cases{{{"FewAsked", {20, 12, 20, 16, 12}, 2, false},
                                   {"MoreAskedAndAMiss", {24, 16, 24, 20, 16}, 4, true},
                                   {"WholeBoardLate", {64, 64, 64, 64, 64}, 7, true}}};
  std::mt19937 random(41);
  for (const Case& shape : cases) {
    SCOPED_TRACE(shape.name);
    Restricted board = RestrictedBoard(random, shape.sizes, false);
    AskRandomSquares(random, board, shape.asked);
    if (shape.missed) {
      const int square = (board.truth[kQueenIndex] + 9) % kSquareCount;
      if (square != board.truth[kQueenIndex])
        LearnPlacement(board.knowledge, kQueenIndex, square, false);
    }
    Walks kept;
    CountArrangements(board.knowledge, nullptr, &kept);
    const Survey whole = SurveyArrangements(board.knowledge, &kept);
    ASSERT_GT(whole.tally.arrangements, 0U);
    for (const unsigned threads : {1U, 4U}) {
      LimitWalkThreads(threads);
      SurveyInShares shares(board.knowledge, kept, 1);
      int taken = 0;
      for (; !shares.Done() && taken < 5; ++taken) shares.Advance();
      SurveyInShares copy = shares;
      LimitWalkThreads(5 - threads);
      for (int more = 0; !shares.Done() && more < 3; ++more) shares.Advance();
      LimitWalkThreads(threads);
      while (!shares.Done()) shares.Advance();
      copy.Finish();
      EXPECT_TRUE(copy.Done());
      for (const Survey& made : {shares.Result(), copy.Result()}) {
        EXPECT_EQ(made.tally.arrangements, whole.tally.arrangements) << threads;
        EXPECT_EQ(made.tally.onSquare, whole.tally.onSquare) << threads;
        EXPECT_EQ(made.bySquare, whole.bySquare) << threads;
      }
    }
  }
  LimitWalkThreads(8);
}

// The walks kept a share at a time, from the walks of the stage before, are
// those a count keeps, whatever the shares; a further answer counted from
// them is counted right.
// A board of three random squares asked and the walks its count kept
// (`earlier`), then the square `offset` past the piece's asked too, counted
// from them, with the walks that count kept (`whole`).
struct Staged {
  Restricted board;
  Walks earlier;
  Walks whole;
  int square = 0;
  Arrangements count = 0;
};
Staged StagedBoard(std::mt19937& random, const DomainSizes& sizes, int piece, int offset) {
  Staged staged{RestrictedBoard(random, sizes, false), {}, {}, 0, 0};
  Restricted& board = staged.board;
  AskRandomSquares(random, board, 3);
  CountArrangements(board.knowledge, nullptr, &staged.earlier);
  const std::array<int, kSquareCount> counts = GameCounts(board.truth);
  staged.square = (board.truth[static_cast<unsigned>(piece)] + offset) % kSquareCount;
  LearnCount(board.knowledge, staged.square, counts[static_cast<unsigned>(staged.square)]);
  staged.count = CountArrangements(board.knowledge, &staged.earlier, &staged.whole);
  return staged;
}

TEST(WalksInShares, KeepWhatACountKeeps) {
  std::mt19937 random(43);
  for (const DomainSizes& sizes :
       {DomainSizes{20, 12, 20, 16, 12}, DomainSizes{64, 64, 64, 64, 64}}) {
    const auto [board, earlier, whole, square, count] = StagedBoard(random, sizes, kKingIndex, 27);
    const std::array<int, kSquareCount> counts = GameCounts(board.truth);
    Knowledge further = board.knowledge;
    const int next = (square + 11) % kSquareCount;
    LearnCount(further, next, counts[static_cast<unsigned>(next)]);
    for (const std::uint64_t work : {std::uint64_t{50}, SurveyInShares::kShareWork}) {
      WalksInShares shares(board.knowledge, earlier, work);
      int taken = 0;
      for (; !shares.Done(); ++taken) shares.Advance();
      if (work == 50) {
        EXPECT_GT(taken, 1);
      }
      EXPECT_TRUE(shares.Kept().kept);
      EXPECT_EQ(shares.Kept().lineSquares, whole.lineSquares) << work;
      EXPECT_EQ(CountArrangements(further, &shares.Kept()), CountArrangements(further)) << work;
    }
  }
}

// The count and the tally made a share at a time add up to those of one
// whole walk wherever the shares are cut (after every part of a queen's
// walk, after a few, never; in one thread or natively a queen's square a
// thread, the threads changed in the middle), with the walks kept or not,
// from no walks or from those of the stage before; the walks kept are a
// count's.
TEST(WalksInShares, CountAndTallyAddUpToTheWholeWalk) {
  struct Case {
    // cppcheck-suppress unusedStructMember
    const char* name;
    WalkFinds finds;
  };
  const std::array<Case, 3> cases{{{"the count and the walks", {true, false}},
                                   {"the tally alone", {false, true}},
                                   {"the tally and the walks", {true, true}}}};
  std::mt19937 random(47);
  for (const DomainSizes& sizes :
       {DomainSizes{20, 12, 20, 16, 12}, DomainSizes{64, 64, 64, 64, 64}}) {
    const auto [board, earlier, whole, square, count] = StagedBoard(random, sizes, kRookIndex, 19);
    const Tally tally = TallyArrangements(board.knowledge);
    ASSERT_GT(count, 0U);
    for (const Case& test : cases) {
      SCOPED_TRACE(test.name);
      for (const Walks* from : std::array<const Walks*, 2>{nullptr, &earlier}) {
        for (const std::uint64_t work :
             {std::uint64_t{1}, std::uint64_t{50}, WalksInShares::kShareWork, ~std::uint64_t{0}}) {
          // The threads of the first three shares, then of the rest.
          for (const auto& [first, then] :
               {std::pair{1U, 1U}, std::pair{1U, 4U}, std::pair{4U, 1U}}) {
            SCOPED_TRACE(::testing::Message()
                         << (from ? "from the stage before" : "from no walks") << ", work a share "
                         << work << ", threads " << first << " then " << then);
            LimitWalkThreads(first);
            WalksInShares shares(board.knowledge, from ? *from : Walks{}, work, test.finds);
            int taken = 0;
            for (; !shares.Done() && taken < 3; ++taken) shares.Advance();
            LimitWalkThreads(then);
            for (; !shares.Done(); ++taken) shares.Advance();
            // Cut after every part in one thread, a share is a part of a
            // queen's walk.
            const bool alone = first == 1 && then == 1;
            if (work == 1 && alone) {
              EXPECT_GT(taken, CountOf(DomainOf(board.knowledge, kQueenIndex)));
            }
            if (work == ~std::uint64_t{0} && alone) {
              EXPECT_EQ(taken, 1);
            }
            EXPECT_EQ(shares.Count(), count);
            if (test.finds.tally) {
              EXPECT_EQ(shares.Tallied().arrangements, count);
              EXPECT_EQ(shares.Tallied().onSquare, tally.onSquare);
            }
            EXPECT_EQ(shares.Kept().kept, test.finds.walks);
            if (test.finds.walks) {
              EXPECT_EQ(shares.Kept().lineSquares, whole.lineSquares);
            }
          }
        }
      }
    }
  }
  LimitWalkThreads(8);
}

}  // namespace
}  // namespace sleuth::deduction
