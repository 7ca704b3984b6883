#include "game/daily.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "random/random.h"

namespace sleuth {
namespace {

// A board's squares as one number, for sets of boards.
std::uint64_t KeyOf(const PieceSquares& board) {
  std::uint64_t key = 0;
  for (const Square& square : board) {
    key = key * 64 + static_cast<std::uint64_t>(square.row * 8 + square.column);
  }
  return key;
}

// The board the game's setup deals from a generator state.
PieceSquares DealtFrom(std::uint32_t state) {
  RandomState random{state};
  return DealSquares([&random] { return static_cast<int>(8 * NextRandom(random)); });
}

TEST(CivilDate, DaysAndTextGoBothWays) {
  struct Case {
    CivilDate date;
    std::int64_t days;
    const char* text;
  };
  const std::vector<Case> cases = {
      {{1970, 1, 1}, 0, "1970-01-01"},      {{1969, 12, 31}, -1, "1969-12-31"},
      {{2000, 2, 29}, 11016, "2000-02-29"}, {{2026, 12, 23}, 20810, "2026-12-23"},
      {{2027, 1, 2}, 20820, "2027-01-02"},  {{2028, 2, 29}, 21243, "2028-02-29"},
      {{2028, 3, 1}, 21244, "2028-03-01"},  {{2100, 3, 1}, 47541, "2100-03-01"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.text);
    EXPECT_EQ(DaysSinceEpoch(entry.date), entry.days);
    EXPECT_EQ(DateOfDays(entry.days), entry.date);
    EXPECT_EQ(DateText(entry.date), entry.text);
    EXPECT_EQ(DateNamed(entry.text), entry.date);
  }
  for (const char* junk : {"2027-02-29", "2027-13-01", "2027-00-10", "2027-1-2", "2027-01-02x", "",
                           "yesterday", "2100-02-29"}) {
    EXPECT_FALSE(DateNamed(junk).has_value()) << junk;
  }
  EXPECT_EQ(DayNumber({2026, 12, 23}), 1);
  EXPECT_EQ(DayNumber({2027, 1, 2}), 11);
  EXPECT_EQ(DayNumber({2026, 12, 22}), 0);
}

// The local date at a moment, in zones either side of the date line and
// across their changes of time.
TEST(CivilDate, LocalDateFollowsTheZoneAndItsChanges) {
  struct Case {
    const char* zone;
    const char* utc;  // the moment, in UTC
    CivilDate local;
  };
  const std::vector<Case> cases = {
      {"UTC0", "2027-01-01T23:59:59", {2027, 1, 1}},
      {"UTC0", "2027-01-02T00:00:00", {2027, 1, 2}},
      // Paris: one second before and at local midnight, in winter.
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2027-01-01T22:59:59", {2027, 1, 1}},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2027-01-01T23:00:00", {2027, 1, 2}},
      // New York on the days its clocks change: spring forward, fall back.
      {"EST5EDT,M3.2.0,M11.1.0", "2027-03-14T06:59:59", {2027, 3, 14}},
      {"EST5EDT,M3.2.0,M11.1.0", "2027-03-15T03:59:59", {2027, 3, 14}},
      {"EST5EDT,M3.2.0,M11.1.0", "2027-03-15T04:00:00", {2027, 3, 15}},
      {"EST5EDT,M3.2.0,M11.1.0", "2027-11-07T05:30:00", {2027, 11, 7}},
      {"EST5EDT,M3.2.0,M11.1.0", "2027-11-08T04:59:59", {2027, 11, 7}},
      {"EST5EDT,M3.2.0,M11.1.0", "2027-11-08T05:00:00", {2027, 11, 8}},
      // New Year's Eve and a leap day.
      {"UTC0", "2027-12-31T23:59:59", {2027, 12, 31}},
      {"UTC0", "2028-01-01T00:00:00", {2028, 1, 1}},
      {"UTC0", "2028-02-29T12:00:00", {2028, 2, 29}},
      // UTC+14 (Kiribati) is a day ahead of UTC-12 for most of the day.
      {"<+14>-14", "2027-01-01T10:00:00", {2027, 1, 2}},
      {"<+14>-14", "2027-01-01T09:59:59", {2027, 1, 1}},
      {"<-12>12", "2027-01-01T10:00:00", {2026, 12, 31}},
      {"<-12>12", "2027-01-01T12:00:00", {2027, 1, 1}},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::string(entry.zone) + " " + entry.utc);
    setenv("TZ", entry.zone, 1);
    std::tm parts{};
    ASSERT_EQ(std::sscanf(entry.utc, "%d-%d-%dT%d:%d:%d", &parts.tm_year, &parts.tm_mon,
                          &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec),
              6);
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    EXPECT_EQ(LocalDateAt(timegm(&parts)), entry.local);
  }
  unsetenv("TZ");
}

