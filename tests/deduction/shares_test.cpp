// A survey walked in shares apart (as the page's share workers walk it,
// each share's task and findings travelling as words) adds up to the
// survey walked whole, exactly, on whole boards and after a missed
// placement; and a survey handed to a farm of such walkers, or walked here
// when the farm is busy, finds the same best question.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "deduction/board_deduction.h"
#include "deduction/count.h"
#include "deduction/knowledge.h"
#include "oracle.h"

namespace sleuth::deduction {
namespace {

using testing::GameCounts;
using testing::RandomArrangement;

// A board at a stage of its play, with the walks its count kept.
struct Stage {
  const char* name;
  Knowledge knowledge;
  Walks kept;
};

// Each answer a square's count or a placement, the true arrangement's.
struct Answer {
  bool placement = false;
  int square = 0;
  int piece = 0;
  bool stands = false;
};

void Learn(Stage& stage, const Answer& answer, const std::array<int, kSquareCount>& counts) {
  if (answer.placement) {
    LearnPlacement(stage.knowledge, answer.piece, answer.square, answer.stands);
  } else {
    LearnCount(stage.knowledge, answer.square, counts[static_cast<unsigned>(answer.square)]);
  }
  Walks next;
  CountArrangements(stage.knowledge, &stage.kept, &next);
  stage.kept = std::move(next);
}

// On boards of random arrangements: two squares asked; then a placement
// missed; then a square more; and with the marks shown, one square asked.
std::vector<Stage> Stages(unsigned seed, int boards) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> squares(0, kSquareCount - 1);
  std::vector<Stage> stages;
  for (int board = 0; board < boards; ++board) {
    const Arrangement truth = RandomArrangement(random);
    const std::array<int, kSquareCount> counts = GameCounts(truth);
    auto free = [&truth, &squares, &random] {
      for (;;) {
        const int square = squares(random);
        if (std::find(truth.begin(), truth.end(), square) == truth.end()) return square;
      }
    };
    Stage stage{"two squares asked", HiddenStart(), {}};
    Learn(stage, {false, free()}, counts);
    Learn(stage, {false, free()}, counts);
    stages.push_back(stage);
    stage.name = "then a missed placement";
    Learn(stage, {true, free(), kBishopIndex, false}, counts);
    stages.push_back(stage);
    stage.name = "then a square more";
    Learn(stage, {false, free()}, counts);
    stages.push_back(stage);
    const Bitboard occupied =
        std::accumulate(truth.begin(), truth.end(), Bitboard{0},
                        [](Bitboard taken, int square) { return taken | BitOf(square); });
    Stage marked{"marks shown, one square asked", MarkedStart(occupied), {}};
    Learn(marked, {false, free()}, counts);
    stages.push_back(marked);
  }
  return stages;
}

void ExpectSameSurvey(const Survey& got, const Survey& whole) {
  EXPECT_EQ(got.tally.arrangements, whole.tally.arrangements);
  EXPECT_EQ(got.tally.onSquare, whole.tally.onSquare);
  EXPECT_EQ(got.bySquare, whole.bySquare);
}

// The queen's squares dealt out to `parts` shares in turn.
std::vector<Bitboard> Dealt(Bitboard queens, std::size_t parts) {
  std::vector<Bitboard> shares(parts, 0);
  std::size_t next = 0;
  for (const SquareIndex queen : SquaresOf(queens)) shares[next++ % parts] |= BitOf(queen);
  return shares;
}

// A task's words as they arrive elsewhere: a copy, nothing shared.
ShareWords Walked(const Stage& stage, Bitboard queens) {
  const ShareWords task = ShareTask(stage.knowledge, stage.kept, queens);
  return WalkShareTask(ShareWords(task.begin(), task.end()));
}

TEST(SurveyInShares, SharesWalkedApartAddUpToTheWholeSurvey) {
  bool wrapped = false;
  for (const Stage& stage : Stages(7, 2)) {
    SCOPED_TRACE(stage.name);
    const Survey whole = SurveyArrangements(stage.knowledge, &stage.kept);
    ASSERT_GT(whole.tally.arrangements, 1U);
    for (const std::size_t parts : {1U, 4U}) {
      SurveyInShares survey(stage.knowledge, stage.kept);
      std::vector<Bitboard> shares = Dealt(survey.Left(), parts);
      std::reverse(shares.begin(), shares.end());
      // Some of it walked here, the rest added back last share first.
      survey.Advance();
      for (const Bitboard share : shares) {
        const ShareWords found = Walked(stage, share & survey.Left());
        for (const std::uint64_t word : found)
          wrapped = wrapped || word > std::numeric_limits<std::uint64_t>::max() / 2;
        survey.Absorb(found);
      }
      EXPECT_TRUE(survey.Done());
      ExpectSameSurvey(survey.Result(), whole);
    }
  }
  // Some share's bins went below zero, and still added up.
  EXPECT_TRUE(wrapped);
}

// A farm that walks what it takes in `parts` shares, and gives them back
// one at a time, each only while its queens are all left; or one that is
// always busy.
class TestFarm : public ShareFarm {
 public:
  explicit TestFarm(std::size_t parts, bool busy = false) : parts_(parts), busy_(busy) {}
  bool Take(const Knowledge& knowledge, const Walks& from, Bitboard queens) override {
    if (busy_) return false;
    const ShareWords key = KnowledgeWords(knowledge);
    if (key == walking_ && !done_.empty()) return true;
    walking_ = key;
    done_.clear();
    for (const Bitboard share : Dealt(queens, parts_))
      if (share != 0) done_.push_back(WalkShareTask(ShareTask(knowledge, from, share)));
    taken_ += 1;
    return true;
  }
  ShareWords Collect(const Knowledge& knowledge, Bitboard queens) override {
    if (KnowledgeWords(knowledge) != walking_ || done_.empty()) return {};
    if ((QueensOfShare(done_.back()) & ~queens) != 0) return {};
    ShareWords found = std::move(done_.back());
    done_.pop_back();
    return found;
  }
  int taken() const { return taken_; }

 private:
  std::size_t parts_;
  bool busy_;
  ShareWords walking_;
  std::vector<ShareWords> done_;
  int taken_ = 0;
};

TEST(ShareFarm, TheBestQuestionIsTheSameWithTheSurveyWalkedOnTheFarm) {
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "the farm busy" : "the farm free");
    for (const Stage& stage : Stages(11, 1)) {
      SCOPED_TRACE(stage.name);
      BoardDeduction here(stage.knowledge);
      const Rating expected = here.Best();
      TestFarm farm(3, busy);
      WalkSharesOn(&farm);
      BoardDeduction farmed(stage.knowledge);
      int steps = 0;
      while (!farmed.BestReady()) {
        farmed.AdvanceBest();
        ++steps;
      }
      const Rating got = farmed.Best();
      WalkSharesOn(nullptr);
      EXPECT_EQ(got.question, expected.question);
      EXPECT_EQ(got.sumOfSquares, expected.sumOfSquares);
      // Free, the farm took the survey once, in three steps: the count,
      // the hand-out, and every share taken back.
      EXPECT_EQ(farm.taken(), busy ? 0 : 1);
      if (!busy) {
        EXPECT_EQ(steps, 3);
      }
    }
  }
}

}  // namespace
}  // namespace sleuth::deduction
