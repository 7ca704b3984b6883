/*
 * Feeds hand-built record text to ReadRecordText and compares the sets it returns with sets built
 * field by field. A line starts with S, B or Q for a set, a board or a question, and belongs to
 * the set or board opened before it, so the order of lines carries the structure. The date, the
 * practice and the par are fields added at the end of an S line, and a line that stops before them
 * is still read. A set with a bad value is dropped whole, without harm to the set after it.
 */
#include "record/record_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sleuth {
namespace {

// A line of fields joined by the unit separator.
std::string Line(const std::vector<std::string>& fields) {
  // The separator goes in only once the line holds something, so the first field must not be
  // empty; the callers start with the letter of the line's kind. Later empty fields keep their
  // place: "count", "", "e4" gives two separators in a row, which is how an absent piece is
  // written.
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += '\x1f';
    line += field;
  }
  return line + "\n";
}

// An S line holds the time, game number, seed, generator state, 1 or 0 for pieces shown, total and
// name. A B line holds the board, its pieces, 1 or 0 for solved and its question count; a Q line
// the board, question, answer, piece, square and count. Board 1 was given up after 5 questions and
// board 2 solved in 1, so with the 20 for giving up the total is 26.
const std::string kFinishedSet =
    Line({"S", "2026-12-23T22:31:12Z", "42", "42", "4211968", "0", "26", "42"}) +
    Line({"B", "1", "a2 h4 a8 c2 f8", "0", "5"}) + Line({"Q", "1", "1", "count", "", "e4", "3"}) +
    Line({"Q", "1", "2", "found", "R", "a2", "0"}) +
    Line({"Q", "1", "3", "cancelled", "N", "", "0"}) +
    Line({"B", "2", "g4 c1 c2 a6 d5", "1", "1"}) + Line({"Q", "2", "1", "missed", "K", "h1", "0"});

// This is what kFinishedSet must read as, so the two have to be changed together. Board 1 says 5
// questions but lists three: the count is taken from the B line and not from the Q lines.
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

// The game number, the pieces shown and the total are left at their defaults, which must equal
// what "0", "1" and an empty field read as. An empty total or outcome means unfinished.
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
  // In the last case a question and a board come before any set, and one S line is too short; the
  // reader skips them and still returns the good set that follows.
  for (const TextCase& entry : cases) {
    EXPECT_EQ(ReadRecordText(entry.text), entry.sets) << entry.what;
  }
}

TEST(RecordText, TheDaysSetCarriesItsDate) {
  SetRecord daily = UnfinishedSet();
  daily.daily = "2027-01-02";
  daily.name = " (Daily 2027-01-02)";
  // The date is the ninth field, straight after the name.
  const std::string text = Line({"S", "2026-12-24T08:00:00Z", "0", "30123.5", "77", "1", "",
                                 " (Daily 2027-01-02)", "2027-01-02"}) +
                           Line({"B", "1", "b1 b2 b3 b4 b5", "", "0"});
  EXPECT_EQ(ReadRecordText(text), std::vector<SetRecord>{daily});
}

TEST(RecordText, APracticeCarriesTheSetBoardAndQuestionItPlaysAgain) {
  SetRecord practice = UnfinishedSet();
  // These eight fields end with the name, so a case's fields begin with the date, left empty here,
  // and go on with the set, board and question of the practice.
  const std::vector<std::string> head = {
      "S", "2026-12-24T08:00:00Z", "0", "30123.5", "77", "1", "", " (Random)"};
  // The text holds board 1 alone, which is why a practice that names board 2 costs the whole set.
  const std::string board = Line({"B", "1", "b1 b2 b3 b4 b5", "", "0"});
  struct Case {
    const char* what;
    std::vector<std::string> fields;  // after the name
    std::optional<PracticeOf> practice;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"no practice fields", {}, std::nullopt, true},
      {"empty practice fields", {"", "", "", ""}, std::nullopt, true},
      {"a practice", {"", "4", "1", "3"}, PracticeOf{4, 1, 3}, true},
      {"a practice of a set no longer kept", {"", "0", "1", "2"}, PracticeOf{0, 1, 2}, true},
      {"a set that is no number", {"", "x", "1", "2"}, std::nullopt, false},
      {"a question that is no number", {"", "4", "1", "2b"}, std::nullopt, false},
      {"a practice of another board", {"", "4", "2", "2"}, std::nullopt, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    practice.practice = test.practice;
    std::vector<std::string> fields = head;
    fields.insert(fields.end(), test.fields.begin(), test.fields.end());
    const std::vector<SetRecord> read = ReadRecordText(Line(fields) + board);
    // A set that is not kept leaves an empty result, so for those cases the practice put into the
    // expected record plays no part.
    EXPECT_EQ(read, test.kept ? std::vector<SetRecord>{practice} : std::vector<SetRecord>{});
  }
}

