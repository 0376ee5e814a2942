/*
 * Turns system power transitions into messages for the main window by way of a worker thread.
 * Enabling makes a queue, a stop event and the thread; the thread subscribes the queue, waits on
 * both objects and posts what it reads; disabling signals the event, joins the thread and only
 * then closes the handles. The thread handle doubles as the running flag.
 */
#include "platform/zv_power_notifier.h"

#include "compat/kernel_objects.h"
#include "compat/message_queue.h"
#include "compat/window.h"
#include "platform/ctl_state.h"

namespace {

// Sizes both the queue's messages and the worker's read buffer, so a record the queue accepts fits
// the buffer.
constexpr DWORD kPowerRecordSize = 44;

DWORD powerNotifierThread(void* param) {
  auto* notifier = static_cast<ZVPowerNotifier*>(param);
  HANDLE notifications = RequestPowerNotifications(notifier->queue, PBT_TRANSITION);
  if (!notifications) return 0;
  const HANDLE waits[2] = {notifier->queue, notifier->stopEvent};
  for (;;) {
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (woke != WAIT_OBJECT_0) break;  // the stop event, or a failed wait
    alignas(POWER_BROADCAST) uint8_t buffer[kPowerRecordSize];
    DWORD read = 0;
    DWORD flags = 0;
    // The read comes first so that a record is consumed even when the window is in the background;
    // left in the queue it would wake the wait again at once. Eight bytes cover the message and
    // flags fields.
    if (ReadMsgQueue(notifier->queue, buffer, sizeof(buffer), &read, 0, &flags) &&
        read >= sizeof(DWORD) * 2 && GetForegroundWindow() == g_ctlState.mainWindow) {
      const auto* record = reinterpret_cast<const POWER_BROADCAST*>(buffer);
      PostMessageW(g_ctlState.mainWindow, ZVPowerMessage,
                   (record->Flags & POWER_STATE_ON) ? 1 : 0, 0);
    }
  }
  StopPowerNotifications(notifications);
  return 0;
}

}  // namespace

ZVPowerNotifier& ZVGetPowerNotifier() {
  static ZVPowerNotifier notifier;
  return notifier;
}

int32_t ZVPowerNotifierEnable(ZVPowerNotifier* notifier, int on) {
  if (on && !notifier->thread) {
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 0, 0, kPowerRecordSize, TRUE};
    notifier->queue = CreateMsgQueue(nullptr, &options);
    notifier->stopEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    notifier->thread = CreateThread(nullptr, 0, powerNotifierThread, notifier, 0, nullptr);
  } else if (!on && notifier->thread) {
    SetEvent(notifier->stopEvent);
    // The worker uses the queue and the event until it returns, so neither may be closed before
    // this wait ends.
    WaitForSingleObject(notifier->thread, INFINITE);
    CloseHandle(notifier->thread);
    CloseMsgQueue(notifier->queue);
    CloseHandle(notifier->stopEvent);
    notifier->thread = nullptr;
    notifier->queue = nullptr;
    notifier->stopEvent = nullptr;
  }
  return 0;
}

void ZVPowerNotifierStart() { ZVPowerNotifierEnable(&ZVGetPowerNotifier(), 1); }
void ZVPowerNotifierStop() { ZVPowerNotifierEnable(&ZVGetPowerNotifier(), 0); }
