// Events, threads, waits and message queues, and power notifications into a
// queue.
#include "compat/kernel_objects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(KernelObjects, EventsAndWaits) {
  // The second argument selects manual reset and the third the initial state. A timeout of 0 turns
  // the waits below into plain checks that never block.
  HANDLE automatic = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  SetEvent(automatic);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);  // auto-reset
  SetEvent(manual);
  const HANDLE both[2] = {automatic, manual};
  // The earlier wait used up the automatic event, so the manual one at index 1 answers. Waiting
  // for all then times out for the same reason.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);  // stays set
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  // A null handle is an error, reported as WAIT_FAILED and not as a timeout.
  const HANDLE none[1] = {nullptr};
  EXPECT_EQ(WaitForMultipleObjects(1, none, FALSE, 0), WAIT_FAILED);
  CloseHandle(automatic);
  CloseHandle(manual);
}

TEST(KernelObjects, ThreadHandleIsSignalledWhenTheThreadEnds) {
  // Static, because a lambda passed as a plain function pointer cannot capture locals.
  static std::atomic<int> ran{0};
  HANDLE go = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* event) -> DWORD {
        WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
        ran = 1;
        return 0;
      },
      go, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // The thread is still blocked on the go event, so its handle cannot be signalled yet.
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ran, 1);
  CloseHandle(thread);
  // Closed last, since the thread waits on this event.
  CloseHandle(go);
}

TEST(KernelObjects, ClosingARunningThreadWaitsForIt) {
  static std::atomic<int> done{0};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void*) -> DWORD {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done = 1;
        return 0;
      },
      nullptr, 0, nullptr);
  // Closing joins the thread here, so the flag can be read straight afterwards without another
  // wait.
  CloseHandle(thread);
  EXPECT_EQ(done, 1);
}

TEST(KernelObjects, PowerChangesReachRegisteredQueues) {
  MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 0, 0, 44, TRUE};
  HANDLE queue = CreateMsgQueue(nullptr, &options);
  ASSERT_NE(queue, nullptr);
  MSGQUEUEOPTIONS wrong = options;
  // A wrong structure size must be refused, with no queue made.
  wrong.dwSize = 3;
  EXPECT_EQ(CreateMsgQueue(nullptr, &wrong), nullptr);

  compat::broadcastPowerChange(false);  // nobody listens yet
  EXPECT_EQ(WaitForSingleObject(queue, 0), WAIT_TIMEOUT);

  HANDLE notifications = RequestPowerNotifications(queue, PBT_TRANSITION);
  ASSERT_NE(notifications, nullptr);
  compat::broadcastPowerChange(true);
  // The queue handle counts as signalled while a message is waiting, and the read below takes that
  // message out.
  EXPECT_EQ(WaitForSingleObject(queue, 0), WAIT_OBJECT_0);
  POWER_BROADCAST record{};
  DWORD read = 0, flags = 0;
  ASSERT_TRUE(ReadMsgQueue(queue, &record, sizeof(record), &read, 0, &flags));
  EXPECT_EQ(record.Message, PBT_TRANSITION);
  EXPECT_TRUE(record.Flags & POWER_STATE_ON);
  // One broadcast leaves one record; a second read with timeout 0 fails at once.
  EXPECT_FALSE(ReadMsgQueue(queue, &record, sizeof(record), &read, 0, &flags));

  StopPowerNotifications(notifications);
  compat::broadcastPowerChange(false);
  EXPECT_EQ(WaitForSingleObject(queue, 0), WAIT_TIMEOUT);
  CloseMsgQueue(queue);
}

}  // namespace
