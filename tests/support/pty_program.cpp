/*
 * Runs a program as the child of a pseudo-terminal and drives it from the master side. Output is
 * gathered by ReadSome, which the waiting methods call between their checks, so the child does not
 * block on a full terminal while a test waits. AwaitEnd collects the exit status once and keeps it
 * in status_ for later calls and for the destructor.
 */
#include "support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace sleuth::pty {
namespace {

using Clock = std::chrono::steady_clock;

// Follows the shell's convention: an exit code stands as it is, and a death by signal is 128 plus
// its number, so SIGTERM (15) gives 143.
int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

}  // namespace

PtyProgram::PtyProgram(const std::string& program, int columns, int rows, const std::string& term) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  const pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("TERM", term.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // Reached just when execl fails. _exit ends the child without running the exit handlers or
    // flushing the buffers it inherited from the test.
    _exit(127);
  }
  if (pid < 0) {
    master_ = -1;
    return;
  }
  pid_ = pid;
  // ReadSome reads until nothing is left, and Type must be able to turn to reading when the input
  // is full; both need calls that return instead of blocking.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !status_) {
    // A stopped program would not act on SIGTERM until continued, so it is woken first.
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    if (!WaitForExit(std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      int waitStatus = 0;
      waitpid(pid_, &waitStatus, 0);
    }
  }
  if (master_ >= 0) close(master_);
}

void PtyProgram::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) return;
    // The terminal's input is full: take the program's output meanwhile, so
    // that it can go on reading.
    ReadSome(std::chrono::milliseconds(10));
  }
}

bool PtyProgram::ReadSome(std::chrono::milliseconds wait) {
  pollfd ready{master_, POLLIN, 0};
  // A timeout and a failed poll both count as nothing received.
  if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return false;
  // After a hang-up poll returns at once, so the sleep keeps the callers' loops from spinning.
  // Output still waiting sets POLLIN as well and is read first.
  if ((ready.revents & POLLIN) == 0) {
    // The program has closed its terminal: nothing will come.
    std::this_thread::sleep_for(wait);
    return false;
  }
  bool got = false;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t count = read(master_, buffer.data(), buffer.size());
    if (count <= 0) break;
    output_.append(buffer.data(), static_cast<std::size_t>(count));
    got = true;
  }
  return got;
}

bool PtyProgram::WaitForOutput(std::string_view text, std::size_t from,
                               std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The search runs over all output since `from`, so a text split between two reads is still
    // found.
    if (from <= output_.size() && output_.find(text, from) != std::string::npos) return true;
    if (Clock::now() >= deadline) return false;
    ReadSome(std::chrono::milliseconds(50));
  }
}

bool PtyProgram::WaitUntilSettled(std::size_t from, std::chrono::milliseconds quiet,
                                  std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Any output starts the quiet spell over.
    if (ReadSome(quiet)) continue;
    // Silence alone could be a program busy computing; state S shows that it sleeps.
    if (output_.size() > from && State() == 'S') return true;
  }
  return false;
}

char PtyProgram::State() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state follows the command name in parentheses, which may hold blanks.
  const std::size_t end = line.rfind(')');
  // The letter stands two places after the parenthesis: in "7 (a b) S 1" it is the S. A process
  // that cannot be read gives '?', which matches no state waited for.
  if (end == std::string::npos || end + 2 >= line.size()) return '?';
  return line[end + 2];
}

bool PtyProgram::Stop() {
  if (kill(pid_, SIGSTOP) != 0) return false;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    // kill returns before the stop has necessarily taken effect, so the state is polled.
    if (State() == 'T') return true;
    ReadSome(std::chrono::milliseconds(1));
  }
  return false;
}

void PtyProgram::Continue() const {
  kill(pid_, SIGCONT);
}

void PtyProgram::Resize(int columns, int rows) const {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The kernel sends SIGWINCH to the terminal's foreground process group when the size changes.
  ioctl(master_, TIOCSWINSZ, &size);
}

termios PtyProgram::Modes() const {
  termios modes{};
  tcgetattr(master_, &modes);
  return modes;
}

std::optional<int> PtyProgram::WaitForExit(std::chrono::milliseconds timeout) {
  return AwaitEnd(timeout, true);
}

std::optional<int> PtyProgram::WaitForExitUnread(std::chrono::milliseconds timeout) {
  return AwaitEnd(timeout, false);
}

std::optional<int> PtyProgram::AwaitEnd(std::chrono::milliseconds timeout, bool reading) {
  // waitpid gives a child's status once, so later calls must answer from the kept one.
  if (status_) return status_;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int waitStatus = 0;
    const pid_t ended = waitpid(pid_, &waitStatus, WNOHANG);
    if (ended == pid_) {
      status_ = StatusOf(waitStatus);
      // Picks up what the program wrote just before it ended.
      if (reading) ReadSome(std::chrono::milliseconds(0));
      return status_;
    }
    // The deadline is checked after waitpid, so even a zero timeout looks once.
    if (ended < 0 || Clock::now() >= deadline) return std::nullopt;
    if (reading) {
      ReadSome(std::chrono::milliseconds(10));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the pace of the look
    }
  }
}

std::optional<std::size_t> AnonymousResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) != 0) continue;
    // Skips the 8 characters of "RssAnon:"; the number that follows is in kB, so 300 becomes
    // 307200 bytes.
    std::istringstream fields(line.substr(8));
    std::size_t kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
  }
  return std::nullopt;
}

}  // namespace sleuth::pty