TEST(DailyBoards, TheDateAloneGivesFiveBoardsOfFiveDistinctSquares) {
  const SetBoards first = DailyBoards({2027, 1, 2});
  EXPECT_EQ(DailyBoards({2027, 1, 2}), first);
  EXPECT_NE(DailyBoards({2027, 1, 3}), first);
  EXPECT_NE(DailyBoards({2028, 1, 2}), first);
  std::set<std::uint64_t> boards;
  for (const PieceSquares& board : first) {
    std::set<int> squares;
    for (const Square& square : board) {
      EXPECT_TRUE(OnBoard(square));
      squares.insert(square.row * 8 + square.column);
    }
    EXPECT_EQ(squares.size(), 5U);
    boards.insert(KeyOf(board));
  }
  EXPECT_EQ(boards.size(), 5U);
}

TEST(DailyBoards, GeneratorDealsWhatTheSetupDealsFromAnyState) {
  // States across the range, and those of game numbers (game 1's fifth
  // board draws a taken square again).
  std::vector<std::uint32_t> states;
  for (std::uint32_t state = 5; state < (1U << 24); state += 524309) states.push_back(state);
  for (const double number : {1.0, 2.0, 42.0, 9999.0, 0.5}) {
    RandomState random;
    SeedRandom(random, number);
    states.push_back(random.value);
  }
  for (const std::uint32_t state : states) {
    ASSERT_TRUE(GeneratorDeals(DealtFrom(state))) << state;
  }
  // A board with a square twice is dealt by no state.
  EXPECT_FALSE(GeneratorDeals({Square{0, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}}));
}

// The squares of the rook, knight and bishop that the setup deals from a
// state, drawn as it draws them, as one number.
std::uint32_t FirstThreeFrom(std::uint32_t state) {
  std::uint64_t taken = 0;
  std::uint32_t key = 0;
  for (int piece = 0; piece < 3; ++piece) {
    for (;;) {
      state = (state * 0xFD43FDU + 0xC39EC3U) & 0xFFFFFFU;
      const std::uint32_t row = state >> 21U;
      state = (state * 0xFD43FDU + 0xC39EC3U) & 0xFFFFFFU;
      const std::uint32_t square = row * 8 + (state >> 21U);
      if ((taken >> square & 1U) != 0) continue;
      taken |= 1ULL << square;
      key = key * 64 + square;
      break;
    }
  }
  return key;
}

