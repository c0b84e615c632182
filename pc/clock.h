// Time: the run-time's pause and the machine's clock.
#pragma once

#include "pc/machine.h"

namespace pc {

// Waits the given number of milliseconds; the screen is brought up to date first.
void Pause(unsigned milliseconds);
Milliseconds Now();

}  // namespace pc
