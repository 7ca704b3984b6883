// The end-to-end tests' own folders and programs go when a test ends, an
// ASSERT that fails on the way included: no folder is left under the
// temporary folder, and no program a pane ran outlives it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/temporary_folder.h"
#include "tmux_pane.h"

namespace sleuth::e2e {
namespace {

namespace fs = std::filesystem;

// The folder made in the case below; static, as a fatal failure's
// statement may use no local.
std::string made;

// Each owner of a folder, made, written into, then left by an ASSERT that
// fails.
const std::vector<std::pair<const char*, std::function<void()>>> kOwners = {
    {"a folder of the test's own",
     [] {
       const support::TemporaryFolder own("sleuth-e2e");
       made = own.Path();
       fs::create_directories(made + "/state/sleuth");
       std::ofstream(made + "/state/sleuth/history.sqlite3") << "kept";
       fs::permissions(made + "/state", fs::perms::owner_read | fs::perms::owner_exec);
       ASSERT_TRUE(false) << "a failure";
     }},
    {"a pane's",
     [] {
       const TmuxPane shell("xterm-256color", 80, 25);
       made = shell.Folder();
       shell.RunProgram("/bin/true");
       ASSERT_TRUE(shell.WaitForExitStatus().has_value());
       ASSERT_TRUE(false) << "a failure";
     }},
};

TEST(TestFolders, AFailedAssertionLeavesNoFolderBehind) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is missing";
  for (const auto& [what, owner] : kOwners) {
    SCOPED_TRACE(what);
    made.clear();
    static const std::function<void()>* running = nullptr;
    running = &owner;
    EXPECT_FATAL_FAILURE((*running)(), "a failure");
    ASSERT_FALSE(made.empty());
    EXPECT_FALSE(fs::exists(made)) << made;
  }
}

// A program that ignores the hangup of its pane's closing is ended with the
// pane, and its folder goes after it: nothing of the test runs on.
TEST(TestFolders, AProgramThatOutlivesItsPaneEndsWithIt) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is missing";
  std::string folder;
  std::string program;
  {
    const TmuxPane pane("xterm-256color", 80, 25);
    folder = pane.Folder();
    const std::string stays = folder + "/stays";
    std::ofstream(stays) << "#!/bin/sh\ntrap '' HUP\nexec tail -f /dev/null\n";
    chmod(stays.c_str(), 0755);
    pane.RunProgram(stays);
    const std::optional<int> pid = pane.ProgramPid();
    ASSERT_TRUE(pid.has_value());
    program = "/proc/" + std::to_string(*pid);
    // Running as tail, the hangup ignored.
    ASSERT_TRUE(TmuxPane::WaitUntil([&] {
      std::ifstream name(program + "/comm");
      std::string comm;
      name >> comm;
      return comm == "tail";
    }));
  }
  std::error_code error;
  const fs::path place = fs::read_symlink(program + "/cwd", error);
  EXPECT_TRUE(error || place.string().rfind(folder, 0) != 0)
      << program << " still runs in " << place;
  EXPECT_FALSE(fs::exists(folder)) << folder;
}

}  // namespace
}  // namespace sleuth::e2e
