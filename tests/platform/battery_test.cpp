/*
 * Power readings are fed in and the resulting battery records checked, first through the bare
 * conversion and then through the cached query. The cache test puts a virtual clock and fixed
 * readings in place of the real ones, so it decides when an answer grows old. Both are undone and
 * the cache emptied before the last query, which reads the real machine.
 */
#include "platform/zv_battery.h"

#include <gtest/gtest.h>

#include "compat/tick_clock.h"

namespace {

using compat::PowerState;

TEST(Battery, PowerReadingsToRecords) {
  struct Case {
    PowerState state;
    int percent;
    uint32_t expectedState;
    int expectedCharge;
  };
  const Case cases[] = {
      {PowerState::NoBattery, -1, kZVBatteryNone, 100},  // a desktop reads as full
      {PowerState::Unknown, -1, kZVBatteryUnknown, 100},
      {PowerState::OnBattery, 90, kZVBatteryHigh, 90},
      {PowerState::OnBattery, 67, kZVBatteryHigh, 67},
      {PowerState::OnBattery, 50, kZVBatteryUnknown, 50},  // medium: no single flag
      {PowerState::OnBattery, 20, kZVBatteryLow, 20},
      {PowerState::OnBattery, 3, kZVBatteryCritical, 3},
      {PowerState::OnBattery, -1, kZVBatteryUnknown, 1},  // unknown charge reads as 1 %
      {PowerState::Charging, 40, kZVBatteryCharging, 40},
      {PowerState::Charging, -1, kZVBatteryCharging, 1},
      {PowerState::Charged, 100, kZVBatteryHigh, 100},
  };
  for (const Case& c : cases) {
    const ZVBatteryStatus s = ZVBatteryFromPower({c.state, c.percent});
    EXPECT_EQ(s.state, c.expectedState) << static_cast<int>(c.state) << " " << c.percent;
    EXPECT_EQ(s.charge, c.expectedCharge) << static_cast<int>(c.state) << " " << c.percent;
  }
}

TEST(Battery, AnswerIsCachedForThreeSeconds) {
  compat::setVirtualClock(true, 500000);
  // The cache is emptied once the virtual clock runs, so no answer stamped by another clock can be
  // served here.
  ZVResetBatteryCache();
  const compat::PowerStatus first{PowerState::OnBattery, 80};
  const compat::PowerStatus second{PowerState::OnBattery, 10};
  compat::overridePowerStatus(&first);
  ZVBatteryStatus status;
  ZVGetBatteryStatus(&status);
  EXPECT_EQ(status.charge, 80);

  compat::overridePowerStatus(&second);
  // 2990 is 10 short of the three seconds. The next step of 10 reaches exactly 3000, where the
  // answer must already be read afresh.
  compat::advanceVirtualClock(2990);
  ZVGetBatteryStatus(&status);
  EXPECT_EQ(status.charge, 80);  // still the cached answer
  compat::advanceVirtualClock(10);
  ZVGetBatteryStatus(&status);
  EXPECT_EQ(status.charge, 10);
  EXPECT_EQ(status.state, kZVBatteryLow);

  compat::overridePowerStatus(nullptr);
  compat::setVirtualClock(false);
  ZVResetBatteryCache();
  ZVGetBatteryStatus(&status);  // the real machine: any answer, no crash
  EXPECT_LE(status.charge, 100);
}

}  // namespace
