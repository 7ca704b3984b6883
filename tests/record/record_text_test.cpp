#include "record/record_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sleuth {
namespace {

// A line of fields joined by the unit separator.
std::string Line(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += '\x1f';
    line += field;
  }
  return line + "\n";
}

const std::string kFinishedSet =
    Line({"S", "2026-12-23T22:31:12Z", "42", "42", "4211968", "0", "26", "42"}) +
    Line({"B", "1", "a2 h4 a8 c2 f8", "0", "5"}) + Line({"Q", "1", "1", "count", "", "e4", "3"}) +
    Line({"Q", "1", "2", "found", "R", "a2", "0"}) +
    Line({"Q", "1", "3", "cancelled", "N", "", "0"}) +
    Line({"B", "2", "g4 c1 c2 a6 d5", "1", "1"}) + Line({"Q", "2", "1", "missed", "K", "h1", "0"});

SetRecord FinishedSet() {
  SetRecord set;
  set.playedAt = "2026-12-23T22:31:12Z";
  set.gameNumber = 42;
  set.seed = 42;
  set.randomState = 4211968;
  set.name = "42";
  set.piecesShown = false;
  set.total = 26;
  set.boards = {{1,
                 "a2 h4 a8 c2 f8",
                 {{1, Answer::kCount, 0, "e4", 3},
                  {2, Answer::kFound, 'R', "a2", 0},
                  {3, Answer::kCancelled, 'N', "", 0}},
                 false,
                 5},
                {2, "g4 c1 c2 a6 d5", {{1, Answer::kMissed, 'K', "h1", 0}}, true, 1}};
  return set;
}

SetRecord UnfinishedSet() {
  SetRecord set;
  set.playedAt = "2026-12-24T08:00:00Z";
  set.seed = 30123.5;
  set.randomState = 77;
  set.name = " (Random)";
  set.boards = {{1, "b1 b2 b3 b4 b5", {}, std::nullopt, 0}};
  return set;
}

struct TextCase {
  const char* what;
  std::string text;
  std::vector<SetRecord> sets;
};

TEST(RecordText, ReadsSetsBoardsAndQuestionsInOrder) {
  const std::string unfinished =
      Line({"S", "2026-12-24T08:00:00Z", "0", "30123.5", "77", "1", "", " (Random)"}) +
      Line({"B", "1", "b1 b2 b3 b4 b5", "", "0"});
  const std::vector<TextCase> cases = {
      {"nothing", "", {}},
      {"a finished set", kFinishedSet, {FinishedSet()}},
      {"the last line without its line feed",
       kFinishedSet.substr(0, kFinishedSet.size() - 1),
       {FinishedSet()}},
      {"an unfinished set after it", kFinishedSet + unfinished, {FinishedSet(), UnfinishedSet()}},
      {"lines before their set or board, and of no known kind, passed over",
       Line({"Q", "1", "1", "count", "", "e4", "3"}) + Line({"B", "1", "a1 a2 a3 a4 a5", "", "0"}) +
           Line({"X", "what"}) + Line({"S", "short"}) + unfinished,
       {UnfinishedSet()}},
  };
  for (const TextCase& entry : cases) {
    EXPECT_EQ(ReadRecordText(entry.text), entry.sets) << entry.what;
  }
}

TEST(RecordText, TheDaysSetCarriesItsDate) {
  SetRecord daily = UnfinishedSet();
  daily.daily = "2027-01-02";
  daily.name = " (Daily 2027-01-02)";
  const std::string text = Line({"S", "2026-12-24T08:00:00Z", "0", "30123.5", "77", "1", "",
                                 " (Daily 2027-01-02)", "2027-01-02"}) +
                           Line({"B", "1", "b1 b2 b3 b4 b5", "", "0"});
  EXPECT_EQ(ReadRecordText(text), std::vector<SetRecord>{daily});
}

}  // namespace
}  // namespace sleuth
