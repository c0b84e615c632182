// The DOS program start (load and execute) on the host.
#pragma once

#include <string_view>

#include "host/host_path.h"

namespace host {

// The longest command tail that DOS hands to a program.
inline constexpr std::size_t kCommandTailLimit = 126;

// Starts the program at hostPath with the command tail and waits until it has ended.
// Returns the DOS error code of the start: 0 when the program ran (whatever its own exit
// status or the signal that ended it), 2, 3, 5, 8 or 11 when it could not be started.
//
// As DOS would, the tail is cut to its first 126 characters; the program receives its words
// (separated by spaces and control characters, as a DOS program's run-time splits them),
// each one argument, after its own path. No shell and no search along PATH take part, so
// nothing in the tail can change what runs. The program inherits the environment and the
// terminal, with every signal at its default action; while it runs the caller ignores the
// interrupt and quit signals, as system() does, so that a Ctrl-C reaches only the program.
int StartProgram(const HostPath& hostPath, std::string_view commandTail);

}  // namespace host