// No game number typed in any set of a run, nor a clock's seed, gives a
// board of the days' sets: every state of the game's generator is dealt
// from, and none of its boards is a day's board. The states whose first
// three pieces match a day's board are dealt whole by the setup itself.
TEST(DailyBoards, NoStateOfTheGamesGeneratorDealsADaysBoard) {
  std::unordered_set<std::uint64_t> daily;
  std::unordered_set<std::uint32_t> firstThree;
  const std::int64_t first = DaysSinceEpoch(kFirstDailyDate);
  constexpr int kDays = 40;
  for (std::int64_t day = first; day < first + kDays; ++day) {
    for (const PieceSquares& board : DailyBoards(DateOfDays(day))) {
      daily.insert(KeyOf(board));
      firstThree.insert(static_cast<std::uint32_t>(KeyOf(board) >> 12U));
    }
  }
  ASSERT_EQ(daily.size(), static_cast<std::size_t>(kDays * kBoardsInSet));
  std::uint32_t dealtWhole = 0;
  std::uint32_t dealtFromDaily = 0;
  for (std::uint32_t state = 0; state < (1U << 24); ++state) {
    if (firstThree.count(FirstThreeFrom(state)) == 0) continue;
    ++dealtWhole;
    if (daily.count(KeyOf(DealtFrom(state))) != 0) ++dealtFromDaily;
  }
  // About 16.7 million states over 262144 first threes, for each board.
  EXPECT_GT(dealtWhole, 5000U);
  EXPECT_EQ(dealtFromDaily, 0U);
}

// A console whose keys are typed ahead and then end the run.
class Typed : public KeySource {
 public:
  explicit Typed(std::string keys) : keys_(std::move(keys)) {}
  Key WaitKey() override {
    if (at_ >= keys_.size()) throw ProgramEnd{0};
    return Key{static_cast<std::uint8_t>(keys_[at_++]), 0};
  }
  void DiscardKeys() override {}

 private:
  std::string keys_;
  std::size_t at_ = 0;
};

class Boards : public GameObserver {
 public:
  void OnSetBegan(const SetBegan& event) override { began.push_back(event); }
  void OnBoardBegan(const BoardBegan& event) override { boards.push_back(event.pieces); }
  void OnPromptShown(const PromptShown& event) override { prompts.push_back(event.prompt); }
  std::vector<SetBegan> began;
  std::vector<PieceSquares> boards;
  std::vector<Prompt> prompts;
};

TimeOfDay Noon() {
  return {12, 0, 0, 0};
}

// Gives every board up: Z and Enter on each.
std::string GiveUpFive() {
  std::string keys;
  for (int board = 0; board < kBoardsInSet; ++board) keys += "Z\r";
  return keys;
}

TEST(DailySet, PlaysTheDatesBoardsWithoutTheGameNumberPromptAndLeavesTheGenerator) {
  for (const char* shown : {"", "n"}) {
    Console console;
    Typed keys(std::string(shown) + "\r" + GiveUpFive() + "Y" + "1\r\r" + "Z\r\r");
    console.keys = &keys;
    Boards heard;
    RunGame(console, Noon, heard, CivilDate{2027, 1, 2});
    ASSERT_EQ(heard.began.size(), 2U);
    EXPECT_EQ(heard.began[0].daily, "2027-01-02");
    EXPECT_EQ(heard.began[0].name, " (Daily 2027-01-02)");
    EXPECT_EQ(heard.began[0].gameNumber, 0);
    EXPECT_EQ(heard.began[0].piecesShown, std::string(shown).empty());
    EXPECT_EQ(heard.prompts.front(), Prompt::kShowPieces);
    const SetBoards expected = DailyBoards({2027, 1, 2});
    ASSERT_GE(heard.boards.size(), 6U);
    EXPECT_EQ(std::vector<PieceSquares>(heard.boards.begin(), heard.boards.begin() + 5),
              std::vector<PieceSquares>(expected.begin(), expected.end()));
    // The next set asks for its number, and game 1 comes as in a fresh run.
    EXPECT_EQ(heard.began[1].daily, "");
    EXPECT_EQ(heard.began[1].name, "1");
    EXPECT_EQ(heard.boards[5], DealtFrom(heard.began[1].randomState));
    RandomState fresh;
    SeedRandom(fresh, 1);
    EXPECT_EQ(heard.began[1].randomState, fresh.value);
  }
}

}  // namespace
}  // namespace sleuth
