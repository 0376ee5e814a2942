// Kernel objects for the power-notification worker: events, threads, waits,
// point-to-point message queues and power notifications.
#pragma once

#include "compat/win32_types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL CloseHandle(HANDLE handle);

using LPTHREAD_START_ROUTINE = DWORD (*)(void* param);
HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start, void* param,
                    DWORD flags, DWORD* threadId);

// A thread handle is signalled when the thread has ended, an event when set,
// a message queue while it holds a message.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);

struct MSGQUEUEOPTIONS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMaxMessages;
  DWORD cbMaxMessage;
  BOOL bReadAccess;
};

HANDLE CreateMsgQueue(LPCWSTR name, const MSGQUEUEOPTIONS* options);
BOOL ReadMsgQueue(HANDLE queue, void* buffer, DWORD bufferSize, DWORD* bytesRead, DWORD timeoutMs,
                  DWORD* flags);
BOOL CloseMsgQueue(HANDLE queue);

// A power broadcast record as the queue delivers it.
struct POWER_BROADCAST {
  DWORD Message;
  DWORD Flags;
  DWORD Length;
  WCHAR SystemPowerState[1];
};
constexpr DWORD PBT_TRANSITION = 0x00000001;
constexpr DWORD POWER_STATE_ON = 0x00010000;
constexpr DWORD POWER_STATE_SUSPEND = 0x00200000;
constexpr DWORD POWER_NOTIFY_ALL = 0xFFFFFFFF;

// Registers a queue for power notifications; returns a handle for
// StopPowerNotifications, or null.
HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags);
BOOL StopPowerNotifications(HANDLE notifications);

namespace compat {
// Delivers a power change to every registered queue (from the input script,
// or from the desktop's suspend and resume signal).
void broadcastPowerChange(bool on);
}  // namespace compat
