// Loaded into the program under test with LD_PRELOAD: it sends the program a
// signal right after a chosen step, so that a test can signal the program at
// each step of its start or of its end.
//
// SLEUTH_SIGNAL_AT_WRITE="N SIGNAL": right after the Nth write to its
// terminal.
// SLEUTH_SIGNAL_AFTER_KEY="BYTE N SIGNAL": once the terminal has given the
// program the byte BYTE (a number), right after the Nth step that follows,
// a step being a write to the terminal or a change of its modes.
// SLEUTH_SIGNAL_SENT names a file that gets a line when the signal is sent.
#include <dlfcn.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using ReadFunction = ssize_t (*)(int, void*, size_t);
using SetModesFunction = int (*)(int, int, const termios*);

struct Plan {
  int stepsLeft = 0;
  int signal = 0;
  // The byte read from the terminal that starts the count; -1 for none.
  int key = -1;
  // Counting has begun: from the start, or since the key was read.
  bool counting = false;
  // Mode changes count as steps as well as writes.
  bool modesCount = false;
};

Plan ReadPlan() {
  Plan plan;
  if (const char* text = std::getenv("SLEUTH_SIGNAL_AT_WRITE");
      text != nullptr && std::sscanf(text, "%d %d", &plan.stepsLeft, &plan.signal) == 2) {
    plan.counting = true;
    return plan;
  }
  if (const char* text = std::getenv("SLEUTH_SIGNAL_AFTER_KEY");
      text != nullptr &&
      std::sscanf(text, "%d %d %d", &plan.key, &plan.stepsLeft, &plan.signal) == 3) {
    plan.modesCount = true;
    return plan;
  }
  return {};
}

Plan& ThePlan() {
  static Plan plan = ReadPlan();
  return plan;
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void NoteSent() {
  const char* path = std::getenv("SLEUTH_SIGNAL_SENT");
  if (path == nullptr) return;
  const int file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (file < 0) return;
  static const auto real = Real<WriteFunction>("write");
  const ssize_t ignored = real(file, "sent\n", 5);
  static_cast<void>(ignored);
  close(file);
}

void TakeStep() {
  Plan& plan = ThePlan();
  if (!plan.counting || plan.stepsLeft <= 0 || --plan.stepsLeft > 0) return;
  NoteSent();
  kill(getpid(), plan.signal);
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t write(int descriptor, const void* data, size_t length) {
  static const auto real = Real<WriteFunction>("write");
  const ssize_t written = real(descriptor, data, length);
  if (descriptor == STDOUT_FILENO && written > 0 && isatty(descriptor) != 0) TakeStep();
  return written;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t read(int descriptor, void* data, size_t length) {
  static const auto real = Real<ReadFunction>("read");
  const ssize_t got = real(descriptor, data, length);
  Plan& plan = ThePlan();
  if (descriptor == STDIN_FILENO && got > 0 && plan.key >= 0 && !plan.counting &&
      std::memchr(data, plan.key, static_cast<std::size_t>(got)) != nullptr) {
    plan.counting = true;
  }
  return got;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int tcsetattr(int descriptor, int when, const termios* modes) {
  static const auto real = Real<SetModesFunction>("tcsetattr");
  const int result = real(descriptor, when, modes);
  if (result == 0 && ThePlan().modesCount) TakeStep();
  return result;
}
