// A program run on a pseudo-terminal of its own: what it writes is kept byte
// for byte, and what is typed reaches it as from a keyboard. The end-to-end
// tests count bytes with it and the benchmarks measure the terminal output.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sleuth::pty {

class PtyProgram {
 public:
  // Starts `program` on a pseudo-terminal of `columns` x `rows` with
  // TERM=`term`. Check Started() before using it.
  PtyProgram(const std::string& program, int columns, int rows,
             const std::string& term = "xterm-256color");
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;
  // Ends a program still running with SIGTERM (SIGKILL if that is not enough).
  ~PtyProgram();

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Writes the bytes as they stand, all of them.
  void Type(std::string_view bytes);

  // Everything the program wrote so far.
  const std::string& Output() const { return output_; }

  // Reads until `text` stands in the output from offset `from` on; false
  // when it does not come within `timeout`.
  bool WaitForOutput(std::string_view text, std::size_t from = 0,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads until the output has grown past `from` and the program waits for
  // input: nothing more for `quiet`, the program asleep. False when that does
  // not happen within `timeout`.
  bool WaitUntilSettled(std::size_t from, std::chrono::milliseconds quiet,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Sets the terminal's size, as a terminal window resized does.
  void Resize(int columns, int rows) const;
  // The terminal's modes as they are now.
  termios Modes() const;

  // Stops the program (SIGSTOP) and waits until it is stopped; Continue
  // lets it go on (SIGCONT).
  bool Stop();
  void Continue() const;

  // Waits until the program has ended and gives its status (128 + the
  // signal that ended it).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The same without reading what the program writes meanwhile, as a reader
  // that has stalled.
  std::optional<int> WaitForExitUnread(
      std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  // Reads what is waiting, waiting up to `wait` for the first byte; false
  // when nothing came.
  bool ReadSome(std::chrono::milliseconds wait);
  // Waits for the end, reading the output meanwhile or not.
  std::optional<int> AwaitEnd(std::chrono::milliseconds timeout, bool reading);
  // The state letter of /proc/PID/stat: R, S, T...
  char State() const;

  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  std::optional<int> status_;
};

// The program's anonymous resident memory (RssAnon of /proc/PID/status), in
// bytes; nothing when it cannot be read.
std::optional<std::size_t> AnonymousResidentBytes(pid_t pid);

}  // namespace sleuth::pty
