/*
 * Runs localedef as a child process to build a German UTF-8 locale, and switches the test process
 * to it for as long as an object lives. TheCommaLocale builds on its first call and gives later
 * callers the same result, a failure included. InCommaLocale starts from that result and, where
 * the build failed, leaves locale and environment as they were.
 */
#include "support/comma_locale.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "support/temporary_folder.h"

extern char** environ;  // NOLINT: the environment handed to localedef

namespace sleuth::support {
namespace {

constexpr const char* kName = "de_DE.UTF-8";

// Runs localedef quietly; true when it made the locale.
bool MakeLocale(const std::string& target) {
  std::vector<std::string> arguments = {"localedef", "-i", "de_DE", "-f", "UTF-8", target};
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, which must stay unchanged until the
  // spawn.
  std::transform(arguments.begin(), arguments.end(), std::back_inserter(argv),
                 [](std::string& argument) { return argument.data(); });
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "localedef", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  // A signal can interrupt the wait, so EINTR waits again; any other error counts as no locale.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // localedef warns with status 1 and still makes the locale.
  return WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

}  // namespace

const CommaLocale& TheCommaLocale() {
  static const std::unique_ptr<TemporaryFolder> folder =
      std::make_unique<TemporaryFolder>("sleuth-locale");
  static const CommaLocale made = [] {
    CommaLocale locale{folder->Path(), kName, ""};
    if (!MakeLocale(locale.folder + "/" + kName)) {
      locale.missing = "localedef could not make de_DE.UTF-8 (the locales package's sources)";
    }
    return locale;
  }();
  return made;
}

InCommaLocale::InCommaLocale() {
  const CommaLocale& locale = TheCommaLocale();
  if (!locale.missing.empty()) return;
  // Copied at once, since a later setlocale may overwrite the string it returned.
  before_ = std::setlocale(LC_ALL, nullptr);
  // Set before setlocale, which looks in LOCPATH for the locale's files.
  setenv("LOCPATH", locale.folder.c_str(), 1);
  active_ = std::setlocale(LC_ALL, locale.name.c_str()) != nullptr &&
            std::strcmp(std::localeconv()->decimal_point, ",") == 0;
}

InCommaLocale::~InCommaLocale() {
  // Empty means the constructor returned early and changed nothing.
  if (before_.empty()) return;
  std::setlocale(LC_ALL, before_.c_str());
  unsetenv("LOCPATH");
}

}  // namespace sleuth::support
