#include "record/scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "random/random.h"

namespace sleuth {
namespace {

std::uint32_t OwnState(double seed) {
  RandomState random;
  SeedRandom(random, seed);
  return random.value;
}

SetRecord Played(const char* when, double gameNumber, bool shown, std::optional<int> total,
                 const std::vector<std::optional<bool>>& solved, bool ownBoards = true) {
  SetRecord set;
  set.playedAt = when;
  set.gameNumber = gameNumber;
  set.seed = gameNumber > 0 ? gameNumber : 50000.25;
  set.randomState = OwnState(set.seed) ^ (ownBoards ? 0U : 7U);
  set.piecesShown = shown;
  set.total = total;
  int board = 0;
  for (const std::optional<bool>& outcome : solved) {
    ++board;
    set.boards.push_back({board, "a2 h4 a8 c2 f8", {}, outcome, outcome ? board + 3 : 2});
  }
  return set;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

const std::vector<std::optional<bool>> kAllSolved = {true, true, true, true, true};

// A history: 42 three times (one left early), 7 once, a random set, and a
// 42 played after another set in the same run, whose boards are not 42's.
std::vector<SetRecord> History() {
  return {
      Played("2026-12-20T08:00:00Z", 42, false, 45, kAllSolved),
      Played("2026-12-21T09:30:00Z", 42, false, 38, {true, false, true, true, true}),
      Played("2026-12-21T10:05:00Z", 7, true, 30, kAllSolved),
      Played("2026-12-22T19:45:10Z", 0, true, 33, kAllSolved),
      Played("2026-12-22T20:00:00Z", 42, true, 12, kAllSolved, false),
      Played("2026-12-23T22:31:12Z", 42, false, std::nullopt, {true, true, std::nullopt}),
  };
}

class ScoresTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TZ", "UTC", 1); }
};

TEST_F(ScoresTest, BestAndTimesPlayedByGameNumber) {
  const Scores scores = TallyScores(History());
  const std::vector<GameScore> expected = {{7, 30, 1}, {42, 38, 3}};
  EXPECT_EQ(scores.games, expected);
  ASSERT_EQ(scores.latest.size(), 6U);
  EXPECT_EQ(scores.latest.front().playedAt, "2026-12-23T22:31:12Z");
}

TEST_F(ScoresTest, KeepsTheTenLatest) {
  std::vector<SetRecord> sets;
  for (int day = 1; day <= 12; ++day) {
    sets.push_back(Played(day < 10 ? "2026-12-0XT00:00:00Z" : "2026-12-1XT00:00:00Z", day, true,
                          20 + day, kAllSolved));
  }
  const Scores scores = TallyScores(sets);
  EXPECT_EQ(scores.games.size(), 12U);
  ASSERT_EQ(scores.latest.size(), 10U);
  EXPECT_EQ(scores.latest.front().gameNumber, 12);
  EXPECT_EQ(scores.latest.back().gameNumber, 3);
}

TEST_F(ScoresTest, PlainTable) {
  EXPECT_EQ(ScoresTable(TallyScores(History())),
            "Game    Best  Played\n"
            "#7        30       1\n"
            "#42       38       3\n"
            "\n"
            "Latest sets       Game    Pieces  Total  Boards\n"
            "2026-12-23 22:31  #42     hidden      -  4 5\n"
            "2026-12-22 20:00  42      shown      12  4 5 6 7 8\n"
            "2026-12-22 19:45  random  shown      33  4 5 6 7 8\n"
            "2026-12-21 10:05  #7      shown      30  4 5 6 7 8\n"
            "2026-12-21 09:30  #42     hidden     38  4 Z 6 7 8\n"
            "2026-12-20 08:00  #42     hidden     45  4 5 6 7 8\n");
}

TEST_F(ScoresTest, TableShowsTheLocalTime) {
  setenv("TZ", "CET-1", 1);
  const std::string table = ScoresTable(TallyScores(History()));
  EXPECT_NE(table.find("2026-12-23 23:31  #42"), std::string::npos) << table;
}

TEST_F(ScoresTest, Json) {
  EXPECT_EQ(
      ScoresJson(TallyScores(History())),
      "{\n"
      "  \"games\": [\n"
      "    {\"game\": 7, \"best\": 30, \"played\": 1},\n"
      "    {\"game\": 42, \"best\": 38, \"played\": 3}\n"
      "  ],\n"
      "  \"latest\": [\n"
      "    {\"date\": \"2026-12-23T22:31:12Z\", \"game\": 42, \"ownBoards\": true, \"pieces\": "
      "\"hidden\", \"total\": null, \"boards\": [{\"questions\": 4, \"solved\": true}, "
      "{\"questions\": 5, \"solved\": true}]},\n"
      "    {\"date\": \"2026-12-22T20:00:00Z\", \"game\": 42, \"ownBoards\": false, \"pieces\": "
      "\"shown\", \"total\": 12, \"boards\": [{\"questions\": 4, \"solved\": true}, "
      "{\"questions\": 5, \"solved\": true}, {\"questions\": 6, \"solved\": true}, "
      "{\"questions\": 7, \"solved\": true}, {\"questions\": 8, \"solved\": true}]},\n"
      "    {\"date\": \"2026-12-22T19:45:10Z\", \"game\": null, \"ownBoards\": false, \"pieces\": "
      "\"shown\", \"total\": 33, \"boards\": [{\"questions\": 4, \"solved\": true}, "
      "{\"questions\": 5, \"solved\": true}, {\"questions\": 6, \"solved\": true}, "
      "{\"questions\": 7, \"solved\": true}, {\"questions\": 8, \"solved\": true}]},\n"
      "    {\"date\": \"2026-12-21T10:05:00Z\", \"game\": 7, \"ownBoards\": true, \"pieces\": "
      "\"shown\", \"total\": 30, \"boards\": [{\"questions\": 4, \"solved\": true}, "
      "{\"questions\": 5, \"solved\": true}, {\"questions\": 6, \"solved\": true}, "
      "{\"questions\": 7, \"solved\": true}, {\"questions\": 8, \"solved\": true}]},\n"
      "    {\"date\": \"2026-12-21T09:30:00Z\", \"game\": 42, \"ownBoards\": true, \"pieces\": "
      "\"hidden\", \"total\": 38, \"boards\": [{\"questions\": 4, \"solved\": true}, "
      "{\"questions\": 5, \"solved\": false}, {\"questions\": 6, \"solved\": true}, "
      "{\"questions\": 7, \"solved\": true}, {\"questions\": 8, \"solved\": true}]},\n"
      "    {\"date\": \"2026-12-20T08:00:00Z\", \"game\": 42, \"ownBoards\": true, \"pieces\": "
      "\"hidden\", \"total\": 45, \"boards\": [{\"questions\": 4, \"solved\": true}, "
      "{\"questions\": 5, \"solved\": true}, {\"questions\": 6, \"solved\": true}, "
      "{\"questions\": 7, \"solved\": true}, {\"questions\": 8, \"solved\": true}]}\n"
      "  ]\n"
      "}\n");
}

// What the record holds is written as text, never as JSON of its own: a
// date with a quote or a line break stays one string.
TEST_F(ScoresTest, JsonEscapesEveryStringFromTheRecord) {
  const std::vector<std::pair<std::string, std::string>> dates = {
      {R"(9"9)", R"("date": "9\"9")"},
      {R"(x", "total": 1, "y": ")", R"("date": "x\", \"total\": 1, \"y\": \"")"},
      {"2026\n    {\"game\": 1}", R"("date": "2026\n    {\"game\": 1}")"},
      {"back\\slash", R"("date": "back\\slash")"},
  };
  for (const auto& [date, written] : dates) {
    const std::string json =
        ScoresJson(TallyScores({Played(date.c_str(), 42, true, 30, kAllSolved)}));
    EXPECT_NE(json.find(written), std::string::npos) << json;
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 8) << json;
  }
}

// Multiples of ten once came out as "1e+01", running into the next column.
TEST_F(ScoresTest, GameNumbersArePlainDecimalsInTheTableAndJson) {
  const std::vector<std::pair<double, std::string>> numbers = {
      {1, "1"}, {10, "10"}, {100, "100"}, {6900, "6900"}, {9999, "9999"}, {42.5, "42.5"}};
  for (const auto& [number, text] : numbers) {
    const Scores scores =
        TallyScores({Played("2026-12-20T08:00:00Z", number, false, 45, kAllSolved)});
    const std::string table = ScoresTable(scores);
    EXPECT_NE(table.find(Padded("#" + text, 6) + "    45       1\n"), std::string::npos) << table;
    EXPECT_NE(table.find("2026-12-20 08:00  " + Padded("#" + text, 8) + "hidden"),
              std::string::npos)
        << table;
    const std::string json = ScoresJson(scores);
    EXPECT_NE(json.find("{\"game\": " + text + ", \"best\": 45"), std::string::npos) << json;
    EXPECT_NE(json.find("\"game\": " + text + ", \"ownBoards\": true"), std::string::npos) << json;
  }
}

TEST_F(ScoresTest, EmptyHistory) {
  EXPECT_EQ(ScoresTable(TallyScores({})), "No sets recorded yet.\n");
  EXPECT_EQ(ScoresJson(TallyScores({})), "{\n  \"games\": [],\n  \"latest\": []\n}\n");
}

}  // namespace
}  // namespace sleuth
