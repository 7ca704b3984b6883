// Loaded into the program under test with LD_PRELOAD: right after the Nth
// write to its terminal it sends itself a signal, so that a test can end the
// program after each write of its start. SLEUTH_SIGNAL_AT_WRITE holds
// "N SIGNAL".
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

struct Plan {
  int writesLeft = 0;
  int signal = 0;
};

Plan ReadPlan() {
  Plan plan;
  const char* text = std::getenv("SLEUTH_SIGNAL_AT_WRITE");
  if (text == nullptr || std::sscanf(text, "%d %d", &plan.writesLeft, &plan.signal) != 2) {
    return {};
  }
  return plan;
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t write(int descriptor, const void* data, size_t length) {
  static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
  static Plan plan = ReadPlan();
  const ssize_t written = real(descriptor, data, length);
  if (descriptor == STDOUT_FILENO && written > 0 && plan.writesLeft > 0 &&
      isatty(descriptor) != 0 && --plan.writesLeft == 0) {
    kill(getpid(), plan.signal);
  }
  return written;
}
