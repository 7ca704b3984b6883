/*
 * Builds a small record by hand, analyses it with ReviewBoards and compares the table and the JSON
 * made from it in full. The analysis is passed to both formatters next to the set, which supplies
 * the heading's game, time and total. The record holds a plain count, a repeated question, an
 * impossible placement, a find and a cancelled placement, so that the counts before and after and
 * several marks appear. The last test checks which of several sets is picked for review.
 */
#include "coach/review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sleuth::coach {
namespace {

// Game 7 with the pieces shown: the first board solved, the second given up.
SetRecord KnownSet() {
  SetRecord set;
  set.playedAt = "2026-12-23T22:31:12Z";
  set.gameNumber = 7;
  set.seed = 7;
  set.name = "7";
  set.piecesShown = true;
  BoardRecord first{1, "a2 h4 a8 c2 f8", {}, true, 4};
  // The counts run 120, 36, 36, 36, 8. The second question has a sure answer because the 36 left
  // all give 2 at e4; the third learns nothing because e4 is not one of the five squares; the
  // fourth keeps the 8 arrangements with the rook on a2.
  first.questions = {
      {1, Answer::kCount, 0, "e4", 2},
      {2, Answer::kCount, 0, "e4", 2},
      {3, Answer::kMissed, 'R', "e4", 0},
      {4, Answer::kFound, 'R', "a2", 0},
  };
  // The placement was called off before a square was named, so its square is empty, the table
  // shows a dash and the count stays at 120.
  BoardRecord second{2, "b3 d7 d8 c8 g1", {{1, Answer::kCancelled, 'Q', "", 0}}, false, 1};
  set.boards = {first, second};
  // The total is 4 questions on the first board, 1 on the second and 20 for giving that one up.
  set.total = 25;
  return set;
}

TEST(Review, ThePlainTable) {
  const SetRecord set = KnownSet();
  EXPECT_EQ(ReviewTable(set, ReviewBoards(set)),
            "Game 7, pieces shown, played 2026-12-23T22:31:12Z: 25 in all\n"
            "\n"
            "Board 1: 4 questions, solved\n"
            "  #  asked  answer        before          after\n"
            "  1  e4     2                120             36\n"
            "  2  e4     2                 36             36  certain\n"
            "  3  R e4   missed            36             36  ruled out\n"
            "  4  R a2   found             36              8\n"
            "\n"
            "Board 2: 1 question, given up\n"
            "  #  asked  answer        before          after\n"
            "  1  Q -    none             120            120  cancelled\n"
            "\n"
            "certain: its answer was sure beforehand, nothing learnt; ruled out: the piece\n"
            "could not stand there; repeated: a piece placed again where it was found.\n");
}

TEST(Review, TheSameAsJson) {
  const SetRecord set = KnownSet();
  // The answer is a string even where it is a count, while before and after are numbers. A step
  // without a mark has null where the table has nothing.
  EXPECT_EQ(ReviewJson(set, ReviewBoards(set)),
            "{\"playedAt\":\"2026-12-23T22:31:12Z\",\"gameNumber\":7,\"piecesShown\":true,"
            "\"total\":25,\"boards\":["
            "{\"board\":1,\"solved\":true,\"questions\":4,\"steps\":["
            "{\"number\":1,\"asked\":\"e4\",\"answer\":\"2\",\"before\":120,\"after\":36,"
            "\"mark\":null},"
            "{\"number\":2,\"asked\":\"e4\",\"answer\":\"2\",\"before\":36,\"after\":36,"
            "\"mark\":\"certain\"},"
            "{\"number\":3,\"asked\":\"R e4\",\"answer\":\"missed\",\"before\":36,\"after\":36,"
            "\"mark\":\"ruled out\"},"
            "{\"number\":4,\"asked\":\"R a2\",\"answer\":\"found\",\"before\":36,\"after\":8,"
            "\"mark\":null}]},"
            "{\"board\":2,\"solved\":false,\"questions\":1,\"steps\":["
            "{\"number\":1,\"asked\":\"Q -\",\"answer\":\"none\",\"before\":120,\"after\":120,"
            "\"mark\":\"cancelled\"}]}]}\n");
}

TEST(Review, ARandomSetUnfinishedHasNoNumberNorTotal) {
  SetRecord set = KnownSet();
  // The seed and the name still say 7, so the heading and the JSON's null must come from the game
  // number alone.
  set.gameNumber = 0;
  set.total.reset();
  set.piecesShown = false;
  // Keeps the first board and drops the second.
  set.boards.resize(1);
  // The board's own questionCount stays at 4, yet the outputs below say 0: the number shown is
  // that of the questions in the list.
  set.boards[0].questions.clear();
  // With no result the board's heading ends after the number of questions, and the JSON has null
  // rather than false, which would mean given up.
  set.boards[0].solved.reset();
  const std::vector<BoardAnalysis> boards = ReviewBoards(set);
  EXPECT_EQ(ReviewTable(set, boards),
            "Random game, pieces hidden, played 2026-12-23T22:31:12Z\n"
            "\n"
            "Board 1: 0 questions\n"
            "  #  asked  answer        before          after\n"
            "\n"
            "certain: its answer was sure beforehand, nothing learnt; ruled out: the piece\n"
            "could not stand there; repeated: a piece placed again where it was found.\n");
  const std::string json = ReviewJson(set, boards);
  EXPECT_NE(json.find("\"gameNumber\":null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"total\":null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"solved\":null,\"questions\":0,\"steps\":[]"), std::string::npos) << json;
}

TEST(Review, TheLastFinishedSetOfAnyGameOrOfOne) {
  std::vector<SetRecord> sets(4);
  // Pairs of game number and total, oldest first; the last set has no total because it was not
  // finished.
  const std::vector<std::pair<double, std::optional<int>>> played = {
      {7, 30}, {8, 40}, {7, 20}, {7, std::nullopt}};
  for (std::size_t index = 0; index < sets.size(); ++index) {
    sets[index].gameNumber = played[index].first;
    sets[index].total = played[index].second;
  }
  struct Case {
    std::optional<double> game;
    std::optional<int> total;  // of the set found; nothing for none
  };
  for (const Case& test : {Case{std::nullopt, 20}, Case{7, 20}, Case{8, 40}, Case{9, {}}}) {
    const std::optional<SetRecord> found = LastFinishedSet(sets, test.game);
    EXPECT_EQ(found.has_value(), test.total.has_value());
    // The expectation above does not stop the test, so this guards the access when no set was
    // found.
    if (found) {
      EXPECT_EQ(found->total, test.total);
    }
  }
  EXPECT_EQ(LastFinishedSet({}, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace sleuth::coach
