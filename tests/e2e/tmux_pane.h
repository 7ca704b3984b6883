// A terminal for end-to-end tests: a pane of a tmux server of its own, with
// a shell in it, that the test types into and reads the screen of.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <vector>
#include "support/temporary_folder.h"

#include "support/pty_program.h"

namespace sleuth::e2e {

// What a command printed on standard output and how it ended.
struct CommandResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string output;
  std::string errors;
};
// Runs a program (found on PATH) with arguments, without a shell, its
// standard input an empty pipe.
CommandResult RunCommand(const std::vector<std::string>& arguments);

bool TmuxAvailable();

using pty::ProcessState;

// One cell of a captured screen: its character and the colours and
// attributes tmux reports for it. Colour -1 is the terminal's own; 0-255 are
// the terminal's colour numbers (bright ANSI colours as 8-15).
struct StyledCell {
  std::string glyph = " ";
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool dim = false;
};
using StyledScreen = std::vector<std::vector<StyledCell>>;

// Reads the output of `capture-pane -p -e`: text with SGR sequences.
StyledScreen ParseCapture(std::string_view captured);

class TmuxPane {
 public:
  // A pane of `columns` x `rows` with a plain shell under TERM=`term`. With
  // `command` the pane runs that command line instead of the shell.
  TmuxPane(const std::string& term, int columns, int rows, const std::string& command = "");
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;
  ~TmuxPane();

  // A temporary folder of the pane's own, removed with it once what runs in
  // the pane has ended.
  const std::string& Folder() const { return folder_; }
  const std::string& Socket() const { return socket_; }

  // Types text as it stands.
  void Type(std::string_view text) const;
  // Presses keys by their tmux names: Enter, Left, Home, IC, DC, C-Left, C-c...
  void Press(const std::vector<std::string>& keys) const;
  void Resize(int columns, int rows) const;
  // Closes the pane as a closed terminal window does.
  void Close();

  // The pane's text, rows separated by line feeds; one row, 1-based.
  std::string Text() const;
  std::string Row(int row) const;
  StyledScreen Styled() const;
  // A tmux format of the pane, such as #{cursor_flag}.
  std::string Format(const std::string& format) const;
  // Every byte the pane's programs have written to it so far.
  std::string Output() const { return ReadFile("output"); }

  // Waits up to 10 seconds, in small steps, until `condition` holds.
  static bool WaitUntil(const std::function<bool()>& condition);
  bool WaitForText(std::string_view text) const;

  // Types the command line that runs `program` in the pane's shell, with
  // `environment` (NAME=value ...) added, and records the terminal modes
  // (stty -g) before and after it, its process id and its exit status, each
  // in a file of the folder. The program shares its process group with the
  // script that runs it, as under a wrapper script.
  void RunProgram(const std::string& program, const std::string& environment = "") const;
  std::optional<int> ProgramPid() const;
  std::optional<int> ScriptPid() const;
  // Waits until the program has ended and gives its status.
  std::optional<int> WaitForExitStatus() const;
  std::string ModesBefore() const { return ReadFile("before"); }
  std::string ModesAfter() const { return ReadFile("after"); }
  std::string ReadFile(const std::string& name) const;

 private:
  CommandResult Tmux(std::vector<std::string> arguments) const;
  // Waits for the pane's program and the script that ran it to end, and
  // ends them where they outlive the pane's closing.
  void EndWhatRuns() const;

  support::TemporaryFolder temporary_{"sleuth-e2e"};
  std::string folder_ = temporary_.Path();
  std::string socket_;
  bool open_ = false;
};

// A tmux client in control mode on a pane's server, that takes one command
// a line: keys pressed through it follow each other within a millisecond,
// where a tmux process for each would take several.
class ControlClient {
 public:
  explicit ControlClient(const TmuxPane& pane);
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;
  ~ControlClient();

  // Presses a key by its tmux name.
  void Press(const std::string& key) const;

 private:
  int pid_ = -1;
  int input_ = -1;
};

}  // namespace sleuth::e2e
