/*
 * Turns the program's arguments into a CommandLine, or into text and an exit status to print
 * instead of playing. One pass from left to right fills in the fields and returns at the first
 * argument that settles the answer; combinations are judged only after the last argument, when all
 * the options are known. Refusals share one wording, built by two small helpers. The class at the
 * end is separate: it puts prepared characters in front of a key source.
 */
#include "terminal/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <numeric>

namespace sleuth {
namespace {

constexpr int kUsageError = 2;
constexpr int kHighestGameNumber = 9999;

constexpr std::string_view kUsage =
    "Usage: sleuth [OPTION]... [GAME]\n"
    "A deduction puzzle: find five chess pieces hidden on an empty board.\n"
    "Type a square such as e4 to see how many pieces attack it, or a piece letter\n"
    "(R, N, B, Q, K) and then a square to place that piece; Z gives a board up\n"
    "(20 questions' penalty), X leaves. The fewer, the better.\n"
    "\n"
    "  GAME             start at once with this game number, 1 to 9999\n"
    "      --daily      play today's set, the same for everyone on this date\n"
    "      --no-record  play without recording the sets\n"
    "      --coach      show beside the console how many arrangements still fit\n"
    "      --scores     print your best sets, streaks and a chart of your boards\n"
    "      --sets       list every set recorded, newest first, with its id\n"
    "      --report     grade the last set (of GAME, --mode shown|hidden, --set ID)\n"
    "      --retry      practise the last set's costliest question again (of GAME)\n"
    "      --learn      play a guided board that teaches the rules, one at a time\n"
    "      --json       with --scores, --sets or --report: print them as JSON\n"
    "  -h, --help       print this help and exit (--version: the version)\n"
    "\n"
    "Editing a reply: Left, Right, Home, End, Ctrl+Left, Ctrl+Right move; Backspace,\n"
    "Del, Ctrl+End (to the end) and Esc (all) delete; Ins switches overwrite and\n"
    "insert; Enter sends it. Ctrl+T shows the key line, Ctrl+C breaks off the game.\n"
    "Sets are recorded in $XDG_STATE_HOME/sleuth/ (~/.local/state/sleuth/).\n"
    "Needs 80x24 or more (--coach: 120x24). Manual: man 6 sleuth (grades: ANALYSIS).\n";

// Standard output stays empty and the whole text goes to standard error, so a refusal never mixes
// with output that is piped on.
CommandLineAnswer RefuseWith(std::string_view message) {
  return {kUsageError, "",
          "sleuth: " + std::string(message) + "\nTry 'sleuth --help' for more information.\n"};
}

// Refuse("unknown option", "--x") reads "sleuth: unknown option '--x'", followed by the line that
// points to --help.
CommandLineAnswer Refuse(std::string_view what, std::string_view argument) {
  return RefuseWith(std::string(what) + " '" + std::string(argument) + "'");
}

// A set's id as --sets lists it: digits, from 1.
std::optional<std::int64_t> SetIdOf(std::string_view argument) {
  // The empty check is needed because all_of is true for no characters. At most 15 digits are
  // taken, so the largest sum is 999999999999999 and the 64-bit accumulation below cannot
  // overflow.
  if (argument.empty() || argument.size() > 15 ||
      !std::all_of(argument.begin(), argument.end(), [](char digit) {
        // isdigit is undefined for negative values other than EOF, and a plain char may be
        // negative for bytes above 127, hence the cast.
        return std::isdigit(static_cast<unsigned char>(digit)) != 0;
      })) {
    return std::nullopt;
  }
  const std::int64_t id =
      std::accumulate(argument.begin(), argument.end(), std::int64_t{0},
                      [](std::int64_t sum, char digit) { return sum * 10 + (digit - '0'); });
  // Catches "0" and "000", which pass the digit test.
  if (id < 1) return std::nullopt;
  return id;
}

struct ModeWord {
  std::string_view word;
  // cppcheck-suppress unusedStructMember
  bool piecesShown;
};
constexpr std::array<ModeWord, 2> kModeWords = {{{"shown", true}, {"hidden", false}}};

bool AllDigits(std::string_view argument) {
  return !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char digit) {
    return std::isdigit(static_cast<unsigned char>(digit)) != 0;
  });
}

// Digits only, 1 to 9999 ("007" too): the numbers that name a set.
bool IsGameNumber(std::string_view argument) {
  // Eight digits make at most 99999999, which an int holds, so the sum is computed before the
  // range is checked. Leading zeros count towards the limit: "00000007" is game 7, "000000007" is
  // refused.
  if (argument.size() > 8 || !AllDigits(argument)) return false;
  const int value = std::accumulate(argument.begin(), argument.end(), 0,
                                    [](int sum, char digit) { return sum * 10 + (digit - '0'); });
  return value >= 1 && value <= kHighestGameNumber;
}

}  // namespace

std::string_view ProgramVersion() {
  return SLEUTH_VERSION;
}

