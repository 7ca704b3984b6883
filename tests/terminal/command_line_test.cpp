/*
 * Checks how arguments turn either into an immediate answer, made of a status and the texts for
 * out and err, or into a CommandLine of options to act on. Tests of the answer go through Answer,
 * while tests of the options compare the result of ReadCommandLine with a line put together by
 * small builders that all rest on Line. Two tables hold the refused and the accepted combinations,
 * and the help text is checked against the options in both directions. One further test covers
 * TypedAhead, the key source that puts given keys before those of the keyboard.
 */
#include "terminal/command_line.h"

#include "support/scripted_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sleuth {
namespace {

// Taking a vector lets the tests pass braced lists of literals. The views stay valid because
// string literals live as long as the program. An empty result means that the arguments call for
// no immediate answer.
std::optional<CommandLineAnswer> Answer(const std::vector<std::string_view>& arguments) {
  return AnswerCommandLine(arguments);
}

// The second line of each refusal in the table below. It is added to the expected first line, so
// the whole error text is compared and nothing may follow the hint.
const std::string kHint = "Try 'sleuth --help' for more information.\n";

TEST(CommandLine, NoArgumentsOrOnlyTheOptionsEndPlay) {
  // Neither case leaves an argument to act on, since "--" only ends the options.
  EXPECT_EQ(Answer({}), std::nullopt);
  EXPECT_EQ(Answer({"--"}), std::nullopt);
}

TEST(CommandLine, VersionNamesTheProgramAndTheProjectVersion) {
  const std::optional<CommandLineAnswer> answer = Answer({"--version"});
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 0);
  // The macro must expand to a quoted literal, because it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(answer->out, "sleuth " SLEUTH_EXPECTED_VERSION "\n");
  EXPECT_EQ(answer->err, "");
  EXPECT_EQ(ProgramVersion(), SLEUTH_EXPECTED_VERSION);
}

TEST(CommandLine, HelpIsShortAndNamesTheOptionsTheKeysAndTheManual) {
  for (const std::string_view option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const std::optional<CommandLineAnswer> answer = Answer({option});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 0);
    EXPECT_EQ(answer->err, "");
    const std::string& text = answer->out;
    // Searching backwards from position 0 can match only at the very start, so this tests a prefix
    // without scanning the rest of the text.
    EXPECT_EQ(text.rfind("Usage: sleuth", 0), 0U);
    for (const char* part : {"--help",
                             "--version",
                             "--scores",
                             "--json",
                             "--no-record",
                             "--coach",
                             "--report",
                             "GAME",
                             "--daily",
                             "--sets",
                             "--set ID",
                             "--mode shown",
                             "Ctrl+T",
                             "Ctrl+C",
                             "Esc",
                             "Ins",
                             "Ctrl+End",
                             "man 6 sleuth",
                             "e4",
                             "(R, N, B, Q, K)",
                             "Z gives a board up",
                             "X leaves",
                             ".local/state/sleuth",
                             "ANALYSIS",
                             "--retry",
                             "--learn"}) {
      EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    // Fits a terminal of 80x24 without scrolling, every line within 79 columns.
    std::size_t lines = 0;
    std::size_t start = 0;
    // Here start is the first character of a line and end its line feed. For "ab\ncd\n" the ends
    // are 2 and 5 and the starts 0 and 3; start then becomes 6, the size of the text, and the loop
    // stops on npos.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
      ++lines;
      EXPECT_LT(end - start, 80U) << text.substr(start, end - start);
    }
    // Text after the last line feed would have been skipped by the loop, uncounted and unmeasured;
    // start would then stop short of the size.
    EXPECT_EQ(start, text.size()) << "the last line ends in a line feed";
    // One row of the 24 stays free for the line on which the cursor stands after the final line
    // feed.
    EXPECT_LE(lines, 23U);
  }
}

