/*
 * Backs each critical section with a heap-allocated recursive mutex, created once and reset to
 * null on deletion; without one, entering and leaving do nothing.
 */
#include "compat/critical_section.h"

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
  if (cs && !cs->mutex) cs->mutex = new std::recursive_mutex;
}

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
  if (!cs) return;
  delete cs->mutex;
  cs->mutex = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* cs) {
  if (cs && cs->mutex) cs->mutex->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* cs) {
  if (cs && cs->mutex) cs->mutex->unlock();
}
