/*
 * Replaces the program's non-throwing new and new[], which share one counter, so that a single
 * chosen call returns null.
 */
#include "tests/widgets/nothrow_fault.h"

#include <cstddef>
#include <new>

namespace {

int g_failAt = 0;
int g_count = 0;

bool shouldFail() {
  ++g_count;
  // With g_failAt 3, calls 1 and 2 succeed, call 3 fails and call 4 succeeds again, as the count
  // has moved past it.
  return g_failAt != 0 && g_count == g_failAt;
}

}  // namespace

namespace gadgettest {

void failNothrowAllocation(int n) {
  g_failAt = n;
  g_count = 0;
}

int nothrowAllocations() { return g_count; }

}  // namespace gadgettest

// The memory still comes from the throwing forms, so every delete matches.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (shouldFail()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (shouldFail()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