// The options named at the head of the help's option lines ("  -h, --help",
// "      --daily"), and GAME.
std::vector<std::string> OptionLinesOf(const std::string& help) {
  std::vector<std::string> named;
  std::size_t start = 0;
  for (std::size_t end = help.find('\n'); end != std::string::npos;
       start = end + 1, end = help.find('\n', start)) {
    // A view into help, without a copy. The names kept in the result are strings of their own, so
    // they do not depend on how long help lives.
    std::string_view line(help.data() + start, end - start);
    // Option lines are told from the other text only by an indent of at least two blanks.
    if (!line.starts_with("  ")) continue;
    line.remove_prefix(line.find_first_not_of(' '));
    // Drops the short form and its comma, so that "-h, --help" is listed as "--help".
    if (line.starts_with("-h, ")) line.remove_prefix(4);
    // Cuts at the first blank, so a value shown after the option is dropped: "--set ID" would give
    // "--set". Without a blank, find gives npos and the rest of the line is taken.
    named.emplace_back(line.substr(0, line.find(' ')));
  }
  return named;
}

// The two loops guard opposite slips: an option that is taken but has no line in the help, and a
// line in the help for an option that is not taken. A new option that stands alone has to be added
// to the list here to be covered by the first.
TEST(CommandLine, EveryOptionHasALineOfItsOwnInTheHelp) {
  const std::optional<CommandLineAnswer> help = Answer({"--help"});
  ASSERT_TRUE(help.has_value());
  const std::vector<std::string> named = OptionLinesOf(help->out);
  // Every option that stands alone, each of them one the program takes.
  for (const std::string_view option : {"--daily", "--no-record", "--coach", "--scores", "--sets",
                                        "--report", "--retry", "--learn", "--json", "--help"}) {
    SCOPED_TRACE(option);
    EXPECT_TRUE(std::ranges::find(named, option) != named.end()) << "no line of its own";
    const CommandLine line = ReadCommandLine(std::vector<std::string_view>{option});
    // Only this wording counts as a failure. "--json" alone is refused too, but for lacking a
    // companion, and "--help" gives an answer with no error text; both are options the program
    // knows.
    const bool unknown =
        line.answer && line.answer->err.find("unknown option") != std::string::npos;
    EXPECT_FALSE(unknown);
  }
  // And every line names an option the program takes, or the game number.
  for (const std::string& option : named) {
    SCOPED_TRACE(option);
    // A placeholder for a number rather than an option, so passing it on literally would prove
    // nothing.
    if (option == "GAME") continue;
    const CommandLine line = ReadCommandLine(std::vector<std::string_view>{option});
    EXPECT_TRUE(!line.answer || line.answer->err.find("unknown option") == std::string::npos);
  }
}

// Arguments that must be refused, with the first line of the error text, its line feed included.
struct RefusedCase {
  std::vector<std::string_view> arguments;
  std::string firstLine;
};

