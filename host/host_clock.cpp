#include "host/host_clock.h"

#include <time.h>

#include <cerrno>

namespace host {

namespace {

void RealWait(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // An absolute deadline, so that an interrupted sleep resumes without drifting.
  long long nanos = now.tv_nsec + (duration.count() % 1000) * 1000000LL;
  timespec deadline{};
  // Carries whole seconds out of nanos, as tv_nsec must stay below 1000000000: 900000000 plus 1250
  // ms gives 1150000000, so two seconds are added and 150000000 remains.
  deadline.tv_sec = now.tv_sec + static_cast<time_t>(duration.count() / 1000 + nanos / 1000000000);
  deadline.tv_nsec = static_cast<long>(nanos % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

// The wait in use: the host's own, or a test's that counts the time instead of sleeping it.
WaitCall waitCall = RealWait;

}  // namespace

void HostSleep(std::chrono::milliseconds duration) {
  waitCall(duration);
}

WaitCall SetWaitCall(WaitCall call) {
  WaitCall replaced = waitCall;
  waitCall = call != nullptr ? call : RealWait;
  return replaced;
}

}  // namespace host
