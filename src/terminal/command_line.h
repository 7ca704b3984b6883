// The program's options, read without a terminal: --help and --version
// answered at once, --scores for the record, --no-record and a game number
// for the game, and a refusal of anything else. No curses here.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"

namespace sleuth {

// What the program prints and the status it ends with, instead of playing.
struct CommandLineAnswer {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
  friend bool operator==(const CommandLineAnswer&, const CommandLineAnswer&) = default;
};

// What the arguments ask for.
struct CommandLine {
  // Printed instead of anything else: the usage, the version or a refusal.
  std::optional<CommandLineAnswer> answer;
  // Print the record's scores instead of playing; as JSON with --json.
  bool scores = false;
  // Print the report of the last finished set (of the game number, when one
  // is given) instead of playing; as JSON with --json.
  bool report = false;
  // Print every recorded set, newest first, instead of playing.
  bool sets = false;
  bool json = false;
  // With --report: the set of this id (--set ID), or the last of the game
  // number in this mode (--mode shown|hidden).
  std::optional<std::int64_t> setId;
  std::optional<bool> piecesShown;
  // Play the day's set of today's local date first, without the game
  // number's prompt.
  bool daily = false;
  // Practise the costliest question of the last finished set (of the game
  // number, when one is given), with the coach beside the console.
  bool retry = false;
  // Play the guided first board, with its lesson beside the console (or
  // print the lesson's walk-through where there is no room): never recorded.
  bool learn = false;
  // Play with the coach beside the console.
  bool coach = false;
  // Keep the sets played in the record (not with --no-record).
  bool record = true;
  // The game number to type at the first prompt, as given, or with
  // --report the game whose last set is reported; empty for none.
  std::string gameNumber;
  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// Reads the arguments behind the program's name from left to right; the
// first that decides wins. --help and -h give the usage, --version the
// version, both with status 0. --scores, --sets, --report (with --set ID
// or --mode shown|hidden), --json (with one of them), --daily and --coach
// (when playing), --no-record and one game number, a whole number 1 to
// 9999 in digits (not with --scores or --sets), are taken. Any other
// option or argument, a second game number, or options that do not go
// together are refused with status 2. "--" ends the options.
CommandLine ReadCommandLine(std::span<const std::string_view> arguments);

// The answer of ReadCommandLine alone: nothing when the program goes on.
std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const std::string_view> arguments);

// The version of the program, as the build names it.
std::string_view ProgramVersion();

// Keys that come before the keyboard's own, as if typed ahead: how a game
// number from the command line reaches the first prompt.
class TypedAhead : public KeySource {
 public:
  TypedAhead(std::string_view text, KeySource& keyboard);

  Key WaitKey() override;
  void DiscardKeys() override;

 private:
  std::deque<Key> ahead_;
  KeySource& keyboard_;
};

}  // namespace sleuth