TEST(CommandLine, UnknownOptionsAndStrayArgumentsAreNamedWithStatusTwo) {
  // Several rows settle which complaint wins. "--bogus" before "--version" is reported because it
  // comes first, while "--scores" with "--learn" gets the complaint about "--learn" in either
  // role. Arguments made of digits alone get the range message, even "000000042", whereas "+42",
  // "4.5" and "42abc" are merely unexpected. A lone "-" is an argument, but "---" is an unknown
  // option, and after "--" even "--help" is a plain argument.
  const std::vector<RefusedCase> cases = {
      {{"--bogus"}, "sleuth: unknown option '--bogus'\n"},
      {{"-x"}, "sleuth: unknown option '-x'\n"},
      {{"-hv"}, "sleuth: unknown option '-hv'\n"},
      {{"--help=all"}, "sleuth: unknown option '--help=all'\n"},
      {{"--hel"}, "sleuth: unknown option '--hel'\n"},
      {{"-help"}, "sleuth: unknown option '-help'\n"},
      {{"---"}, "sleuth: unknown option '---'\n"},
      // A number out of range is told the range.
      {{"0"}, "sleuth: a game number is 1 to 9999, not '0'\n"},
      {{"10000"}, "sleuth: a game number is 1 to 9999, not '10000'\n"},
      {{"--report", "0"}, "sleuth: a game number is 1 to 9999, not '0'\n"},
      {{"--retry", "123456789012"}, "sleuth: a game number is 1 to 9999, not '123456789012'\n"},
      {{"4.5"}, "sleuth: unexpected argument '4.5'\n"},
      {{"42abc"}, "sleuth: unexpected argument '42abc'\n"},
      {{"+42"}, "sleuth: unexpected argument '+42'\n"},
      {{"000000042"}, "sleuth: a game number is 1 to 9999, not '000000042'\n"},
      {{"42", "43"}, "sleuth: unexpected argument '43'\n"},
      {{"-42"}, "sleuth: unknown option '-42'\n"},
      {{"--json"}, "sleuth: '--json' goes with '--scores', '--sets' or '--report'\n"},
      {{"--json", "--no-record"},
       "sleuth: '--json' goes with '--scores', '--sets' or '--report'\n"},
      {{"--json", "--coach"}, "sleuth: '--json' goes with '--scores', '--sets' or '--report'\n"},
      {{"--report", "--scores"},
       "sleuth: '--scores', '--sets' and '--report' do not go together\n"},
      {{"--sets", "--report"}, "sleuth: '--scores', '--sets' and '--report' do not go together\n"},
      {{"--sets", "42"}, "sleuth: unexpected argument '42'\n"},
      {{"--report", "--set"}, "sleuth: a value is wanted after '--set'\n"},
      {{"--report", "--mode"}, "sleuth: a value is wanted after '--mode'\n"},
      {{"--report", "--set", "x"},
       "sleuth: '--set' takes the id of a set as --sets lists it, not 'x'\n"},
      {{"--report", "--set", "0"},
       "sleuth: '--set' takes the id of a set as --sets lists it, not '0'\n"},
      {{"--report", "--set", "-3"},
       "sleuth: '--set' takes the id of a set as --sets lists it, not '-3'\n"},
      {{"--report", "--mode", "Shown"},
       "sleuth: '--mode' takes 'shown' or 'hidden', not 'Shown'\n"},
      {{"--set", "4"}, "sleuth: '--set' and '--mode' go with '--report'\n"},
      {{"--scores", "--mode", "hidden"}, "sleuth: '--set' and '--mode' go with '--report'\n"},
      {{"--report", "--set", "4", "42"},
       "sleuth: '--set' names a set alone, without a game number or '--mode'\n"},
      {{"--report", "--set", "4", "--mode", "shown"},
       "sleuth: '--set' names a set alone, without a game number or '--mode'\n"},
      {{"--daily", "--scores"}, "sleuth: '--daily' goes with playing only\n"},
      {{"--retry", "--report"}, "sleuth: '--retry' goes with a game number alone\n"},
      {{"--retry", "--coach"}, "sleuth: '--retry' goes with a game number alone\n"},
      {{"--json", "--retry", "7"}, "sleuth: '--retry' goes with a game number alone\n"},
      {{"--retry", "--daily"}, "sleuth: '--retry' goes with a game number alone\n"},
      {{"--learn", "42"}, "sleuth: '--learn' goes alone\n"},
      {{"--learn", "--coach"}, "sleuth: '--learn' goes alone\n"},
      {{"--learn", "--retry"}, "sleuth: '--learn' goes alone\n"},
      {{"--scores", "--learn"}, "sleuth: '--learn' goes alone\n"},
      {{"--daily", "42"},
       "sleuth: '--daily' plays the day's set: a game number does not go with it\n"},
      {{"--coach", "--report"}, "sleuth: '--coach' goes with playing only\n"},
      {{"--scores", "--coach"}, "sleuth: '--coach' goes with playing only\n"},
      {{"--report", "42", "43"}, "sleuth: unexpected argument '43'\n"},
      {{"--report", "x"}, "sleuth: unexpected argument 'x'\n"},
      {{"--scores", "--bogus"}, "sleuth: unknown option '--bogus'\n"},
      {{"--scores", "42"}, "sleuth: unexpected argument '42'\n"},
      {{"42", "--scores", "--json"}, "sleuth: unexpected argument '42'\n"},
      {{"-"}, "sleuth: unexpected argument '-'\n"},
      {{""}, "sleuth: unexpected argument ''\n"},
      {{"--", "--help"}, "sleuth: unexpected argument '--help'\n"},
      {{"--", "--"}, "sleuth: unexpected argument '--'\n"},
      {{"e4", "--help"}, "sleuth: unexpected argument 'e4'\n"},
      {{"--bogus", "--version"}, "sleuth: unknown option '--bogus'\n"},
  };
  for (const RefusedCase& refused : cases) {
    SCOPED_TRACE(refused.firstLine);
    const std::optional<CommandLineAnswer> answer = Answer(refused.arguments);
    // An ASSERT, because the checks below dereference the answer. A failure here ends the whole
    // test, so the later rows are not tried.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->status, 2);
    // A refusal writes to err alone, so output that is piped onward stays empty.
    EXPECT_EQ(answer->out, "");
    EXPECT_EQ(answer->err, refused.firstLine + kHint);
  }
}

