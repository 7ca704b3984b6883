/*
 * Drives terminal programs inside a private tmux server and reads back what they show. A pane's
 * constructor starts the server on a socket in its own folder, and later calls each spawn a
 * short-lived tmux client through RunCommand, which collects output and exit status. Programs
 * started by RunProgram report back through small files in that folder, which the pid and status
 * getters poll with WaitUntil. Captured screens come back as plain text or, through ParseCapture,
 * as styled cells. On destruction the server is killed first, then whatever still runs in the
 * folder. ControlClient is a second, long-lived client attached to the same server.
 */
#include "tmux_pane.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;  // NOLINT: the environment handed to spawned programs

namespace sleuth::e2e {
namespace {

constexpr auto kLongestWait = std::chrono::seconds(10);
constexpr auto kWaitStep = std::chrono::milliseconds(50);

// Single quotes for the shell, which keep everything as it stands.
std::string Quoted(const std::string& text) {
  // A single quote cannot be escaped inside single quotes, so it closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'. Empty text becomes '', which is
  // still one word.
  std::string quoted = "'";
  for (const char character : text) {
    if (character == '\'') {
      quoted += "'\\''";
    } else {
      quoted += character;
    }
  }
  return quoted + "'";
}

// Follows the shell's convention, so a program ended by SIGKILL (9) gives 137. Anything that is
// neither an exit nor a death by signal gives -1.
int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

// Reads both pipes until the program has closed them.
void Collect(int outputEnd, int errorEnd, CommandResult& result) {
  // Both pipes are polled together: reading one to its end first could leave the program blocked
  // on the other once that one is full.
  std::array<pollfd, 2> ends = {{{outputEnd, POLLIN, 0}, {errorEnd, POLLIN, 0}}};
  std::array<std::string*, 2> targets = {&result.output, &result.errors};
  int open = 2;
  while (open > 0) {
    if (poll(ends.data(), ends.size(), -1) < 0) break;
    for (std::size_t index = 0; index < ends.size(); ++index) {
      // poll skips a negative descriptor and clears its revents, so a pipe marked -1 below stays
      // in the array without waking the loop.
      if (ends[index].fd < 0 || ends[index].revents == 0) continue;
      std::array<char, 4096> buffer{};
      const ssize_t got = read(ends[index].fd, buffer.data(), buffer.size());
      if (got > 0) {
        targets[index]->append(buffer.data(), static_cast<std::size_t>(got));
      } else {
        // End of file and a read error are treated alike: the pipe is closed here, so the caller
        // must not close it again.
        close(ends[index].fd);
        ends[index].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& arguments) {
  std::array<int, 2> inputPipe{};
  std::array<int, 2> outputPipe{};
  std::array<int, 2> errorPipe{};
  if (pipe(inputPipe.data()) != 0 || pipe(outputPipe.data()) != 0 || pipe(errorPipe.data()) != 0) {
    throw std::runtime_error("no pipes");
  }
  // The order of the actions matters: the ends are first duplicated onto 0, 1 and 2, then the
  // originals are closed. A child that kept the writing end of its own input would never see that
  // input end.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
  for (const int end :
       {inputPipe[0], inputPipe[1], outputPipe[0], outputPipe[1], errorPipe[0], errorPipe[1]}) {
    posix_spawn_file_actions_addclose(&actions, end);
  }
  // The extra element stays null and ends the list, as posix_spawnp requires. The pointers lead
  // into the caller's strings, which outlive the spawn.
  std::vector<char*> argv(arguments.size() + 1, nullptr);
  std::transform(arguments.begin(), arguments.end(), argv.begin(),
                 [](const std::string& argument) { return const_cast<char*>(argument.c_str()); });

  CommandResult result;
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must let go of the writing ends before Collect, or the pipes would never report
  // their end and the loop there would not finish.
  close(inputPipe[0]);
  close(outputPipe[1]);
  close(errorPipe[1]);
  close(inputPipe[1]);  // standard input: an empty pipe
  Collect(outputPipe[0], errorPipe[0], result);
  // After a failed spawn there is no child to wait for, and the status keeps its initial value.
  // Collect has already returned, having closed both reading ends.
  if (spawned != 0) return result;
  // The wait comes after the reading: a child with more output than a pipe holds would otherwise
  // never get to exit.
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  result.status = StatusOf(waitStatus);
  return result;
}

bool TmuxAvailable() {
  // The shell's own lookup fails with a non-zero status when tmux is not on the PATH, so tmux
  // itself is not run.
  return RunCommand({"sh", "-c", "command -v tmux"}).status == 0;
}

StyledScreen ParseCapture(std::string_view captured) {
  StyledScreen screen(1);
  // The style in force, copied into each cell as it is read. It carries over from one row to the
  // next until a code changes it.
  StyledCell pen;
  const auto applySgr = [&pen](const std::vector<int>& codes) {
    for (std::size_t index = 0; index < codes.size(); ++index) {
      const int code = codes[index];
      const bool colourCode = code == 38 || code == 48;
      if (code == 0) {
        pen = StyledCell{};
      } else if (code == 1) {
        pen.bold = true;
      } else if (code == 2) {
        pen.dim = true;
      } else if (code == 5) {
        pen.blink = true;
      } else if (code == 22) {
        pen.bold = false;
        pen.dim = false;
      } else if (code == 25) {
        pen.blink = false;
      } else if (code >= 30 && code <= 37) {
        pen.foreground = code - 30;
      } else if (code >= 40 && code <= 47) {
        pen.background = code - 40;
      } else if (code >= 90 && code <= 97) {
        // The bright colours follow the eight plain ones: 91 becomes 9, just as 31 becomes 1.
        pen.foreground = code - 90 + 8;
      } else if (code >= 100 && code <= 107) {
        pen.background = code - 100 + 8;
      } else if (code == 39) {
        pen.foreground = -1;
      } else if (code == 49) {
        pen.background = -1;
      } else if (colourCode && index + 2 < codes.size() && codes[index + 1] == 5) {
        (code == 38 ? pen.foreground : pen.background) = codes[index + 2];
        // The parameters are skipped so that they are not read as codes themselves: in 38;5;196
        // the foreground becomes 196, and the 5 must not turn on blinking.
        index += 2;
      } else if (colourCode && index + 4 < codes.size() && codes[index + 1] == 2) {
        index += 4;  // a direct colour: the program sends none
      }
    }
  };
  std::size_t at = 0;
  while (at < captured.size()) {
    const auto byte = static_cast<unsigned char>(captured[at]);
    if (byte == '\n') {
      screen.emplace_back();
      ++at;
    } else if (byte == 0x1b && at + 1 < captured.size() && captured[at + 1] == '[') {
      // The search for the final byte starts after the opening bracket, since that bracket is
      // itself in the set. A sequence cut off before its final byte ends the parsing, and the
      // cells read so far are kept.
      const std::size_t end = captured.find_first_of(
          "@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
          "abcdefghijklmnopqrstuvwxyz[\\]^_`{|}~",
          at + 2);
      if (end == std::string_view::npos) break;
      if (captured[end] == 'm') {
        std::vector<int> codes;
        std::stringstream parameters(std::string(captured.substr(at + 2, end - at - 2)));
        std::string code;
        while (std::getline(parameters, code, ';'))
          codes.push_back(code.empty() ? 0 : std::stoi(code));
        // A sequence with no parameters yields no codes from the loop and means a reset, the same
        // as 0.
        if (codes.empty()) codes.push_back(0);
        applySgr(codes);
      }
      at = end + 1;
    } else if (byte == 0x1b) {
      at += 2;  // another escape: not a cell
    } else {
      // The lead byte of a UTF-8 character tells its length: 0xC3 starts two bytes, 0xE2 three. A
      // cell therefore holds one code point, whatever width it has on the terminal.
      std::size_t length = 1;
      if (byte >= 0xF0) {
        length = 4;
      } else if (byte >= 0xE0) {
        length = 3;
      } else if (byte >= 0xC0) {
        length = 2;
      }
      StyledCell cell = pen;
      cell.glyph = std::string(captured.substr(at, length));
      screen.back().push_back(cell);
      at += length;
    }
  }
  // A newline at the end of the capture opens a row that nothing fills, so that one is dropped.
  // Blank rows before it stay, and an empty capture gives no rows.
  if (screen.back().empty()) screen.pop_back();
  return screen;
}

TmuxPane::TmuxPane(const std::string& term, int columns, int rows, const std::string& command) {
  socket_ = folder_ + "/tmux";
  const std::string shell =
      "env TERM=" + Quoted(term) + " PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i";
  const CommandResult started = Tmux(
      {"new-session", "-d", "-c", folder_, "-x", std::to_string(columns), "-y",
       std::to_string(rows), command.empty() ? shell : "env TERM=" + Quoted(term) + " " + command});
  if (started.status != 0) throw std::runtime_error("tmux did not start: " + started.errors);
  // Set once the server runs, so that the destructor knows there is one to kill.
  open_ = true;
  Tmux({"pipe-pane", "-O", "cat >>" + Quoted(folder_ + "/output")});
  // The prompt shows that the shell is ready for typed text; a command given by the caller is not
  // waited for. The server is closed by hand before the throw, because the destructor does not run
  // for an object whose constructor failed.
  if (command.empty() && !WaitForText("$")) {
    Close();
    throw std::runtime_error("the shell did not start");
  }
}

// The folder goes with the pane (its member's own end, after this): first
// the server, then what it ran, which may still be writing into the folder.
TmuxPane::~TmuxPane() {
  if (open_) Tmux({"kill-server"});
  EndWhatRuns();
}

void TmuxPane::EndWhatRuns() const {
  for (const char* const file : {"pid", "script_pid"}) {
    const std::string text = ReadFile(file);
    // The files are there only if RunProgram's script has run; a missing one reads as empty.
    if (text.empty()) continue;
    const pid_t pid = std::stoi(text);
    // Only a process still in the pane's folder is the pane's: a number
    // read late may be another's by now. One that has ended has no folder.
    const auto ours = [&] {
      std::error_code error;
      const std::filesystem::path place =
          std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error);
      return !error && place.string().rfind(folder_, 0) == 0;
    };
    if (!ours()) continue;
    // A process gets the full wait to end by itself after the hangup before it is killed. The wait
    // after the kill keeps the folder from being removed while the process is still going.
    if (WaitUntil([&] { return !ours(); })) continue;
    kill(pid, SIGKILL);
    WaitUntil([&] { return !ours(); });
  }
}

CommandResult TmuxPane::Tmux(std::vector<std::string> arguments) const {
  // These options must stand before the tmux command. The empty configuration keeps the user's
  // settings out, and the socket keeps the user's own server untouched.
  arguments.insert(arguments.begin(), {"tmux", "-u", "-f", "/dev/null", "-S", socket_});
  return RunCommand(arguments);
}

// The text is sent literally, so "Enter" arrives as five letters; Press sends it as the key.
void TmuxPane::Type(std::string_view text) const {
  Tmux({"send-keys", "-l", std::string(text)});
}

void TmuxPane::Press(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments = {"send-keys"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

void TmuxPane::Resize(int columns, int rows) const {
  Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

// Clearing the flag spares the destructor a second kill. The folder and its files stay readable
// until the pane itself goes.
void TmuxPane::Close() {
  Tmux({"kill-server"});
  open_ = false;
}

std::string TmuxPane::Text() const {
  return Tmux({"capture-pane", "-p"}).output;
}

// Rows count from 1. A number outside the captured rows gives an empty string, the same as a blank
// row.
std::string TmuxPane::Row(int row) const {
  std::istringstream lines(Text());
  std::string line;
  for (int index = 1; std::getline(lines, line); ++index) {
    if (index == row) return line;
  }
  return {};
}

StyledScreen TmuxPane::Styled() const {
  return ParseCapture(Tmux({"capture-pane", "-p", "-e"}).output);
}

std::string TmuxPane::Format(const std::string& format) const {
  std::string shown = Tmux({"display-message", "-p", format}).output;
  if (!shown.empty() && shown.back() == '\n') shown.pop_back();
  return shown;
}

// The condition is tested before the clock, so it is tried at least once, and once more after the
// last sleep. The limit is checked between tries and does not cut short a condition that is slow
// itself.
bool TmuxPane::WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kWaitStep);
  }
  return true;
}

bool TmuxPane::WaitForText(std::string_view text) const {
  return WaitUntil([&] { return Text().find(text) != std::string::npos; });
}

// The program runs from a script rather than the pane's interactive shell,
// which would drop the rest of the command line when the program dies of
// SIGINT. The status file appears last, when the modes after are recorded.
// What the script does after the program is not stopped by a Ctrl+Z typed
// late: the modes after are the ones the program left only while the script
// is the terminal's foreground job, and a job stopped there is either
// brought back by the shell (which sets its own modes on the way) or
// continued by someone else into the background, where stty reads the
// modes of the shell's prompt.
void TmuxPane::RunProgram(const std::string& program, const std::string& environment) const {
  // The inner shell writes its own process number and then becomes the program by exec, so the
  // number in pid is the program's. The program is quoted as a single word and takes no arguments,
  // while the environment is left unquoted so that several assignments split apart. The status is
  // first written under another name: the final rename makes it appear complete, after the modes.
  std::ofstream script(folder_ + "/run");
  script << "echo $$ >script_pid\n"
         << "ulimit -c 0\n"
         << "stty -g >before\n"
         << "env " << environment << " sh -c 'echo $$ >pid; exec \"$0\"' " << Quoted(program)
         << "\n"
         << "status=$?; trap '' TSTP\n"
         << "echo $status >ended\n"
         << "stty -g >after\n"
         << "mv ended status\n";
  // Closing writes the script out before the shell is told to read it. Its relative name works
  // because the pane's shell starts in the folder.
  script.close();
  Type("sh run");
  Press({"Enter"});
}

std::optional<int> TmuxPane::ProgramPid() const {
  if (!WaitUntil([this] { return !ReadFile("pid").empty(); })) return std::nullopt;
  return std::stoi(ReadFile("pid"));
}

std::optional<int> TmuxPane::ScriptPid() const {
  if (!WaitUntil([this] { return !ReadFile("script_pid").empty(); })) return std::nullopt;
  return std::stoi(ReadFile("script_pid"));
}

// The status is the shell's view of the program, so a death by SIGINT reads as 130. Nothing is
// returned if the program is still running when the wait is over.
std::optional<int> TmuxPane::WaitForExitStatus() const {
  if (!WaitUntil([this] { return !ReadFile("status").empty(); })) return std::nullopt;
  return std::stoi(ReadFile("status"));
}

// A file that does not exist yet gives an empty string, which the waits above take as not ready.
std::string TmuxPane::ReadFile(const std::string& name) const {
  std::ifstream file(folder_ + "/" + name);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

ControlClient::ControlClient(const TmuxPane& pane) {
  // A socket rather than a pipe: a write after the client has gone fails
  // without SIGPIPE.
  std::array<int, 2> commands{};
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, commands.data()) != 0) {
    throw std::runtime_error("no socket pair");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, commands[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, commands[0]);
  // The client must not keep a copy of the test's end, or closing that end would not give it the
  // end of its input.
  posix_spawn_file_actions_addclose(&actions, commands[1]);
  std::vector<std::string> arguments = {"tmux", "-u",          "-f", "/dev/null",
                                        "-S",   pane.Socket(), "-C", "attach-session"};
  std::vector<char*> argv(arguments.size() + 1, nullptr);
  std::transform(arguments.begin(), arguments.end(), argv.begin(),
                 [](std::string& argument) { return argument.data(); });
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(commands[0]);
  if (spawned != 0) {
    close(commands[1]);
    throw std::runtime_error("no tmux client");
  }
  pid_ = child;
  input_ = commands[1];
}

ControlClient::~ControlClient() {
  // The end of its input detaches the client.
  close(input_);
  // The wait must follow the close: the client stays attached while its input is open, so the
  // other order would hang. It also leaves no zombie behind.
  int waitStatus = 0;
  waitpid(pid_, &waitStatus, 0);
}

// In control mode a line is a tmux command, so the newline is what makes it run. The key goes in
// unquoted and must be a form that tmux's command parser accepts. If the client has gone, the key
// is dropped silently.
void ControlClient::Press(const std::string& key) const {
  const std::string command = "send-keys " + key + "\n";
  const ssize_t written = send(input_, command.data(), command.size(), MSG_NOSIGNAL);
  static_cast<void>(written);
}

}  // namespace sleuth::e2e
