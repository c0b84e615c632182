#include "pc/exit_chain.h"

#include <string>

#include "pc/console.h"

namespace pc {

namespace {
ExitChainState& ExitChain() {
  return Machine::Current().exit;
}
}  // namespace

ExitHook CurrentExitHook() {
  return ExitChain().hook;
}
void SetExitHook(ExitHook hook) {
  ExitChain().hook = hook;
}

int ExitCode() {
  return ExitChain().exitCode;
}
bool EndedByRunTimeError() {
  return ExitChain().runTimeError;
}

ProgramOutcome RunProgram(const std::function<void()>& body) {
  ProgramEnd end{0, false, 0};
  try {
    body();
  } catch (const ProgramEnd& e) {
    end = e;
  }
  ExitChainState& e = ExitChain();
  e.exitCode = end.exitCode;
  e.runTimeError = end.runTimeError;
  e.signal = end.signal;
  e.ending = true;
  Machine::Current().ExitChainStarts();
  // Each hook runs once: it is taken off the chain before it runs and puts back the one it
  // replaced. A hook that ends the program again only changes how it ends.
  while (e.hook != nullptr) {
    ExitHook hook = e.hook;
    e.hook = nullptr;
    try {
      hook();
    } catch (const ProgramEnd& again) {
      e.exitCode = again.exitCode;
      e.runTimeError = again.runTimeError;
      if (again.signal != 0) e.signal = again.signal;
    }
  }
  if (e.runTimeError) {
    WriteLine("Runtime error " + std::to_string(e.exitCode) + ".");
  }
  Machine::Current().Refresh();
  return ProgramOutcome{e.exitCode, e.runTimeError, e.signal};
}

}  // namespace pc
