// Counts the C++ heap allocations of the test program while counting is on.
#pragma once

namespace launcher_test {

void StartCountingAllocations();
// Stops counting and tells how many allocations were made since the start.
long StopCountingAllocations();

}  // namespace launcher_test
