#include "terminal_codec/job_control.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace sleuth {
namespace {

// How far up from the program a process of its group may be that waits for it.
constexpr int kDeepestGroup = 16;

}  // namespace

pid_t ParentOf(pid_t process) {
  if (process == getpid()) return getppid();
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(stat, line);
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  const std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  std::istringstream fields(line.substr(nameEnd + 1));
  std::string state;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

bool GroupCanStop() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  pid_t parent = getppid();
  for (int depth = 0; depth < kDeepestGroup && parent > 1; ++depth) {
    if (getsid(parent) != session) return false;
    if (getpgid(parent) != group) return true;
    parent = ParentOf(parent);
  }
  return false;
}

}  // namespace sleuth
