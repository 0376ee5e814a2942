/*
 * Implements events, threads, message queues and power notifications as one object type whose kind
 * decides which fields count. Changes that can make a handle ready are made under g_lock and
 * followed by a notify on g_changed; waiters sleep on that condition and test their handles again
 * on each wake-up. A power change travels from broadcastPowerChange through the registered
 * notifications into their queues, which become ready and let ReadMsgQueue take the record.
 */
#include "compat/kernel_objects.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct CompatKernelObject {
  enum class Kind { Event, Thread, Queue, Notification };
  explicit CompatKernelObject(Kind k) : kind(k) {}
  Kind kind;
  bool manualReset = false;
  bool signalled = false;  // events; threads when ended
  std::thread thread;
  std::deque<std::vector<uint8_t>> messages;
  DWORD maxMessage = 0;
  CompatKernelObject* queue = nullptr;  // notifications: the queue they feed
  DWORD mask = 0;
};

namespace compat {
namespace {

// One lock and one condition for every object: waits are rare and short.
std::mutex g_lock;
std::condition_variable g_changed;
// Guarded by g_lock. RequestPowerNotifications adds entries, and StopPowerNotifications removes
// them before deleting the object.
std::vector<HANDLE> g_notifications;

// Call with g_lock held. A queue is ready while it has messages; the other kinds use their flag,
// which nothing sets for a notification, so a wait on one runs until its timeout.
bool isReady(HANDLE h) {
  switch (h->kind) {
    case CompatKernelObject::Kind::Queue:
      return !h->messages.empty();
    default:
      return h->signalled;
  }
}

// A successful wait resets an auto-reset event, so one SetEvent lets one waiter through.
// Manual-reset events, ended threads and queues stay ready.
void consume(HANDLE h) {
  if (h->kind == CompatKernelObject::Kind::Event && !h->manualReset) h->signalled = false;
}

}  // namespace

void broadcastPowerChange(bool on) {
  std::lock_guard<std::mutex> guard(g_lock);
  for (HANDLE n : g_notifications) {
    // Skips registrations that did not ask for transitions and those whose queue was closed.
    if (!(n->mask & PBT_TRANSITION) || !n->queue) continue;
    POWER_BROADCAST record{};
    record.Message = PBT_TRANSITION;
    record.Flags = on ? POWER_STATE_ON : POWER_STATE_SUSPEND;
    record.Length = 0;
    std::vector<uint8_t> bytes(sizeof(record));
    std::memcpy(bytes.data(), &record, sizeof(record));
    n->queue->messages.push_back(std::move(bytes));
  }
  g_changed.notify_all();
}

}  // namespace compat

using compat::g_changed;
using compat::g_lock;

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR) {
  auto* h = new CompatKernelObject(CompatKernelObject::Kind::Event);
  h->manualReset = manualReset != FALSE;
  h->signalled = initialState != FALSE;
  return h;
}

