#include "terminal/command_line.h"

#include <algorithm>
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
    "\n"
    "Type a square such as e4 to see how many pieces attack it, or a piece letter\n"
    "(R, N, B, Q, K) and then a square to place that piece; Z gives a board up\n"
    "(20 questions' penalty), X leaves. The fewer questions, the better.\n"
    "\n"
    "  GAME             start at once with this game number, 1 to 9999\n"
    "      --no-record  play without recording the sets\n"
    "      --coach      show beside the console how many arrangements still fit\n"
    "      --scores     print the best total of each game number and the last sets\n"
    "      --report     rate each question of the last set finished (of GAME)\n"
    "      --json       with --scores or --report: print them as JSON\n"
    "  -h, --help       print this help and exit\n"
    "      --version    print the version and exit\n"
    "\n"
    "Editing a reply: Left, Right, Home and End move, Ctrl+Left and Ctrl+Right by\n"
    "words; Backspace and Del delete a character, Ctrl+End to the end, Esc the\n"
    "whole reply; Ins switches between overwrite and insert; Enter sends it.\n"
    "Ctrl+T shows or hides the key line on row 25; Ctrl+C breaks off the game.\n"
    "\n"
    "Sets are recorded in $XDG_STATE_HOME/sleuth/ (~/.local/state/sleuth/).\n"
    "Needs a terminal of 80x24 or more (--coach: 120x24). The manual: man 6 sleuth\n";

CommandLineAnswer RefuseWith(std::string_view message) {
  return {kUsageError, "",
          "sleuth: " + std::string(message) + "\nTry 'sleuth --help' for more information.\n"};
}

CommandLineAnswer Refuse(std::string_view what, std::string_view argument) {
  return RefuseWith(std::string(what) + " '" + std::string(argument) + "'");
}

// Digits only, 1 to 9999 ("007" too): the numbers that name a set.
bool IsGameNumber(std::string_view argument) {
  if (argument.empty() || argument.size() > 8) return false;
  if (!std::all_of(argument.begin(), argument.end(), [](char digit) {
        return std::isdigit(static_cast<unsigned char>(digit)) != 0;
      })) {
    return false;
  }
  const int value = std::accumulate(argument.begin(), argument.end(), 0,
                                    [](int sum, char digit) { return sum * 10 + (digit - '0'); });
  return value >= 1 && value <= kHighestGameNumber;
}

}  // namespace

std::string_view ProgramVersion() {
  return SLEUTH_VERSION;
}

CommandLine ReadCommandLine(std::span<const std::string_view> arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (const std::string_view argument : arguments) {
    const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
    if (!isOption) {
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
  if (line.json && !line.scores && !line.report) {
    line.answer = RefuseWith("'--json' goes with '--scores' or '--report'");
  } else if (line.scores && line.report) {
    line.answer = RefuseWith("'--scores' and '--report' do not go together");
  } else if (line.coach && (line.scores || line.report)) {
    line.answer = RefuseWith("'--coach' goes with playing only");
  } else if (line.scores && !line.gameNumber.empty()) {
    line.answer = Refuse("unexpected argument", line.gameNumber);
  }
  return line;
}

std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const std::string_view> arguments) {
  return ReadCommandLine(arguments).answer;
}

TypedAhead::TypedAhead(std::string_view text, KeySource& keyboard) : keyboard_(keyboard) {
  std::ranges::transform(text, std::back_inserter(ahead_), [](char character) {
    return Key{static_cast<std::uint8_t>(character), 0};
  });
}

Key TypedAhead::WaitKey() {
  if (ahead_.empty()) return keyboard_.WaitKey();
  const Key key = ahead_.front();
  ahead_.pop_front();
  return key;
}

void TypedAhead::DiscardKeys() {
  ahead_.clear();
  keyboard_.DiscardKeys();
}

}  // namespace sleuth