// The base of the builders below. Fields that are not set here keep the defaults of CommandLine,
// and each builder then switches on the one option it stands for. The game number is text, empty
// where none was given.
CommandLine Line(bool scores, bool json, bool record, const std::string& gameNumber) {
  CommandLine line;
  line.scores = scores;
  line.json = json;
  line.record = record;
  line.gameNumber = gameNumber;
  return line;
}

// Keeps record true, as it is wherever "--no-record" was not given; json stays open because
// "--report" accepts it.
CommandLine Reporting(bool json, const std::string& gameNumber) {
  CommandLine line = Line(false, json, true, gameNumber);
  line.report = true;
  return line;
}

// Has no json parameter, since "--json" with "--coach" is refused.
CommandLine Coaching(const std::string& gameNumber) {
  CommandLine line = Line(false, false, true, gameNumber);
  line.coach = true;
  return line;
}

// Takes no game number, since "--sets" with "42" is refused.
CommandLine Listing(bool json) {
  CommandLine line = Line(false, json, true, "");
  line.sets = true;
  return line;
}

// The id is held as a number, so "0017" and "17" give the same line, unlike a game number, which
// keeps its leading zeros.
CommandLine ReportingSet(std::int64_t id) {
  CommandLine line = Reporting(false, "");
  line.setId = id;
  return line;
}

// "--mode shown" stands for true and "--mode hidden" for false. The builders that leave this field
// alone stand for lines without "--mode".
CommandLine ReportingMode(const std::string& gameNumber, bool piecesShown) {
  CommandLine line = Reporting(false, gameNumber);
  line.piecesShown = piecesShown;
  return line;
}

// Here record is a parameter, because "--no-record" is accepted beside "--retry" although other
// options are not.
CommandLine Retrying(const std::string& gameNumber, bool record) {
  CommandLine line = Line(false, false, record, gameNumber);
  line.retry = true;
  return line;
}

// "--learn" is refused with a game number or "--coach", but "--no-record" may still go with it.
CommandLine Learning(bool record) {
  CommandLine line = Line(false, false, record, "");
  line.learn = true;
  return line;
}

// The game number is empty, since "--daily" refuses one.
CommandLine Daily(bool record) {
  CommandLine line = Line(false, false, record, "");
  line.daily = true;
  return line;
}

// Arguments that must be accepted, with the complete line that reading them has to produce.
struct TakenCase {
  std::vector<std::string_view> arguments;
  CommandLine line;
};