BOOL SetEvent(HANDLE event) {
  if (!event || event->kind != CompatKernelObject::Kind::Event) return FALSE;
  std::lock_guard<std::mutex> guard(g_lock);
  event->signalled = true;
  g_changed.notify_all();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  if (!event || event->kind != CompatKernelObject::Kind::Event) return FALSE;
  std::lock_guard<std::mutex> guard(g_lock);
  event->signalled = false;
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  if (!handle) return FALSE;
  if (handle->kind == CompatKernelObject::Kind::Thread && handle->thread.joinable()) {
    // The thread reports its end through this object, so the object must
    // outlive it: closing the handle of a running thread waits for its end.
    handle->thread.join();
  }
  if (handle->kind == CompatKernelObject::Kind::Queue) return CloseMsgQueue(handle);
  delete handle;
  return TRUE;
}

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, void* param, DWORD,
                    DWORD* threadId) {
  if (!start) return nullptr;
  auto* h = new CompatKernelObject(CompatKernelObject::Kind::Thread);
  h->thread = std::thread([h, start, param] {
    // Runs without g_lock, so the routine may itself call functions here that take it; the mutex
    // is not recursive. Its return value is dropped.
    start(param);
    std::lock_guard<std::mutex> guard(g_lock);
    h->signalled = true;
    g_changed.notify_all();
  });
  if (threadId) *threadId = 0;
  return h;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs) {
  if (count == 0 || !handles) return WAIT_FAILED;
  for (DWORD i = 0; i < count; ++i) {
    if (!handles[i]) return WAIT_FAILED;
  }
  std::unique_lock<std::mutex> guard(g_lock);
  DWORD result = WAIT_TIMEOUT;
  // Runs under g_lock on every wake-up. When one handle is enough, the lowest ready index wins:
  // with handles 1 and 2 both ready, result is WAIT_OBJECT_0 + 1. Nothing is consumed here, so a
  // partly met wait for all leaves its events set.
  auto ready = [&] {
    if (waitAll) {
      for (DWORD i = 0; i < count; ++i) {
        if (!compat::isReady(handles[i])) return false;
      }
      result = WAIT_OBJECT_0;
      return true;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (compat::isReady(handles[i])) {
        result = WAIT_OBJECT_0 + i;
        return true;
      }
    }
    return false;
  };
  if (timeoutMs == INFINITE) {
    g_changed.wait(guard, ready);
  } else if (!g_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready)) {
    return WAIT_TIMEOUT;
  }
  // The lock has been held since the test succeeded, so no other waiter can take an event in
  // between.
  if (waitAll) {
    for (DWORD i = 0; i < count; ++i) compat::consume(handles[i]);
  } else {
    compat::consume(handles[result - WAIT_OBJECT_0]);
  }
  // A thread that ended is joined by the first wait that sees it.
  for (DWORD i = 0; i < count; ++i) {
    HANDLE h = handles[i];
    if (h->kind == CompatKernelObject::Kind::Thread && h->signalled && h->thread.joinable()) {
      // The join runs unlocked so that other callers are not held up while the thread finishes.
      guard.unlock();
      h->thread.join();
      guard.lock();
    }
  }
  return result;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
  return WaitForMultipleObjects(1, &handle, FALSE, timeoutMs);
}

HANDLE CreateMsgQueue(LPCWSTR, const MSGQUEUEOPTIONS* options) {
  if (!options || options->dwSize != sizeof(MSGQUEUEOPTIONS)) return nullptr;
  auto* h = new CompatKernelObject(CompatKernelObject::Kind::Queue);
  h->maxMessage = options->cbMaxMessage;
  return h;
}

BOOL ReadMsgQueue(HANDLE queue, void* buffer, DWORD bufferSize, DWORD* bytesRead, DWORD timeoutMs,
                  DWORD* flags) {
  if (!queue || queue->kind != CompatKernelObject::Kind::Queue || !buffer) return FALSE;
  if (WaitForSingleObject(queue, timeoutMs) != WAIT_OBJECT_0) return FALSE;
  std::lock_guard<std::mutex> guard(g_lock);
  // The lock was free between the wait and this point, so another reader may have taken the
  // message; the call then fails even if time remains.
  if (queue->messages.empty()) return FALSE;
  std::vector<uint8_t> m = std::move(queue->messages.front());
  queue->messages.pop_front();
  // A message longer than the buffer is cut, and its tail is lost because the message has already
  // left the queue.
  const DWORD n = std::min<DWORD>(bufferSize, static_cast<DWORD>(m.size()));
  std::memcpy(buffer, m.data(), n);
  if (bytesRead) *bytesRead = n;
  if (flags) *flags = 0;
  return TRUE;
}

BOOL CloseMsgQueue(HANDLE queue) {
  if (!queue || queue->kind != CompatKernelObject::Kind::Queue) return FALSE;
  std::lock_guard<std::mutex> guard(g_lock);
  for (HANDLE n : compat::g_notifications) {
    // A registration can outlive its queue; clearing the pointer keeps broadcastPowerChange from
    // writing to the deleted object.
    if (n->queue == queue) n->queue = nullptr;
  }
  delete queue;
  return TRUE;
}

HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags) {
  if (!queue || queue->kind != CompatKernelObject::Kind::Queue) return nullptr;
  auto* h = new CompatKernelObject(CompatKernelObject::Kind::Notification);
  h->queue = queue;
  h->mask = flags;
  std::lock_guard<std::mutex> guard(g_lock);
  compat::g_notifications.push_back(h);
  return h;
}

BOOL StopPowerNotifications(HANDLE notifications) {
  if (!notifications || notifications->kind != CompatKernelObject::Kind::Notification) return FALSE;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto& list = compat::g_notifications;
    list.erase(std::remove(list.begin(), list.end(), notifications), list.end());
  }
  delete notifications;
  return TRUE;
}