// The par the coach worked out, after the practice's fields: read where it
// is there, nothing where it is empty or its field absent (an older page's
// line), and a par no set has leaves the set out.
TEST(RecordText, ASetCarriesItsParWhereTheCoachWorkedItOut) {
  // The four empty fields at the end are the date and the practice's three, which puts the par in
  // the thirteenth place.
  const std::vector<std::string> head = {
      "S", "2026-12-24T08:00:00Z", "0", "30123.5", "77", "1", "", " (Random)", "", "", "", ""};
  const std::string board = Line({"B", "1", "b1 b2 b3 b4 b5", "", "0"});
  struct Case {
    const char* what;
    std::vector<std::string> fields;  // after the practice's
    std::optional<double> par;
    bool kept;
  };
  // The par must be a number to its last character, so "27x" is refused, and 1e300 shows that
  // being finite is not enough: there is an upper limit too.
  const std::vector<Case> cases = {
      {"no par field", {}, std::nullopt, true},
      {"an empty par", {""}, std::nullopt, true},
      {"a whole par", {"107"}, 107.0, true},
      {"an expected par", {"36.7125"}, 36.7125, true},
      {"a par that is no number", {"27x"}, std::nullopt, false},
      {"a negative par", {"-1"}, std::nullopt, false},
      {"a par beyond any total", {"1e300"}, std::nullopt, false},
      {"a par that is no finite number", {"inf"}, std::nullopt, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    SetRecord set = UnfinishedSet();
    set.par = test.par;
    std::vector<std::string> fields = head;
    fields.insert(fields.end(), test.fields.begin(), test.fields.end());
    EXPECT_EQ(ReadRecordText(Line(fields) + board),
              test.kept ? std::vector<SetRecord>{set} : std::vector<SetRecord>{});
  }
  // With a practice before it.
  SetRecord practice = UnfinishedSet();
  practice.practice = PracticeOf{4, 1, 3};
  practice.par = 24;
  EXPECT_EQ(ReadRecordText(Line({"S", "2026-12-24T08:00:00Z", "0", "30123.5", "77", "1", "",
                                 " (Random)", "", "4", "1", "3", "24"}) +
                           board),
            std::vector<SetRecord>{practice});
}

// A set changed in the browser's storage by hand: the change, made to one
// line of the finished set, and the set is left out while the unfinished
// set after it is still read.
struct ChangedLine {
  const char* what;
  std::vector<std::string> line;  // in place of the first question's
};

TEST(RecordText, ASetHoldingAValueNoGameRecordsIsLeftOutAndTheRestRead) {
  const std::string after =
      Line({"S", "2026-12-24T08:00:00Z", "0", "30123.5", "77", "1", "", " (Random)"}) +
      Line({"B", "1", "b1 b2 b3 b4 b5", "", "0"});
  const std::string firstQuestion = Line({"Q", "1", "1", "count", "", "e4", "3"});
  const std::vector<ChangedLine> cases = {
      {"a count of 9", {"Q", "1", "1", "count", "", "e4", "9"}},
      {"a count of -1", {"Q", "1", "1", "count", "", "e4", "-1"}},
      {"a count beyond an int", {"Q", "1", "1", "count", "", "e4", "99999999999"}},
      {"a count that is no number", {"Q", "1", "1", "count", "", "e4", "3x"}},
      {"an answer of no known name", {"Q", "1", "1", "won", "", "e4", "3"}},
      {"a square off the board", {"Q", "1", "1", "count", "", "i9", "3"}},
      {"a piece of two letters", {"Q", "1", "1", "found", "RN", "a2", "0"}},
      {"a question numbered 0", {"Q", "1", "0", "count", "", "e4", "3"}},
  };
  // Without this check a changed kFinishedSet would make find return npos below, and replace would
  // throw instead of reporting a failure.
  ASSERT_NE(kFinishedSet.find(firstQuestion), std::string::npos);
  for (const ChangedLine& entry : cases) {
    std::string text = kFinishedSet;
    text.replace(text.find(firstQuestion), firstQuestion.size(), Line(entry.line));
    // The second board of the changed set is intact, but nothing of that set may come back, only
    // the unfinished one.
    EXPECT_EQ(ReadRecordText(text + after), std::vector<SetRecord>{UnfinishedSet()}) << entry.what;
  }
  // These faults sit in the S line itself, so no board follows it. The lines after it must go to
  // the next set and not be lost with this one.
  const std::vector<std::pair<const char*, std::string>> sets = {
      {"a generator state below zero",
       Line({"S", "2026-12-23T22:31:12Z", "42", "42", "-1", "0", "26", "42"})},
      {"a game number beyond 9999",
       Line({"S", "2026-12-23T22:31:12Z", "1e300", "42", "4211968", "0", "26", "42"})},
      {"a time with a line break's stand-in",
       Line({"S", "2026-12-23T22:31:12Z\t", "42", "42", "4211968", "0", "26", "42"})},
  };
  for (const auto& [what, line] : sets) {
    EXPECT_EQ(ReadRecordText(line + after), std::vector<SetRecord>{UnfinishedSet()}) << what;
  }
}

}  // namespace
}  // namespace sleuth