TEST(CommandLine, TakesTheRecordOptionsAndOneGameNumber) {
  // The order of options and number makes no difference: "42 --no-record" and "--no-record 42"
  // expect equal lines. "007" is kept as typed, and "--" leaves no trace in the result. The first
  // row expects a default CommandLine for no arguments at all.
  const std::vector<TakenCase> cases = {
      {{}, {}},
      {{"42"}, Line(false, false, true, "42")},
      {{"007"}, Line(false, false, true, "007")},
      {{"1"}, Line(false, false, true, "1")},
      {{"9999"}, Line(false, false, true, "9999")},
      {{"--", "42"}, Line(false, false, true, "42")},
      {{"--no-record"}, Line(false, false, false, "")},
      {{"--no-record", "42"}, Line(false, false, false, "42")},
      {{"42", "--no-record"}, Line(false, false, false, "42")},
      {{"--scores"}, Line(true, false, true, "")},
      {{"--scores", "--json"}, Line(true, true, true, "")},
      {{"--json", "--scores"}, Line(true, true, true, "")},
      {{"--report"}, Reporting(false, "")},
      {{"--report", "42"}, Reporting(false, "42")},
      {{"--json", "--report", "7"}, Reporting(true, "7")},
      {{"--coach"}, Coaching("")},
      {{"42", "--coach"}, Coaching("42")},
      {{"--sets"}, Listing(false)},
      {{"--sets", "--json"}, Listing(true)},
      {{"--report", "--set", "17"}, ReportingSet(17)},
      {{"--set", "0017", "--report"}, ReportingSet(17)},
      {{"--report", "42", "--mode", "hidden"}, ReportingMode("42", false)},
      {{"--report", "--mode", "shown"}, ReportingMode("", true)},
      {{"--daily"}, Daily(true)},
      {{"--retry"}, Retrying("", true)},
      {{"42", "--retry"}, Retrying("42", true)},
      {{"--retry", "--no-record", "7"}, Retrying("7", false)},
      {{"--daily", "--no-record"}, Daily(false)},
      {{"--learn"}, Learning(true)},
      {{"--no-record", "--learn"}, Learning(false)},
  };
  for (const TakenCase& taken : cases) {
    // The first argument labels the case. The empty list needs a label of its own, because front()
    // on an empty vector is undefined.
    SCOPED_TRACE(taken.arguments.empty() ? "(none)" : std::string(taken.arguments.front()));
    EXPECT_EQ(ReadCommandLine(taken.arguments), taken.line);
  }
}

TEST(TypedAhead, GivesItsKeysBeforeTheKeyboardsAndDropsThemWithIt) {
  ScriptedKeys keyboard("e4\r");
  // Both sources are used in turn: the four waits below take "4", "2" and Enter from here and then
  // "e" from the keyboard, which keeps "4" and Enter.
  TypedAhead keys("42\r", keyboard);
  std::string typed;
  for (int count = 0; count < 4; ++count) typed += static_cast<char>(keys.WaitKey().code);
  EXPECT_EQ(typed, "42\re");
  TypedAhead dropped("42\r", keyboard);
  // Must clear the keys given here and also the two still waiting in the shared keyboard. If
  // either were kept, WaitKey would return a key instead of finding the script empty and throwing.
  dropped.DiscardKeys();
  EXPECT_THROW(dropped.WaitKey(), KeysRanOut);
}

// The arguments are read in order: the first that decides wins.
TEST(CommandLine, TheFirstDecidingArgumentWins) {
  // The unknown option would give status 2 on its own, so status 0 shows that reading ended at
  // "--help".
  const std::optional<CommandLineAnswer> help = Answer({"--help", "--bogus"});
  ASSERT_TRUE(help.has_value());
  EXPECT_EQ(help->status, 0);
  EXPECT_EQ(help->out, Answer({"--help"})->out);

  // After "--" the word "--version" is a stray argument, hence status 2 rather than the version.
  const std::optional<CommandLineAnswer> version = Answer({"--", "--version"});
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->status, 2);

  // Both options answer with status 0, so only the text shows which of them won.
  const std::optional<CommandLineAnswer> first = Answer({"--version", "--help"});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->out, "sleuth " SLEUTH_EXPECTED_VERSION "\n");
}

}  // namespace
}  // namespace sleuth
