// What the program may do as a job of a shell with job control: whether a
// stop would reach anyone who could continue it.
#pragma once

#include <sys/types.h>

namespace sleuth {

// The parent of a process, from /proc; 0 where it cannot be read.
pid_t ParentOf(pid_t process);

// The kernel drops a stop sent to an orphaned process group, one none of
// whose members has a parent in the same session but another group: there
// nobody could continue it, and a program that gave its terminal back for
// the stop would keep running without it. This looks at the calling process
// and the processes above it in its group (a script that runs it); a group
// whose only such parent is elsewhere counts as orphaned, which is the safe
// side: the program then keeps the terminal.
bool GroupCanStop();

}  // namespace sleuth
