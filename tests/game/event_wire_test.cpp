/*
 * Checks the JSON text that carries game events to the page, in both directions. WireText turns an
 * event into text, and TellWireText reads such a text and calls the matching method of an
 * observer, returning false where it refuses the text. Fixed texts pin the field names and
 * numbers, whole scripted games are sent through the wire and compared with what was told
 * directly, and malformed texts must be refused without telling anything. The last test ties the
 * published table of names and numbers to the enumerations.
 */
#include "game/event_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/both_observers.h"
#include "game/game.h"
#include "json/json.h"
#include "support/event_log.h"
#include "support/noon.h"
#include "support/scripted_keys.h"

namespace sleuth {
namespace {

// Each event's wire text, as the page's wording and its coach read it.
TEST(EventWire, EachEventIsOneObjectWithItsFieldsByName) {
  SetBegan set;
  set.gameNumber = 0.5;
  set.seed = 0.5;
  // The largest 32-bit value must come out unsigned and in full, not as -1 or in exponent form.
  set.randomState = 4294967295U;
  set.name = "0.5";
  set.piecesShown = false;
  EXPECT_EQ(WireText(set),
            R"({"kind":"setBegan","gameNumber":0.5,"seed":0.5,"randomState":4294967295,)"
            R"("piecesShown":false})");
  // The daily field is missing from the text above and appears, as the last field, once a date is
  // set.
  set.daily = "2027-01-02";
  const std::string daily = WireText(set);
  EXPECT_EQ(daily, R"({"kind":"setBegan","gameNumber":0.5,"seed":0.5,"randomState":4294967295,)"
                   R"("piecesShown":false,"daily":"2027-01-02"})");
  struct DailyOnly : GameObserver {
    void OnSetBegan(const SetBegan& event) override { day = event.daily; }
    // Starts as a word no event carries, so a call that never came differs from one with an empty
    // date.
    std::string day = "none";
  } heard;
  EXPECT_TRUE(TellWireText(daily, heard));
  EXPECT_EQ(heard.day, "2027-01-02");
  // A daily field of the wrong type refuses the whole text, though the other fields are good.
  EXPECT_FALSE(TellWireText(R"({"kind":"setBegan","gameNumber":0,"seed":1,"randomState":1,)"
                            R"("piecesShown":true,"daily":7})",
                            heard));
  // Squares go as [row, column] in the order of the pieces, with rows counted from the top: A2 is
  // [6,0] and A8 is [0,0].
  EXPECT_EQ(WireText(BoardBegan{2, {{{6, 0}, {4, 7}, {0, 0}, {6, 2}, {0, 5}}}}),
            R"({"kind":"boardBegan","board":2,"pieces":[[6,0],[4,7],[0,0],[6,2],[0,5]]})");
  EXPECT_EQ(WireText(SquareAsked{1, {4, 4}, 2, 7}),
            R"({"kind":"squareAsked","board":1,"row":4,"column":4,"count":2,"question":7})");
  EXPECT_EQ(WireText(PlacementTried{3, kQueen, Square{3, 3}, PlacementOutcome::kMissed, 2}),
            R"({"kind":"placementTried","board":3,"piece":4,"row":3,"column":3,"outcome":2,)"
            R"("question":2})");
  // A cancelled placement has no square, which the wire shows as -1 for both row and column.
  EXPECT_EQ(WireText(PlacementTried{3, kKnight, std::nullopt, PlacementOutcome::kCancelled, 4}),
            R"({"kind":"placementTried","board":3,"piece":2,"row":-1,"column":-1,"outcome":3,)"
            R"("question":4})");
  EXPECT_EQ(WireText(BoardEnded{5, true, 9}),
            R"({"kind":"boardEnded","board":5,"solved":true,"questions":9,"score":9})");
  // The score follows from the other fields: a solved board scores its questions, 9 above, and one
  // given up adds twenty, so 3 gives 23.
  EXPECT_EQ(WireText(BoardEnded{2, false, 3}),
            R"({"kind":"boardEnded","board":2,"solved":false,"questions":3,"score":23})");
  EXPECT_EQ(WireText(SetEnded{57}), R"({"kind":"setEnded","total":57})");
  EXPECT_EQ(WireText(PromptShown{Prompt::kPosition, kBishop}),
            R"({"kind":"promptShown","prompt":3,"piece":3})");
  // Pieces count from 1, which leaves 0 to mean that the prompt concerns no piece.
  EXPECT_EQ(WireText(PromptShown{Prompt::kQuestion, std::nullopt}),
            R"({"kind":"promptShown","prompt":2,"piece":0})");
  EXPECT_EQ(WireText(ProgramEnded{EndReason::kBroken, 0}),
            R"({"kind":"programEnded","reason":2,"status":0})");
}

// The set's name stays in the module: everything else of every event of
// whole games comes back as it went.
TEST(EventWire, WholeGamesComeBackFromTheWireAsTheyWent) {
  // Between them the scripts solve a board, give boards up, finish a set, cancel a placement, seed
  // from the clock, and end by leaving, declining another round and Ctrl+C.
  const std::vector<std::string> scripts = {
      "1\r\re4\r\rq9\rr\ra2\rr\ra2\rn\rb2\rq\r\rb\re9\ra8\rn\rh4\rq\rc2\rok\rz\rx\r",
      "0.5\rn\rz\rz\rz\rz\rz\rN",
      "abc\rn\rr\r\rz\rx\r",
      "2\r\re{CtrlC}{Pause}x",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    Console console;
    ScriptedKeys keys(script);
    console.keys = &keys;
    support::EventLog told(true);
    support::EventLog read(true);
    bool allRead = true;
    WireWriter wire(
        [&](const std::string& text) { allRead = TellWireText(text, read) && allRead; });
    // One run feeds both logs, told directly and read by way of the wire, so their lines can be
    // compared one by one.
    BothObservers both(told, wire);
    RunGame(console, support::Noon, both);
    EXPECT_TRUE(allRead);
    ASSERT_EQ(read.lines.size(), told.lines.size());
    for (std::size_t line = 0; line < told.lines.size(); ++line) {
      std::string expected = told.lines[line];
      // Empties the quotes of a set's line, as the name does not travel: "set '1' number 1"
      // becomes "set '' number 1". The 5 is the length of "set '".
      if (expected.rfind("set '", 0) == 0) expected.replace(5, expected.find('\'', 5) - 5, "");
      EXPECT_EQ(read.lines[line], expected);
    }
  }
}

TEST(EventWire, RefusesTextsThatHoldNoEventOrOneOutOfRange) {
  // Most entries spoil one thing in an otherwise good event: a missing field, a wrong type, a
  // fraction, or a number just past its range, such as row 8, board 6 or piece 6. Row -1 with
  // column 3 is refused because only the pair -1, -1 means no square. The huge exponents are valid
  // JSON syntax but overflow a double.
  const std::vector<std::string> refused = {
      "",
      "[]",
      R"({"kind":"nothing"})",
      R"({"board":1})",
      R"({"kind":"squareAsked","board":1,"row":4,"column":4,"count":2})",
      R"({"kind":"squareAsked","board":1,"row":8,"column":4,"count":2,"question":1})",
      R"({"kind":"squareAsked","board":6,"row":4,"column":4,"count":2,"question":1})",
      R"({"kind":"squareAsked","board":1,"row":4,"column":4,"count":6,"question":1})",
      R"({"kind":"squareAsked","board":1,"row":4.5,"column":4,"count":2,"question":1})",
      R"({"kind":"squareAsked","board":"1","row":4,"column":4,"count":2,"question":1})",
      R"({"kind":"placementTried","board":1,"piece":6,"row":1,"column":1,"outcome":0,"question":1})",
      R"({"kind":"placementTried","board":1,"piece":1,"row":-1,"column":3,"outcome":3,"question":1})",
      R"({"kind":"placementTried","board":1,"piece":1,"row":1,"column":1,"outcome":4,"question":1})",
      R"({"kind":"boardBegan","board":1,"pieces":[[0,0],[0,1],[0,2],[0,3]]})",
      R"({"kind":"boardBegan","board":1,"pieces":[[0,0],[0,1],[0,2],[0,3],[0,9]]})",
      R"({"kind":"boardBegan","board":1,"pieces":{"a":[0,0],"b":[0,1],"c":[0,2],"d":[0,3],"e":[0,4]}})",
      R"({"kind":"setBegan","gameNumber":1,"seed":1,"randomState":-1,"piecesShown":true})",
      R"({"kind":"setBegan","gameNumber":1,"seed":1,"randomState":1,"piecesShown":1})",
      R"({"kind":"setBegan","gameNumber":0.5,"seed":0.5e1111111,"randomState":0,"piecesShown":false})",
      R"({"kind":"setBegan","gameNumber":-1e999,"seed":1,"randomState":0,"piecesShown":false})",
      R"({"kind":"promptShown","prompt":6,"piece":0})",
      R"({"kind":"programEnded","reason":3,"status":0})",
      R"({"kind":"boardEnded","board":1,"solved":true,"questions":-1,"score":0})",
      R"({"kind":"boardEnded","board":1,"solved":true,"questions":1})",
  };
  // One log serves all the texts and must stay empty, so a refused text may not tell even a part
  // of its event.
  support::EventLog log(true);
  for (const std::string& text : refused) EXPECT_FALSE(TellWireText(text, log)) << text;
  EXPECT_TRUE(log.lines.empty());
}

// The page learns the enumerations' numbers from the module; each name
// stands for the number the wire carries for its value.
TEST(EventWire, TheNumbersByNameAreTheWiresOwn) {
  const std::optional<json::Value> numbers = json::Parse(WireNumbersText());
  ASSERT_TRUE(numbers);
  // Gives -1 for an unknown table or name, so a missing entry shows as a failed comparison instead
  // of a null dereference.
  const auto number = [&numbers](std::string_view table, std::string_view name) {
    const json::Value* entries = numbers->Find(table);
    const json::Value* entry = entries != nullptr ? entries->Find(name) : nullptr;
    return entry != nullptr ? static_cast<int>(entry->number) : -1;
  };
  EXPECT_EQ(number("prompt", "position"), static_cast<int>(Prompt::kPosition));
  EXPECT_EQ(number("prompt", "anotherRound"), static_cast<int>(Prompt::kAnotherRound));
  EXPECT_EQ(number("outcome", "found"), static_cast<int>(PlacementOutcome::kFound));
  EXPECT_EQ(number("outcome", "cancelled"), static_cast<int>(PlacementOutcome::kCancelled));
  EXPECT_EQ(number("endReason", "broken"), static_cast<int>(EndReason::kBroken));
  EXPECT_EQ(number("piece", "R"), kRook);
  EXPECT_EQ(number("piece", "K"), kKing);
  // The lookups above sample a few names; the sizes also catch an entry left out of a table or
  // added to it.
  EXPECT_EQ(numbers->Find("prompt")->keys.size(), kPromptNames.size());
  EXPECT_EQ(numbers->Find("outcome")->keys.size(), kOutcomeWords.size());
  EXPECT_EQ(numbers->Find("endReason")->keys.size(), kEndReasonNames.size());
  EXPECT_EQ(numbers->Find("piece")->keys.size(), static_cast<std::size_t>(kPieceCount));
  // What the wire carries for a value is the number its name has.
  const std::optional<json::Value> prompt =
      json::Parse(WireText(PromptShown{Prompt::kContinue, {}}));
  EXPECT_EQ(static_cast<int>(prompt->Find("prompt")->number), number("prompt", "continue"));
}

}  // namespace
}  // namespace sleuth
