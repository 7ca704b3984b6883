// Giving the terminal back, from anywhere: from the program's own course,
// from the handler of a signal that ends it, and for a stop. Everything the
// handlers use is prepared while the program is calm; what is marked
// async-signal-safe may be called from a handler.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

namespace sleuth::terminal {

// Notes the terminal's modes as the program finds them, to give back later.
void SaveShellModes();
// Notes the modes the program drives the terminal with, once it has set them.
void SaveProgramModes();
// Each time the program takes the terminal over again: the modes found are
// the ones to give back, unless they are still the program's own (nobody
// took the terminal meanwhile). True where they were saved.
bool SaveModesFoundUnlessOwn();

// The bytes that give the terminal back: attributes, colours, cursor and
// keypad to the terminal's own, and the cursor to column 1 of each row.
// Prepared before the first byte goes out.
void PrepareGiveBack(const std::string& reset, const std::vector<std::string>& rowMoves);
// From now until NoteAlternateLeft, giving back leaves the alternate screen
// with `leave`, which undoes what else entering it changed (such as a pushed
// window title).
void NoteAlternateEntered(const std::string& leave);
void NoteAlternateLeft();
// The program holds the terminal from now until it gives it back.
void NoteHeld();
bool Held();
// Where the cursor goes on the way out (0-based), and whether a line feed
// then makes room for the shell's prompt below the bottom row. Until the
// first picture the cursor stays where it is.
void NoteLeaveRow(int row, bool scroll);

// Writes all the bytes to standard output. Async-signal-safe.
void WriteOut(const char* data, std::size_t length);
// Writes what it can of the bytes while the terminal takes them, and gives
// up once it has taken nothing for a moment: a reader that stalls cannot
// hold the program. Async-signal-safe.
void WriteOutUnlessStalled(const char* data, std::size_t length);

// Only the terminal's foreground process group may change its modes; a
// program in the background that tries is stopped by SIGTTOU. A terminal
// that is not the program's controlling one has no foreground group and
// stops nobody: the program may always change it. Async-signal-safe.
bool InForeground();

// The terminal is the program's controlling one: while the program is
// stopped its shell has it and reads what is typed. Another terminal keeps
// what is typed meanwhile in its buffer.
bool ControllingTerminal();

// SIGTTOU blocked for a scope: changing the modes never stops the program,
// even where the shell has just taken the terminal. Async-signal-safe.
class SigttouBlocked {
 public:
  SigttouBlocked();
  SigttouBlocked(const SigttouBlocked&) = delete;
  SigttouBlocked& operator=(const SigttouBlocked&) = delete;
  ~SigttouBlocked();

 private:
  sigset_t saved_{};
};

// Gives the terminal back as it was found, where the program holds it: in
// the foreground everything, in the background (where its shell has it)
// the attributes, colours, cursor and keypad only. Async-signal-safe.
void GiveBackTerminal();

// Short of memory the program cannot go on: it gives the terminal back,
// says so and ends with status 1, with no exception, which may itself need
// memory.
[[noreturn]] void EndForWantOfMemory();

// Installed before ncurses starts, so that it installs none of its own:
// every signal whose default action ends the process gives the terminal
// back and ends the program as the signal does; SIGTSTP, SIGTTIN and
// SIGTTOU ask for a stop; SIGCONT and SIGWINCH are noted.
void InstallSignalHandlers();

// Whether a stop may be made: the stop signals were not ignored when the
// program started and the process group is not orphaned.
bool CanStop();
// Stops the whole process group with `signal`, as a terminal's own Ctrl+Z
// does; returns once the group is continued, with the stops asked and the
// continues noted until then taken.
void StopGroup(int signal);
// The stop signal that came, to be taken where it is safe to stop; 0 when
// none came since it was last taken.
int TakeStopAsked();
// A continue came since it was last taken, from whoever sent it.
bool TakeContinued();
// A resize came since it was last taken.
bool TakeResized();

// The pipe that wakes the key wait after a resize or a stop asked: its end
// to poll (-1 where it could not be made), and the reading of what woke it.
void OpenWakePipe();
int WakeDescriptor();
void DrainWakePipe();
// Wakes the key wait from another thread, to draw what that thread made.
void WakeKeyWait();

}  // namespace sleuth::terminal
