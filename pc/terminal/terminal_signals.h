// Signals while the terminal machine owns the terminal.
//
// A request to end (SIGTERM, SIGHUP, SIGINT, SIGQUIT from another process; keys send no
// signals in raw mode) only leaves a note here: the machine sees it where it waits and
// ends the program through its exit chain, so that the terminal is restored by ordinary
// code. A continue after a stop (SIGCONT) leaves a note as well, on which the machine
// takes the terminal back from the shell that had it meanwhile. A request to stop (SIGTSTP)
// and a change of the terminal's size (SIGWINCH) leave notes too: the machine hands the
// terminal back before it stops, and follows the new size. A crash (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) cannot run ordinary code: its handler writes a restore text
// prepared at start, puts back the terminal modes saved at start and dies of the same
// signal, with only async-signal-safe calls.
#pragma once

#include <termios.h>

#include <csignal>
#include <string_view>

namespace pc::terminal {

// Set by every note below, so that the key-waiting test, asked thousands of times a
// second, looks at one flag instead of each note.
extern volatile std::sig_atomic_t signalNoted;
inline bool SignalNoted() {
  return signalNoted != 0;
}
// Before the notes are taken, so that one arriving meanwhile is seen the next time.
void ClearSignalNoted();

void CatchEndSignals();
// The end signal that arrived, once; 0 when none did.
int TakeEndSignal();
// Whether the process has been continued after a stop since the last call (SIGCONT; the
// shell that stopped it may have put the terminal in its own modes and written on it).
bool TakeContinued();
// Whether a stop has been asked for (SIGTSTP) since the last call.
bool TakeStopRequest();
// Stops the process as SIGTSTP would have; returns once it is continued.
void StopAsAsked();
// Whether the terminal's size has changed since the last call (SIGWINCH).
bool TakeResized();

// Prepares the crash path: what to write to fd and which modes to put back; called again,
// also with the handlers in, it replaces them.
void PrepareCrashRestore(int fd, std::string_view restoreText, const termios& savedModes);
void CatchCrashSignals();
// Writes the restore text and puts the modes back (async-signal-safe).
void RestoreAfterCrash();

// Back to the default dispositions, before the terminal is handed back.
void ReleaseSignals();

}  // namespace pc::terminal