// Because combinations wait until the loop is done, "--json --help" gives the usage although
// "--json" alone is refused. An unknown option before --help is refused first.
CommandLine ReadCommandLine(std::span<const std::string_view> arguments) {
  CommandLine line;
  bool optionsEnded = false;
  // The option whose value the next argument is, if any.
  std::string_view awaiting;
  for (const std::string_view argument : arguments) {
    // A lone "-" and an empty argument are no options and end as unexpected arguments. So does
    // "-5" after "--", since it is not all digits.
    const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
    // A pending value is taken before anything else is looked at, so in "--set --help" the second
    // word is refused as an id and no usage is printed. A repeated --set or --mode overwrites the
    // earlier value.
    if (awaiting == "--set") {
      line.setId = SetIdOf(argument);
      if (!line.setId) {
        line.answer = Refuse("'--set' takes the id of a set as --sets lists it, not", argument);
        return line;
      }
      awaiting = {};
    } else if (awaiting == "--mode") {
      const auto* mode =
          std::find_if(kModeWords.begin(), kModeWords.end(),
                       [argument](const ModeWord& entry) { return entry.word == argument; });
      if (mode == kModeWords.end()) {
        line.answer = Refuse("'--mode' takes 'shown' or 'hidden', not", argument);
        return line;
      }
      line.piecesShown = mode->piecesShown;
      awaiting = {};
    } else if (!isOption) {
      // Only a first number out of range gets this message: "0" and "10000" do, while "abc" or a
      // second number falls through to the next refusal.
      if (line.gameNumber.empty() && AllDigits(argument) && !IsGameNumber(argument)) {
        line.answer = Refuse("a game number is 1 to 9999, not", argument);
        return line;
      }
      if (!line.gameNumber.empty() || !IsGameNumber(argument)) {
        line.answer = Refuse("unexpected argument", argument);
        return line;
      }
      line.gameNumber = argument;
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      line.answer = CommandLineAnswer{0, std::string(kUsage), ""};
      return line;
    } else if (argument == "--version") {
      line.answer = CommandLineAnswer{0, "sleuth " + std::string(ProgramVersion()) + "\n", ""};
      return line;
    } else if (argument == "--scores") {
      line.scores = true;
    } else if (argument == "--report") {
      line.report = true;
    } else if (argument == "--sets") {
      line.sets = true;
    } else if (argument == "--set" || argument == "--mode") {
      awaiting = argument;
    } else if (argument == "--daily") {
      line.daily = true;
    } else if (argument == "--retry") {
      line.retry = true;
    } else if (argument == "--learn") {
      line.learn = true;
    } else if (argument == "--coach") {
      line.coach = true;
    } else if (argument == "--json") {
      line.json = true;
    } else if (argument == "--no-record") {
      line.record = false;
    } else {
      line.answer = Refuse("unknown option", argument);
      return line;
    }
  }
  // Repeating an option sets the same flag again, so "--scores --scores" still counts as one.
  const int printing = (line.scores ? 1 : 0) + (line.report ? 1 : 0) + (line.sets ? 1 : 0) +
                       (line.retry ? 1 : 0) + (line.learn ? 1 : 0);
  // The first matching case gives the message, and the order matters: --learn and --retry count in
  // the sum above, so "--retry --json" would slip past the --json check if it were not refused
  // before it.
  if (!awaiting.empty()) {
    line.answer = Refuse("a value is wanted after", awaiting);
  } else if (line.learn &&
             (printing > 1 || line.json || line.coach || line.daily || !line.gameNumber.empty())) {
    line.answer = RefuseWith("'--learn' goes alone");
  } else if (line.retry && (printing > 1 || line.json || line.coach || line.daily)) {
    line.answer = RefuseWith("'--retry' goes with a game number alone");
  } else if (line.json && printing == 0) {
    line.answer = RefuseWith("'--json' goes with '--scores', '--sets' or '--report'");
  } else if (printing > 1) {
    // Two of --scores, --sets and --report are left here; --learn or --retry with another was
    // refused above.
    line.answer = RefuseWith("'--scores', '--sets' and '--report' do not go together");
  } else if ((line.setId || line.piecesShown) && !line.report) {
    // The condition asks whether piecesShown holds a value, not which one: "--mode hidden" stores
    // false and still needs --report.
    line.answer = RefuseWith("'--set' and '--mode' go with '--report'");
  } else if (line.setId && (line.piecesShown || !line.gameNumber.empty())) {
    line.answer = RefuseWith("'--set' names a set alone, without a game number or '--mode'");
  } else if ((line.sets || line.scores) && !line.gameNumber.empty()) {
    // Decided here rather than in the loop because the option may follow the number, as in "5
    // --sets".
    line.answer = Refuse("unexpected argument", line.gameNumber);
  } else if (line.coach && printing > 0) {
    line.answer = RefuseWith("'--coach' goes with playing only");
  } else if (line.daily && printing > 0) {
    line.answer = RefuseWith("'--daily' goes with playing only");
  } else if (line.daily && !line.gameNumber.empty()) {
    line.answer = RefuseWith("'--daily' plays the day's set: a game number does not go with it");
  }
  return line;
}

std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const std::string_view> arguments) {
  return ReadCommandLine(arguments).answer;
}

// The key source is kept by reference and must outlive this object. The text is copied as it
// stands, with no Enter added.
TypedAhead::TypedAhead(std::string_view text, KeySource& keyboard) : keyboard_(keyboard) {
  std::ranges::transform(text, std::back_inserter(ahead_), [](char character) {
    return Key{static_cast<std::uint8_t>(character), 0};
  });
}

// With "42" ahead, the first two calls return '4' and '2' at once; the third waits on the
// keyboard.
Key TypedAhead::WaitKey() {
  if (ahead_.empty()) return keyboard_.WaitKey();
  const Key key = ahead_.front();
  ahead_.pop_front();
  return key;
}

// Both sources are emptied; otherwise characters left in the queue would still answer the next
// prompt.
void TypedAhead::DiscardKeys() {
  ahead_.clear();
  keyboard_.DiscardKeys();
}

}  // namespace sleuth
