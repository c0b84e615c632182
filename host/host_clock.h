// Real waits, for a program that runs without a machine stand-in (the launcher).
#pragma once

#include <chrono>

namespace host {

// Sleeps for the whole duration, a caught signal notwithstanding.
void HostSleep(std::chrono::milliseconds duration);

// The wait behind HostSleep, to be swapped by a test that runs a program's sequence without
// waiting (or records the waits). Returns the call it replaces; nullptr puts the real wait
// back.
using WaitCall = void (*)(std::chrono::milliseconds duration);
WaitCall SetWaitCall(WaitCall call);

}  // namespace host
