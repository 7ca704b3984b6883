// The program's few options: --help and --version, answered without a
// terminal, and a refusal of anything else. No curses here.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sleuth {

// What the program prints and the status it ends with, instead of playing.
struct CommandLineAnswer {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
  friend bool operator==(const CommandLineAnswer&, const CommandLineAnswer&) = default;
};

// Reads the arguments behind the program's name from left to right; the
// first that decides wins. Nothing when the game is to be played: no
// arguments, or only "--". --help and -h give the usage, --version the
// version, both with status 0. Any other option, or any argument that is no
// option (also after "--"), is refused with status 2.
std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const std::string_view> arguments);

// The version of the program, as the build names it.
std::string_view ProgramVersion();

}  // namespace sleuth
