/*
 * Checks how recorded sets become scores: which set is a game's best, the figures and chart of
 * each mode, daily streaks, and the tables and JSON that show them. Helpers build the records,
 * Numbered gives them ids in the order played, and TallyScores turns them with a given date into a
 * Scores value that ScoresTable and ScoresJson write out. KindsOf, SetsTable, SetsJson and the
 * heading functions work on the records directly. The time zone is shared by the whole process, so
 * the fixture sets it before each test.
 */
#include "record/scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "json/json.h"
#include "random/random.h"

namespace sleuth {
namespace {

// This is the generator state a seed leads to. A set whose recorded state equals it was played on
// its game's own boards; another state means that earlier play had moved the generator on.
std::uint32_t OwnState(double seed) {
  RandomState random;
  SeedRandom(random, seed);
  return random.value;
}

// A set whose ended boards took 4, 5, 6, ... questions (given up ones too),
// a board still in play 2.
SetRecord Played(const char* when, double gameNumber, bool shown, std::optional<int> total,
                 const std::vector<std::optional<bool>>& solved, bool ownBoards = true) {
  SetRecord set;
  set.playedAt = when;
  set.gameNumber = gameNumber;
  // Game number 0 marks a random set, which gets a seed with a fraction in place of a number.
  set.seed = gameNumber > 0 ? gameNumber : 50000.25;
  // Changing three bits is enough to make the state differ from the seed's own, so such a set must
  // stay out of its game's bests.
  set.randomState = OwnState(set.seed) ^ (ownBoards ? 0U : 7U);
  set.piecesShown = shown;
  // The total is the caller's and need not agree with the boards: History gives 45 to a set whose
  // boards add up to 30. A test can so tell a figure taken from the total from one summed over
  // boards.
  set.total = total;
  int board = 0;
  for (const std::optional<bool>& outcome : solved) {
    ++board;
    // Board 1 takes 4 questions and board 5 takes 8, so five solved boards make 30 questions and
    // an average of 6. An outcome of nullopt is a board still in play.
    set.boards.push_back({board, "a2 h4 a8 c2 f8", {}, outcome, outcome ? board + 3 : 2});
  }
  return set;
}

// A set with boards that took these questions, "Z" for one given up; its
// total is theirs with the penalties, or nothing when fewer than five.
SetRecord WithBoards(double gameNumber, bool shown, const std::vector<std::string>& boards,
                     const char* daily = "") {
  SetRecord set;
  set.playedAt = "2027-01-02T09:00:00Z";
  set.gameNumber = gameNumber;
  set.seed = gameNumber;
  set.randomState = OwnState(gameNumber);
  set.piecesShown = shown;
  set.daily = daily;
  int total = 0;
  int number = 0;
  for (const std::string& board : boards) {
    const bool given = board == "Z";
    // A board given up counts as 3 questions and 20 more in penalty, so one "Z" adds 23 to the
    // total.
    const int questions = given ? 3 : std::atoi(board.c_str());
    set.boards.push_back({++number, "a2 h4 a8 c2 f8", {}, !given, questions});
    total += questions + (given ? 20 : 0);
  }
  // A set with fewer than five boards keeps no total, and that is what marks it unfinished.
  if (boards.size() == 5) set.total = total;
  return set;
}

// Text longer than the width is returned whole, never cut, because resize gets the larger of the
// two lengths.
std::string Padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// Ids run from 1 in the order given and replace the ones already there, so a list can be extended
// and numbered again. The bestId and practice checks depend on these positions.
std::vector<SetRecord> Numbered(std::vector<SetRecord> sets) {
  std::int64_t id = 0;
  for (SetRecord& set : sets) set.id = ++id;
  return sets;
}

const std::vector<std::optional<bool>> kAllSolved = {true, true, true, true, true};
// A fixed day keeps the streaks from depending on the date on which the tests run.
constexpr CivilDate kToday{2026, 12, 24};

// A history: 42 hidden three times (one left early, one with a board given
// up and a lower total), 7 once, a random set, and a 42 played after
// another set in the same run, whose boards are not 42's.
std::vector<SetRecord> History() {
  // The ids become 1 to 6. Set 2 has the lower total of 38 but only four boards solved, so set 1
  // with 45 stays the best of game 42 hidden.
  return Numbered({
      Played("2026-12-20T08:00:00Z", 42, false, 45, kAllSolved),
      Played("2026-12-21T09:30:00Z", 42, false, 38, {true, false, true, true, true}),
      Played("2026-12-21T10:05:00Z", 7, true, 30, kAllSolved),
      Played("2026-12-22T19:45:10Z", 0, true, 33, kAllSolved),
      Played("2026-12-22T20:00:00Z", 42, true, 12, kAllSolved, false),
      Played("2026-12-23T22:31:12Z", 42, false, std::nullopt, {true, true, std::nullopt}),
  });
}

class ScoresTest : public ::testing::Test {
 protected:
  // Tables print local time, so the zone must be known. Setting it before each test also undoes
  // what the last test left, as two of them choose other zones.
  void SetUp() override { setenv("TZ", "UTC", 1); }
};

TEST(Standing, BoardsSolvedComeBeforeTheTotal) {
  struct Case {
    const char* what;
    std::vector<std::string> better;
    std::vector<std::string> worse;
  };
  const std::vector<Case> cases = {
      {"five solved in 106 beat five given up in 100",
       {"20", "22", "21", "23", "20"},
       {"Z", "Z", "Z", "Z", "Z"}},
      {"the lower total among sets as solved",
       {"6", "7", "5", "8", "5"},
       {"6", "7", "5", "8", "6"}},
      {"four solved beat three solved with a lower total",
       {"9", "9", "9", "9", "Z"},
       {"1", "1", "1", "Z", "Z"}},
      {"a board given up costs its penalty", {"4", "4", "4", "4", "4"}, {"4", "4", "4", "4", "Z"}},
  };
  // Both directions are asked, since a comparison that answered true for everything would pass the
  // first check alone. In the third case the better side solved four boards for 59 and the worse
  // three for only 49.
  for (const Case& entry : cases) {
    const Standing better = StandingOf(WithBoards(1, false, entry.better));
    const Standing worse = StandingOf(WithBoards(1, false, entry.worse));
    EXPECT_TRUE(Better(better, worse)) << entry.what;
    EXPECT_FALSE(Better(worse, better)) << entry.what;
  }
  // Five boards given up cost 5 times 23, which is 115.
  EXPECT_EQ(StandingOf(WithBoards(1, false, {"Z", "Z", "Z", "Z", "Z"})), (Standing{0, 115}));
  // A standing can be taken of an unfinished set too, from its boards: 6 and 23 make 29, with one
  // solved.
  EXPECT_EQ(StandingOf(WithBoards(1, false, {"6", "Z"})), (Standing{1, 29}));
  // Equal standings are not better than each other, so the order is strict.
  EXPECT_FALSE(Better(Standing{5, 30}, Standing{5, 30}));
}

TEST_F(ScoresTest, BestsByGameNumberAndModeNeverMixed) {
  // Game 42 hidden: five given up beat nothing; five solved in 106 beat
  // them. Shown, an easy 23 stays apart from the hidden sets.
  const std::vector<SetRecord> sets = Numbered({
      WithBoards(42, false, {"Z", "Z", "Z", "Z", "Z"}),
      WithBoards(42, false, {"20", "22", "21", "23", "20"}),
      WithBoards(42, true, {"4", "5", "4", "6", "4"}),
      WithBoards(42, false, {"Z", "Z", "Z", "Z", "Z"}),
      WithBoards(41, true, {"5", "5", "5", "5", "5"}),
      WithBoards(41, false, {"30", "30"}),
  });
  const Scores scores = TallyScores(sets, kToday);
  // The fields are the game, whether pieces were shown, the best standing, the id of the set that
  // made it and the sets played. Games come in rising order, shown before hidden. The unfinished
  // hidden set of game 41 counts as played but brings no best, so its id stays 0.
  const std::vector<GameScore> expected = {
      {41, true, Standing{5, 25}, 5, 1},
      {41, false, std::nullopt, 0, 1},
      {42, true, Standing{5, 23}, 3, 1},
      {42, false, Standing{5, 106}, 2, 3},
  };
  EXPECT_EQ(scores.games, expected);
}

TEST_F(ScoresTest, KeepsTheTenLatest) {
  std::vector<SetRecord> sets;
  for (int day = 1; day <= 12; ++day) {
    // The X is meant literally, and days 1 to 9 share one and the same text. The dates therefore
    // cannot order those sets, and the expected order follows from their place in the record.
    sets.push_back(Played(day < 10 ? "2026-12-0XT00:00:00Z" : "2026-12-1XT00:00:00Z", day, true,
                          20 + day, kAllSolved));
  }
  const Scores scores = TallyScores(Numbered(sets), kToday);
  // The limit of ten holds for the list of latest sets alone; games 1 and 2 drop off that list but
  // keep their scores.
  EXPECT_EQ(scores.games.size(), 12U);
  ASSERT_EQ(scores.latest.size(), 10U);
  EXPECT_EQ(scores.latest.front().gameNumber, 12);
  EXPECT_EQ(scores.latest.back().gameNumber, 3);
}

TEST_F(ScoresTest, EachModesSetsBoardsAveragesAndPar) {
  std::vector<SetRecord> sets = Numbered({
      WithBoards(1, true, {"4", "6", "5", "7", "8"}),  // 30
      WithBoards(2, true, {"5", "Z", "5", "5", "5"}),  // 43
      WithBoards(3, false, {"20", "21", "22", "23", "24"}),
      WithBoards(4, false, {"25", "30"}),  // left during the third board
  });
  // Set 1 took 30 against a par of 25, which is 1 a board over five boards. Set 2 took 43 with its
  // penalty against 40.5, which is 0.5 a board. The mode's figure is the mean of the two, 0.75.
  sets[0].par = 25;  // five questions above par on five boards
  sets[1].par = 40.5;
  const Scores scores = TallyScores(sets, kToday);
  ASSERT_EQ(scores.modes.size(), 2U);
  const ModeScore& shown = scores.modes[0];
  EXPECT_TRUE(shown.piecesShown);
  EXPECT_EQ(shown.sets, 2);
  EXPECT_EQ(shown.boardsSolved, 9);
  ASSERT_TRUE(shown.averageSolved);
  // Only solved boards enter the average: 30 questions on five boards and 20 on four make 50 over
  // 9. The board given up adds neither its questions nor its penalty.
  EXPECT_DOUBLE_EQ(*shown.averageSolved, 50.0 / 9);
  ASSERT_TRUE(shown.againstPar);
  EXPECT_DOUBLE_EQ(*shown.againstPar, (5.0 / 5 + 2.5 / 5) / 2);
  EXPECT_EQ(shown.setsWithPar, 2);
  const ModeScore& hidden = scores.modes[1];
  EXPECT_FALSE(hidden.piecesShown);
  // The set left during its third board counts here, and its two solved boards enter the average:
  // 110 and 55 questions over 7 boards.
  EXPECT_EQ(hidden.sets, 2);
  EXPECT_EQ(hidden.boardsSolved, 7);
  EXPECT_DOUBLE_EQ(*hidden.averageSolved, 165.0 / 7);
  // With no par recorded in a mode the figure is absent, not 0, which would read as playing
  // exactly at par.
  EXPECT_FALSE(hidden.againstPar);
  // A mode without sets is not listed at all, so code that reads modes by index has to know which
  // modes were played.
  EXPECT_EQ(TallyScores(Numbered({WithBoards(1, false, {"Z"})}), kToday).modes.size(), 1U);
}

TEST_F(ScoresTest, ChartBandsCountTheSolvedBoardsAndMarkTheLastSet) {
  const std::vector<SetRecord> sets = Numbered({
      WithBoards(1, true, {"4", "5", "6", "9", "17"}),
      WithBoards(2, true, {"4", "Z", "8", "8", "15"}),
      WithBoards(3, true, {"5", "5"}),  // unfinished: counted, not the last set
      WithBoards(4, false, {"5", "12", "34", "35", "40"}),
  });
  const Scores scores = TallyScores(sets, kToday);
  // A band holds its first and last question count, the boards in it and how many of those are the
  // last set's. The last set is the latest finished one, set 2, so 4-5 holds five boards of which
  // one is its own. Its board given up is in no band, and nullopt leaves the last band open at the
  // top.
  const std::vector<Band> shown = {{4, 5, 5, 1},
                                   {6, 7, 1, 0},
                                   {8, 9, 3, 2},
                                   {10, 11, 0, 0},
                                   {12, 13, 0, 0},
                                   {14, 15, 1, 1},
                                   {16, std::nullopt, 1, 0}};
  EXPECT_EQ(scores.modes[0].bands, shown);
  // Hidden sets take more questions, so their bands are five wide and start at 5. With a single
  // set, the boards and the last set's share are equal in each band.
  const std::vector<Band> hidden = {
      {5, 9, 1, 1},   {10, 14, 1, 1}, {15, 19, 0, 0},          {20, 24, 0, 0},
      {25, 29, 0, 0}, {30, 34, 1, 1}, {35, std::nullopt, 2, 2}};
  EXPECT_EQ(scores.modes[1].bands, hidden);
}

TEST_F(ScoresTest, ChartInBlocksOrInAscii) {
  const std::vector<SetRecord> sets = Numbered({
      WithBoards(1, true, {"4", "4", "4", "4", "6"}),
      WithBoards(2, true, {"4", "4", "4", "8", "9"}),
  });
  const std::string blocks = ScoresTable(TallyScores(sets, kToday), true);
  // 7 boards of 4-5 fill the 40 columns; 1 of 6-7 is 40/7 = 5 5/7 columns,
  // drawn as 5 whole blocks and six eighths.
  std::string full;
  // The fullest band always fills the whole width, and the others are drawn in proportion to it.
  for (int column = 0; column < 40; ++column) full += "\u2588";
  EXPECT_NE(blocks.find("     4-5  " + full + " 7  (3 of the last set)\n"), std::string::npos)
      << blocks;
  EXPECT_NE(blocks.find("     6-7  \u2588\u2588\u2588\u2588\u2588\u258a 1\n"), std::string::npos)
      << blocks;
  // Two of seven boards are 80/7 or 11 3/7 columns, drawn as 11 whole blocks and three eighths.
  // The note about the last set appears only where it has boards in the band.
  EXPECT_NE(
      blocks.find("     8-9  \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588"
                  "\u258d 2  (2 of the last set)\n"),
      std::string::npos)
      << blocks;
  // An empty band keeps its row, so that the scale has no gaps, but gets neither a bar nor a
  // number.
  EXPECT_NE(blocks.find("   10-11  \n"), std::string::npos) << blocks;
  const std::string ascii = ScoresTable(TallyScores(sets, kToday), false);
  EXPECT_NE(ascii.find("     4-5  " + std::string(40, '#') + " 7  (3 of the last set)\n"),
            std::string::npos)
      << ascii;
  // Without part blocks the length is rounded to whole columns: 5 5/7 becomes 6 and 11 3/7 becomes
  // 11.
  EXPECT_NE(ascii.find("     6-7  ###### 1\n"), std::string::npos) << ascii;
  EXPECT_NE(ascii.find("     8-9  ########### 2  (2 of the last set)\n"), std::string::npos)
      << ascii;
  EXPECT_EQ(ascii.find("\u2588"), std::string::npos);
}

TEST_F(ScoresTest, PlainTable) {
  // The random set and the 42 on other boards are missing from the first table but count among the
  // three shown sets. The hidden average is 64 questions over 11 boards, or 5.8. A board solved in
  // 4 falls into the lowest hidden band although that is labelled 5-9, which is why it shows all
  // 11. The last hidden set is number 2, as number 6 is unfinished, and the board still in play
  // there is left out of its row.
  EXPECT_EQ(ScoresTable(TallyScores(History(), kToday)),
            "Game    Pieces  Best  Solved  Played\n"
            "#7      shown     30     5/5       1\n"
            "#42     hidden    45     5/5       3\n"
            "\n"
            "Pieces  Sets  Solved  Average  Above par  Streak  Longest\n"
            "shown      3      15      6.0          -       0        0\n"
            "hidden     3      11      5.8          -       0        0\n"
            "(Solved: boards solved. Average: questions a solved board. Above par: questions\n"
            "a board above the coach's par, where it was worked out. Streak: days in a row\n"
            "with the day's set finished, and the longest.)\n"
            "\n"
            "Questions a solved board, pieces shown:\n"
            "     4-5  ######################################## 6  (2 of the last set)\n"
            "     6-7  ######################################## 6  (2 of the last set)\n"
            "     8-9  #################### 3  (1 of the last set)\n"
            "   10-11  \n"
            "   12-13  \n"
            "   14-15  \n"
            "     16+  \n"
            "\n"
            "Questions a solved board, pieces hidden:\n"
            "     5-9  ######################################## 11  (4 of the last set)\n"
            "   10-14  \n"
            "   15-19  \n"
            "   20-24  \n"
            "   25-29  \n"
            "   30-34  \n"
            "     35+  \n"
            "\n"
            "Latest sets\n"
            "   Id  Began             Game              Pieces  Total  Boards\n"
            "    6  2026-12-23 22:31  #42               hidden      -  4 5  (unfinished)\n"
            "    5  2026-12-22 20:00  42                shown      12  4 5 6 7 8\n"
            "    4  2026-12-22 19:45  random            shown      33  4 5 6 7 8\n"
            "    3  2026-12-21 10:05  #7                shown      30  4 5 6 7 8\n"
            "    2  2026-12-21 09:30  #42               hidden     38  4 Z 6 7 8\n"
            "    1  2026-12-20 08:00  #42               hidden     45  4 5 6 7 8\n");
}

TEST_F(ScoresTest, TableShowsTheLocalTime) {
  // In the POSIX form the sign is reversed: CET-1 lies one hour ahead of UTC, so 22:31 in the
  // record must show as 23:31.
  setenv("TZ", "CET-1", 1);
  const std::string table = ScoresTable(TallyScores(History(), kToday));
  EXPECT_NE(table.find("2026-12-23 23:31  #42"), std::string::npos) << table;
}

TEST_F(ScoresTest, Json) {
  std::vector<SetRecord> sets = History();
  // The first three sets are kept, one shown and two hidden, which keeps the expected text short
  // while both modes still appear.
  sets.resize(3);
  // A total of 30 against 27.5 is 2.5 over five boards, hence "abovePar": 0.5. The hidden sets
  // have no par and must write null. Dates stay in UTC here, unlike in the table.
  sets[2].par = 27.5;
  EXPECT_EQ(
      ScoresJson(TallyScores(sets, kToday)),
      "{\n"
      "  \"games\": [\n"
      "    {\"game\": 7, \"pieces\": \"shown\", \"best\": 30, \"solved\": 5, \"bestId\": 3, "
      "\"played\": 1},\n"
      "    {\"game\": 42, \"pieces\": \"hidden\", \"best\": 45, \"solved\": 5, \"bestId\": 1, "
      "\"played\": 2}\n"
      "  ],\n"
      "  \"modes\": [\n"
      "    {\"pieces\": \"shown\", \"sets\": 1, \"boardsSolved\": 5, \"averageSolved\": 6.0, "
      "\"abovePar\": 0.5, \"setsWithPar\": 1, \"streak\": 0, \"longestStreak\": 0, \"bands\": ["
      "{\"from\": 4, \"to\": 5, \"boards\": 2, \"lastSet\": 2}, "
      "{\"from\": 6, \"to\": 7, \"boards\": 2, \"lastSet\": 2}, "
      "{\"from\": 8, \"to\": 9, \"boards\": 1, \"lastSet\": 1}, "
      "{\"from\": 10, \"to\": 11, \"boards\": 0, \"lastSet\": 0}, "
      "{\"from\": 12, \"to\": 13, \"boards\": 0, \"lastSet\": 0}, "
      "{\"from\": 14, \"to\": 15, \"boards\": 0, \"lastSet\": 0}, "
      "{\"from\": 16, \"to\": null, \"boards\": 0, \"lastSet\": 0}]},\n"
      "    {\"pieces\": \"hidden\", \"sets\": 2, \"boardsSolved\": 9, \"averageSolved\": 6.1, "
      "\"abovePar\": null, \"setsWithPar\": 0, \"streak\": 0, \"longestStreak\": 0, \"bands\": ["
      "{\"from\": 5, \"to\": 9, \"boards\": 9, \"lastSet\": 4}, "
      "{\"from\": 10, \"to\": 14, \"boards\": 0, \"lastSet\": 0}, "
      "{\"from\": 15, \"to\": 19, \"boards\": 0, \"lastSet\": 0}, "
      "{\"from\": 20, \"to\": 24, \"boards\": 0, \"lastSet\": 0}, "
      "{\"from\": 25, \"to\": 29, \"boards\": 0, \"lastSet\": 0}, "
      "{\"from\": 30, \"to\": 34, \"boards\": 0, \"lastSet\": 0}, "
      "{\"from\": 35, \"to\": null, \"boards\": 0, \"lastSet\": 0}]}\n"
      "  ],\n"
      "  \"latest\": [\n"
      "    {\"id\": 3, \"date\": \"2026-12-21T10:05:00Z\", \"game\": 7, \"ownBoards\": true, "
      "\"daily\": null, \"practice\": false, \"practiceOf\": null, \"pieces\": \"shown\", "
      "\"total\": 30, \"solved\": 5, "
      "\"boards\": [{\"questions\": 4, \"solved\": true}, {\"questions\": 5, \"solved\": true}, "
      "{\"questions\": 6, \"solved\": true}, {\"questions\": 7, \"solved\": true}, "
      "{\"questions\": 8, \"solved\": true}]},\n"
      "    {\"id\": 2, \"date\": \"2026-12-21T09:30:00Z\", \"game\": 42, \"ownBoards\": true, "
      "\"daily\": null, \"practice\": false, \"practiceOf\": null, \"pieces\": \"hidden\", "
      "\"total\": 38, \"solved\": 4, "
      "\"boards\": [{\"questions\": 4, \"solved\": true}, {\"questions\": 5, \"solved\": false}, "
      "{\"questions\": 6, \"solved\": true}, {\"questions\": 7, \"solved\": true}, "
      "{\"questions\": 8, \"solved\": true}]},\n"
      "    {\"id\": 1, \"date\": \"2026-12-20T08:00:00Z\", \"game\": 42, \"ownBoards\": true, "
      "\"daily\": null, \"practice\": false, \"practiceOf\": null, \"pieces\": \"hidden\", "
      "\"total\": 45, \"solved\": 5, "
      "\"boards\": [{\"questions\": 4, \"solved\": true}, {\"questions\": 5, \"solved\": true}, "
      "{\"questions\": 6, \"solved\": true}, {\"questions\": 7, \"solved\": true}, "
      "{\"questions\": 8, \"solved\": true}]}\n"
      "  ]\n"
      "}\n");
}

// What the record holds is written as text, never as JSON of its own: a
// date with a quote or a line break stays one string.
TEST_F(ScoresTest, JsonEscapesEveryStringFromTheRecord) {
  // The first of a pair is the date as recorded, the second how it must look in the JSON. The
  // second date tries out a quote that, left bare, would end the string and add a total of its
  // own.
  const std::vector<std::pair<std::string, std::string>> dates = {
      {R"(9"9)", R"("date": "9\"9")"},
      {R"(x", "total": 1, "y": ")", R"("date": "x\", \"total\": 1, \"y\": \"")"},
      {"2026\n    {\"game\": 1}", R"("date": "2026\n    {\"game\": 1}")"},
      {"back\\slash", R"("date": "back\\slash")"},
  };
  for (const auto& [date, written] : dates) {
    const std::string json =
        ScoresJson(TallyScores({Played(date.c_str(), 42, true, 30, kAllSolved)}, kToday));
    EXPECT_NE(json.find(written), std::string::npos) << json;
    // One game, one mode and one set make exactly 11 lines. A line break copied unescaped from the
    // date would make it more.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 11) << json;
    // Read back, the date is the one recorded and the set has its own total.
    const std::optional<json::Value> read = json::Parse(json);
    ASSERT_TRUE(read.has_value()) << json;
    const json::Value* latest = read->Find("latest");
    ASSERT_TRUE(latest != nullptr && latest->items.size() == 1) << json;
    ASSERT_NE(latest->items[0].Find("date"), nullptr);
    EXPECT_EQ(latest->items[0].Find("date")->text, date);
    ASSERT_NE(latest->items[0].Find("total"), nullptr);
    // The set's total is 30, and the 1 inside the second date must not take its place.
    EXPECT_EQ(latest->items[0].Find("total")->number, 30);
  }
}

// Multiples of ten once came out as "1e+01", running into the next column.
TEST_F(ScoresTest, GameNumbersArePlainDecimalsInTheTableAndJson) {
  // 10, 100 and 6900 end in zeros, the case in which a short number format turns to an exponent,
  // and 42.5 checks that a fraction is not lost on the way.
  const std::vector<std::pair<double, std::string>> numbers = {
      {1, "1"}, {10, "10"}, {100, "100"}, {6900, "6900"}, {9999, "9999"}, {42.5, "42.5"}};
  for (const auto& [number, text] : numbers) {
    const Scores scores =
        TallyScores({Played("2026-12-20T08:00:00Z", number, false, 45, kAllSolved)}, kToday);
    const std::string table = ScoresTable(scores);
    // The game is padded to 8 characters in the table of bests and to 18 in the list of latest
    // sets, so a number written too long would push the rest of its row out of place.
    EXPECT_NE(table.find(Padded("#" + text, 8) + "hidden    45     5/5       1\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("2026-12-20 08:00  " + Padded("#" + text, 18) + "hidden"),
              std::string::npos)
        << table;
    const std::string json = ScoresJson(scores);
    EXPECT_NE(json.find("{\"game\": " + text + ", \"pieces\": \"hidden\", \"best\": 45"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"game\": " + text + ", \"ownBoards\": true"), std::string::npos) << json;
  }
}

// A finished day's set of each date, in a mode, begun at a moment.
SetRecord DailyOf(const char* date, bool shown = true, bool finished = true) {
  // Game number 0 together with a date makes a day's set. An unfinished one has a single board and
  // therefore no total.
  SetRecord set = WithBoards(
      0, shown,
      finished ? std::vector<std::string>{"5", "5", "5", "5", "5"} : std::vector<std::string>{"5"},
      date);
  set.playedAt = std::string(date) + "T12:00:00Z";
  return set;
}

std::int64_t Moment(const char* utc) {
  std::tm parts{};
  std::sscanf(utc, "%d-%d-%dT%d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
              &parts.tm_hour, &parts.tm_min, &parts.tm_sec);
  // tm counts years from 1900 and months from 0. timegm then reads the parts as UTC; mktime would
  // read them in the zone that the case has just set.
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  return timegm(&parts);
}

// The streak on the local calendar of the player's zone at the moment
// asked: a day's set finished today or yesterday keeps it, a missed day
// ends it, a second set of a day is practice and a day's set left
// unfinished is no day of it.
TEST_F(ScoresTest, DailyStreaksOverZonesAndCalendarEdges) {
  struct Case {
    const char* what;
    // A POSIX zone rule, in which the hours count westward: EST5EDT is five hours behind UTC and
    // <+14>-14 fourteen ahead.
    const char* zone;
    const char* now;  // UTC
    std::vector<SetRecord> sets;
    int streak;
    int longest;
  };
  // The moment is UTC and the day is the zone's. In the first case 22:59:59 is 23:59:59 in CET,
  // still January 2; a second later it is January 3, and the set of the day before still holds the
  // streak of 2. With <+14>-14, 10:30 on January 2 is already 00:30 on January 3. With <-12>12,
  // 12:30 on January 4 is 00:30 that day, so January 3 was missed and the streak is 0, while the
  // longest stays 2.
  const std::vector<Case> cases = {
      {"played yesterday, one second before local midnight",
       "CET-1CEST,M3.5.0,M10.5.0/3",
       "2027-01-02T22:59:59",
       {DailyOf("2027-01-01"), DailyOf("2027-01-02")},
       2,
       2},
      {"at local midnight yesterday's set still holds it",
       "CET-1CEST,M3.5.0,M10.5.0/3",
       "2027-01-02T23:00:00",
       {DailyOf("2027-01-01"), DailyOf("2027-01-02")},
       2,
       2},
      {"a whole day missed ends it",
       "CET-1CEST,M3.5.0,M10.5.0/3",
       "2027-01-03T23:00:00",
       {DailyOf("2027-01-01"), DailyOf("2027-01-02")},
       0,
       2},
      {"a gap between runs",
       "UTC0",
       "2027-01-10T08:00:00",
       {DailyOf("2027-01-01"), DailyOf("2027-01-02"), DailyOf("2027-01-03"), DailyOf("2027-01-09"),
        DailyOf("2027-01-10")},
       2,
       3},
      {"across the spring change of clocks",
       "EST5EDT,M3.2.0,M11.1.0",
       "2027-03-15T03:30:00",
       {DailyOf("2027-03-13"), DailyOf("2027-03-14")},
       2,
       2},
      {"across the autumn change of clocks",
       "EST5EDT,M3.2.0,M11.1.0",
       "2027-11-08T04:30:00",
       {DailyOf("2027-11-06"), DailyOf("2027-11-07")},
       2,
       2},
      {"over New Year",
       "UTC0",
       "2028-01-01T00:00:01",
       {DailyOf("2027-12-30"), DailyOf("2027-12-31"), DailyOf("2028-01-01")},
       3,
       3},
      {"over a leap day",
       "UTC0",
       "2028-03-01T10:00:00",
       {DailyOf("2028-02-28"), DailyOf("2028-02-29"), DailyOf("2028-03-01")},
       3,
       3},
      {"not over a day that is not there",
       "UTC0",
       "2027-03-01T10:00:00",
       {DailyOf("2027-02-27"), DailyOf("2027-02-28"), DailyOf("2027-03-01")},
       3,
       3},
      {"UTC+14 is already on the next day",
       "<+14>-14",
       "2027-01-02T10:30:00",
       {DailyOf("2027-01-02"), DailyOf("2027-01-03")},
       2,
       2},
      {"UTC-12 is still on the day before",
       "<-12>12",
       "2027-01-03T11:30:00",
       {DailyOf("2027-01-01"), DailyOf("2027-01-02")},
       2,
       2},
      {"UTC-12 a day later has missed one",
       "<-12>12",
       "2027-01-04T12:30:00",
       {DailyOf("2027-01-01"), DailyOf("2027-01-02")},
       0,
       2},
      {"a clock set back leaves later days in the record: they still count",
       "UTC0",
       "2027-01-03T09:00:00",
       {DailyOf("2027-01-03"), DailyOf("2027-01-04"), DailyOf("2027-01-05")},
       3,
       3},
      {"a clock set back past a missed day",
       "UTC0",
       "2027-01-01T09:00:00",
       {DailyOf("2027-01-04"), DailyOf("2027-01-05")},
       2,
       2},
      {"a second set of a day is practice and counts once",
       "UTC0",
       "2027-01-02T20:00:00",
       {DailyOf("2027-01-01"), DailyOf("2027-01-02"), DailyOf("2027-01-02")},
       2,
       2},
      {"a day's set left unfinished is no day of it, nor is its practice",
       "UTC0",
       "2027-01-02T20:00:00",
       {DailyOf("2027-01-01"), DailyOf("2027-01-02", true, false), DailyOf("2027-01-02")},
       1,
       1},
      {"numbered and random sets are no days",
       "UTC0",
       "2027-01-02T20:00:00",
       {WithBoards(5, true, {"5", "5", "5", "5", "5"}), DailyOf("2027-01-02")},
       1,
       1},
      {"the other mode's days are its own",
       "UTC0",
       "2027-01-02T20:00:00",
       {DailyOf("2027-01-01", false), DailyOf("2027-01-02")},
       1,
       1},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.what);
    // The zone must be set before LocalDateAt is called in the next statement, as that is where
    // the moment turns into a local date.
    setenv("TZ", entry.zone, 1);
    const Scores scores = TallyScores(Numbered(entry.sets), LocalDateAt(Moment(entry.now)));
    // The mode is looked up by its flag and not by its place, since a case may hold hidden sets as
    // well. Those must not lengthen the streak of the shown ones.
    const auto shown = std::find_if(scores.modes.begin(), scores.modes.end(),
                                    [](const ModeScore& mode) { return mode.piecesShown; });
    ASSERT_NE(shown, scores.modes.end());
    EXPECT_EQ(shown->streak, entry.streak);
    EXPECT_EQ(shown->longestStreak, entry.longest);
  }
}

TEST_F(ScoresTest, TheFirstSetOfADayIsItsSetAndAnyLaterOnePractice) {
  const std::vector<SetRecord> sets = Numbered({
      DailyOf("2027-01-02", false),
      WithBoards(0, true, {"4"}),
      DailyOf("2027-01-02", true),  // the same boards seen again, marks shown
      DailyOf("2027-01-03", true, false),
      DailyOf("2027-01-03", true),
      WithBoards(3, true, {"4"}),
  });
  // The first set of a date takes the day for both modes: the hidden set of January 2 makes the
  // later shown one practice. An unfinished first set takes its day as well, as on January 3.
  const std::vector<SetKind> kinds = {SetKind::kDaily, SetKind::kNumbered, SetKind::kPractice,
                                      SetKind::kDaily, SetKind::kPractice, SetKind::kNumbered};
  std::vector<SetRecord> withRandom = sets;
  withRandom[1].gameNumber = 0;
  std::vector<SetKind> expected = kinds;
  expected[1] = SetKind::kRandom;
  EXPECT_EQ(KindsOf(withRandom), expected);
  const Scores scores = TallyScores(sets, {2027, 1, 3});
  // Practice is left out of the sets, the boards and the chart.
  EXPECT_EQ(scores.modes[0].sets, 3);
  EXPECT_EQ(scores.modes[0].boardsSolved, 3);
  // The list of sets still shows a practice, with its total and a note, though the scores pass
  // over it.
  const std::string table = SetsTable(sets);
  EXPECT_NE(table.find("daily 2027-01-02  shown      25  5 5 5 5 5  (practice)\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("daily 2027-01-03  shown       -  5  (unfinished)\n"), std::string::npos)
      << table;
  EXPECT_NE(SetsJson(sets).find("\"daily\": \"2027-01-02\", \"practice\": true"),
            std::string::npos);
}

// A board played again from one of its questions: practice whatever its
// game, in the lists but in no best, mode figure, chart or streak, and it
// never takes its day from the day's set it practised.
TEST_F(ScoresTest, APracticeCountsTowardsNothingButIsListed) {
  // Turns a copy of a set into a practice of its board 2 from question 3. One board alone remains,
  // and the total is that board's: "Z" gives 3 and 20, so 23. The copy keeps its game number and
  // date, the very things by which it might wrongly be counted.
  const auto practiceOf = [](SetRecord set, std::int64_t of, const std::string& board) {
    set.boards = {set.boards.front()};
    set.boards.front().board = 2;
    set.boards.front().questionCount = board == "Z" ? 3 : std::atoi(board.c_str());
    set.boards.front().solved = board != "Z";
    set.total = set.boards.front().questionCount + (board == "Z" ? 20 : 0);
    set.practice = PracticeOf{of, 2, 3};
    return set;
  };
  const SetRecord numbered = WithBoards(42, false, {"9", "9", "9", "9", "9"});
  const SetRecord daily = WithBoards(0, false, {"9", "9", "9", "9", "9"}, "2027-01-02");
  const std::vector<SetRecord> played = Numbered({numbered, daily});
  std::vector<SetRecord> sets = played;
  sets.push_back(practiceOf(numbered, 1, "4"));
  sets.push_back(practiceOf(daily, 2, "Z"));
  // Set 0 means that the practised set is no longer kept.
  sets.push_back(practiceOf(numbered, 0, "5"));
  sets = Numbered(sets);
  EXPECT_EQ(KindsOf(sets),
            (std::vector<SetKind>{SetKind::kNumbered, SetKind::kDaily, SetKind::kPractice,
                                  SetKind::kPractice, SetKind::kPractice}));
  // A day's set played after its practice is still the day's.
  std::vector<SetRecord> practiceFirst = {sets[3], sets[1]};
  // The practice carries the date of the day's set, but coming first does not let it claim the
  // day.
  EXPECT_EQ(KindsOf(practiceFirst), (std::vector<SetKind>{SetKind::kPractice, SetKind::kDaily}));
  const Scores with = TallyScores(sets, {2027, 1, 2});
  const Scores without = TallyScores(played, {2027, 1, 2});
  // Tallying with and without the practices has to give the same figures. The practice solved in 4
  // would otherwise lower the average of 9 and add a board to the chart.
  EXPECT_EQ(with.games, without.games);
  EXPECT_EQ(with.modes.size(), without.modes.size());
  for (std::size_t mode = 0; mode < with.modes.size(); ++mode) {
    EXPECT_EQ(with.modes[mode].sets, without.modes[mode].sets);
    EXPECT_EQ(with.modes[mode].boardsSolved, without.modes[mode].boardsSolved);
    EXPECT_EQ(with.modes[mode].averageSolved, without.modes[mode].averageSolved);
    EXPECT_EQ(with.modes[mode].streak, without.modes[mode].streak);
    EXPECT_EQ(with.modes[mode].bands, without.modes[mode].bands);
  }
  const std::string table = SetsTable(sets);
  for (const std::string row :
       {"#42               hidden      4  4  (practice of set 1, board 2 from question 3)\n",
        "daily 2027-01-02  hidden     23  Z  (practice of set 2, board 2 from question 3)\n",
        "#42               hidden      5  5  (practice of a set no longer kept, board 2 from "
        "question 3)\n"}) {
    EXPECT_NE(table.find(row), std::string::npos) << row << table;
  }
  const std::string json = SetsJson(sets);
  EXPECT_NE(json.find("\"ownBoards\": true, \"daily\": null, \"practice\": true, "
                      "\"practiceOf\": {\"set\": 1, \"board\": 2, \"question\": 3}, "),
            std::string::npos)
      << json;
  // A practised set no longer kept is written as null, so that a reader does not look for an id of
  // 0.
  EXPECT_NE(json.find("\"practiceOf\": {\"set\": null, \"board\": 2, \"question\": 3}"),
            std::string::npos)
      << json;
  // The heading goes on with the time the set began, so only its start is compared: rfind with
  // position 0 finds a match at the beginning or none.
  EXPECT_EQ(
      SetHeading(sets[2], SetKind::kPractice)
          .rfind("Set 3: #42, practice of set 1, board 2 from question 3, pieces hidden, began ",
                 0),
      0U);
  EXPECT_NE(SetHeading(sets[3], SetKind::kPractice).find(", total 23, the board given up\n"),
            std::string::npos);
  // The heading's JSON is written without spaces after colons and commas, unlike that of SetsJson,
  // so the expected text differs in form too.
  EXPECT_NE(
      SetHeadingJson(sets[2], SetKind::kPractice)
          .find(R"("kind":"practice","daily":null,"practiceOf":{"set":1,"board":2,"question":3})"),
      std::string::npos)
      << SetHeadingJson(sets[2], SetKind::kPractice);
}

// The tables answer an empty record with one sentence, while the JSON keeps its keys with empty
// lists, so a program reading it needs no special case.
TEST_F(ScoresTest, EmptyHistory) {
  EXPECT_EQ(ScoresTable(TallyScores({}, kToday)), "No sets recorded yet.\n");
  EXPECT_EQ(ScoresJson(TallyScores({}, kToday)),
            "{\n  \"games\": [],\n  \"modes\": [],\n  \"latest\": []\n}\n");
  EXPECT_EQ(SetsTable({}), "No sets recorded yet.\n");
  EXPECT_EQ(SetsJson({}), "{\n  \"sets\": []\n}\n");
}

}  // namespace
}  // namespace sleuth
