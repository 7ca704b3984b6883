#include "terminal_codec/job_control.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sleuth {
namespace {

// How a child process places itself before it asks; with `script` it then
// forks a grandchild that asks instead, as a program under a script that
// shares its group.
struct Arrangement {
  const char* name;
  bool ownSession;
  bool script;
  bool canStop;
};

// Exit status 1 for yes, 0 for no.
int StatusOfChild(pid_t child) {
  int waitStatus = 0;
  if (waitpid(child, &waitStatus, 0) != child || !WIFEXITED(waitStatus)) return -1;
  return WEXITSTATUS(waitStatus);
}

int AskInChild(const Arrangement& arrangement) {
  const pid_t child = fork();
  if (child != 0) return StatusOfChild(child);
  if (arrangement.ownSession) {
    setsid();
  } else {
    setpgid(0, 0);
  }
  if (arrangement.script) {
    const pid_t program = fork();
    if (program != 0) _exit(StatusOfChild(program));
  }
  _exit(GroupCanStop() ? 1 : 0);
}

TEST(JobControl, AStopCanReachOnlyAGroupThatIsNotOrphaned) {
  for (const Arrangement& arrangement : {
           Arrangement{"a group of its own under a parent of the session", false, false, true},
           Arrangement{"under a script of its group whose parent is of the session", false, true,
                       true},
           Arrangement{"the leader of its own session", true, false, false},
           Arrangement{"under a script that leads the session", true, true, false},
       }) {
    SCOPED_TRACE(arrangement.name);
    EXPECT_EQ(AskInChild(arrangement), arrangement.canStop ? 1 : 0);
  }
}

TEST(JobControl, TheParentOfAProcessIsReadFromProc) {
  EXPECT_EQ(ParentOf(getpid()), getppid());
  const pid_t child = fork();
  if (child == 0) _exit(0);
  // Until it is waited for, the child stays in /proc as a zombie.
  EXPECT_EQ(ParentOf(child), getpid());
  EXPECT_EQ(StatusOfChild(child), 0);
  EXPECT_EQ(ParentOf(child), 0);
}

}  // namespace
}  // namespace sleuth
