// Signals while the terminal machine owns the terminal.
//
// A request to end (SIGTERM, SIGHUP, SIGINT, SIGQUIT from another process; keys send no
// signals in raw mode) only leaves a note here: the machine sees it where it waits and
// ends the program through its exit chain, so that the terminal is restored by ordinary
// code. A continue after a stop (SIGCONT) leaves a note as well, on which the machine
// takes the terminal back from the shell that had it meanwhile. A crash (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) cannot run ordinary code: its handler writes a restore text
// prepared at start, puts back the terminal modes saved at start and dies of the same
// signal, with only async-signal-safe calls.
#pragma once

#include <termios.h>

#include <string_view>

namespace pc::terminal {

void CatchEndSignals();
// The end signal that arrived, once; 0 when none did.
int TakeEndSignal();
// Whether the process has been continued after a stop since the last call (SIGCONT; the
// shell that stopped it may have put the terminal in its own modes and written on it).
bool TakeContinued();

// Prepares the crash path: what to write to fd and which modes to put back.
void PrepareCrashRestore(int fd, std::string_view restoreText, const termios& savedModes);
void CatchCrashSignals();
// Writes the restore text and puts the modes back (async-signal-safe).
void RestoreAfterCrash();

// Back to the default dispositions, before the terminal is handed back.
void ReleaseSignals();

}  // namespace pc::terminal
