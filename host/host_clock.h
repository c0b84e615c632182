// Real waits, for a program that runs without a machine stand-in (the launcher).
#pragma once

#include <chrono>

namespace host {

// Sleeps for the whole duration, a caught signal notwithstanding.
void HostSleep(std::chrono::milliseconds duration);

}  // namespace host
