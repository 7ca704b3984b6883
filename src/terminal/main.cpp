#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "terminal/command_line.h"
#include "terminal/terminal.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (const std::optional<sleuth::CommandLineAnswer> answer =
          sleuth::AnswerCommandLine(arguments)) {
    std::fputs(answer->out.c_str(), stdout);
    std::fputs(answer->err.c_str(), stderr);
    return answer->status;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("sleuth: needs an interactive terminal\n", stderr);
    return 1;
  }
  return sleuth::PlayOnTerminal();
}
