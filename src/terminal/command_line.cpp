#include "terminal/command_line.h"

namespace sleuth {
namespace {

constexpr int kUsageError = 2;

constexpr std::string_view kUsage =
    "Usage: sleuth [--help | --version]\n"
    "A deduction puzzle: find five chess pieces hidden on an empty board.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "Editing a reply: Left, Right, Home and End move, Ctrl+Left and Ctrl+Right by\n"
    "words; Backspace and Del delete a character, Ctrl+End to the end, Esc the\n"
    "whole reply; Ins switches between overwrite and insert; Enter sends it.\n"
    "Ctrl+T shows or hides the key line on row 25; Ctrl+C breaks off the game.\n"
    "\n"
    "Needs a terminal of 80x24 or more (80x25 shows the key line too).\n"
    "The manual: man 6 sleuth\n";

CommandLineAnswer Refuse(std::string_view what, std::string_view argument) {
  std::string message = "sleuth: ";
  message += what;
  message += " '";
  message += argument;
  message += "'\nTry 'sleuth --help' for more information.\n";
  return {kUsageError, "", message};
}

}  // namespace

std::string_view ProgramVersion() {
  return SLEUTH_VERSION;
}

std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const std::string_view> arguments) {
  bool optionsEnded = false;
  for (const std::string_view argument : arguments) {
    const bool isOption = !optionsEnded && argument.size() > 1 && argument.front() == '-';
    if (!isOption) return Refuse("unexpected argument", argument);
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      return CommandLineAnswer{0, std::string(kUsage), ""};
    } else if (argument == "--version") {
      return CommandLineAnswer{0, "sleuth " + std::string(ProgramVersion()) + "\n", ""};
    } else {
      return Refuse("unknown option", argument);
    }
  }
  return std::nullopt;
}

}  // namespace sleuth
