#include <unistd.h>

#include <cstdio>

#include "terminal/terminal.h"

int main() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("sleuth: needs an interactive terminal\n", stderr);
    return 1;
  }
  return sleuth::PlayOnTerminal();
}
