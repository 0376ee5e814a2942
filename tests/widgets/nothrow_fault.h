// Makes one allocation through the non-throwing operator new fail, so tests
// can walk every allocation of an operation that uses it.
#pragma once

namespace gadgettest {

// The n-th non-throwing allocation from now on fails (0: none fails).
void failNothrowAllocation(int n);
// Non-throwing allocations since the last failNothrowAllocation.
int nothrowAllocations();

}  // namespace gadgettest
