/*
 * Forwards waits and clock readings to the machine that is current at the call.
 */
#include "pc/clock.h"

namespace pc {

void Pause(unsigned milliseconds) {
  Machine& machine = Machine::Current();
  machine.Refresh();
  machine.Sleep(Milliseconds(milliseconds));
}

Milliseconds Now() {
  return Machine::Current().Now();
}

}  // namespace pc
