// The exit chain and the end of the program.
//
// There is one current exit hook. A service installs its own and keeps the one it replaced;
// at the end of the program the current hook runs, and each hook makes the one it saved
// current again before it returns, until none is left. Hooks can read the exit code and
// whether the end is a fatal run-time error. After the chain, a run-time error writes the
// run-time's own line "Runtime error N." at the console cursor.
//
// The program body runs inside RunProgram; Halt and RunTimeError (program_end.h) leave it
// from anywhere by unwinding to RunProgram, so a test sees the end without its process
// ending.
#pragma once

#include <functional>

#include "pc/machine.h"
#include "pc/program_end.h"

namespace pc {

ExitHook CurrentExitHook();
void SetExitHook(ExitHook hook);

int ExitCode();
bool EndedByRunTimeError();

struct ProgramOutcome {
  int ExitCode = 0;
  bool RunTimeError = false;
  int Signal = 0;  // non-zero when a signal ended the program
};

// Runs the program body, then the exit chain, and tells how the program ended.
ProgramOutcome RunProgram(const std::function<void()>& body);

}  // namespace pc
