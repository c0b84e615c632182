// The ways a program ends before its body returns. Each one leaves the body from anywhere by
// unwinding to RunProgram (exit_chain.h), which runs the exit chain, so a test sees the end
// without its process ending. The services that end the program (the console's Ctrl-Break
// check among them) need only this, not the exit chain.
#pragma once

namespace pc {

// Thrown by Halt, RunTimeError and EndBySignal; only RunProgram catches it.
struct ProgramEnd {
  int ExitCode;
  bool RunTimeError;
  int Signal;
};

// A normal end with the given exit code.
[[noreturn]] inline void Halt(int exitCode = 0) {
  throw ProgramEnd{exitCode, false, 0};
}
// A fatal run-time error with its error number.
[[noreturn]] inline void RunTimeError(int code) {
  throw ProgramEnd{code, true, 0};
}
// An end asked for by a signal (terminal machine): the chain runs as for a normal end.
[[noreturn]] inline void EndBySignal(int signal) {
  throw ProgramEnd{0, false, signal};
}

}  // namespace pc
