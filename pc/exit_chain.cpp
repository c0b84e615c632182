#include "pc/exit_chain.h"

#include <string>

#include "pc/console.h"

namespace pc {

namespace {
ExitChainState& ExitChain() {
  return Machine::Current().Exit;
}
}  // namespace

ExitHook CurrentExitHook() {
  return ExitChain().Hook;
}
void SetExitHook(ExitHook hook) {
  ExitChain().Hook = hook;
}

int ExitCode() {
  return ExitChain().ExitCode;
}
bool EndedByRunTimeError() {
  return ExitChain().RunTimeError;
}

ProgramOutcome RunProgram(const std::function<void()>& body) {
  ProgramEnd end{0, false, 0};
  try {
    body();
  } catch (const ProgramEnd& e) {
    end = e;
  }
  ExitChainState& e = ExitChain();
  e.ExitCode = end.ExitCode;
  e.RunTimeError = end.RunTimeError;
  e.Signal = end.Signal;
  e.Ending = true;
  Machine::Current().ExitChainStarts();
  // Each hook runs once: it is taken off the chain before it runs and puts back the one it
  // replaced. A hook that ends the program again only changes how it ends.
  while (e.Hook != nullptr) {
    ExitHook hook = e.Hook;
    e.Hook = nullptr;
    try {
      hook();
    } catch (const ProgramEnd& again) {
      e.ExitCode = again.ExitCode;
      e.RunTimeError = again.RunTimeError;
      if (again.Signal != 0) e.Signal = again.Signal;
    }
  }
  if (e.RunTimeError) {
    WriteLine("Runtime error " + std::to_string(e.ExitCode) + ".");
  }
  Machine::Current().Refresh();
  return ProgramOutcome{e.ExitCode, e.RunTimeError, e.Signal};
}

}  // namespace pc
