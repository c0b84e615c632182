// The host clock's wait, which a test swaps so that a program's sequence runs without
// waiting.
#include "host/host_clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<long long> waits;

void RecordWait(std::chrono::milliseconds duration) {
  waits.push_back(duration.count());
}

TEST(HostClock, ATestsWaitStandsInForTheRealOneUntilItIsGivenBack) {
  waits.clear();
  const host::WaitCall real = host::SetWaitCall(RecordWait);
  ASSERT_NE(real, nullptr);
  host::HostSleep(std::chrono::milliseconds(5000));
  host::HostSleep(std::chrono::milliseconds(0));
  EXPECT_EQ(waits, (std::vector<long long>{5000, 0}));
  EXPECT_EQ(host::SetWaitCall(nullptr), &RecordWait);
  // nullptr put the real wait back.
  EXPECT_EQ(host::SetWaitCall(real), real);
  host::HostSleep(std::chrono::milliseconds(0));
  EXPECT_EQ(waits.size(), 2u);
}

}  // namespace
