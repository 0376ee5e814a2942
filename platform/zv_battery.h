// The battery state in the handheld's terms.
#pragma once

#include <cstdint>

#include "compat/power_status.h"

constexpr uint32_t kZVBatteryUnknown = 0;
constexpr uint32_t kZVBatteryHigh = 1;
constexpr uint32_t kZVBatteryLow = 2;
constexpr uint32_t kZVBatteryCritical = 3;
constexpr uint32_t kZVBatteryCharging = 4;
constexpr uint32_t kZVBatteryNone = 5;

struct ZVBatteryStatus {
  uint32_t state = kZVBatteryUnknown;  // one of the kZVBattery codes
  uint8_t charge = 0;                  // percent
};

// The record for one power reading. No battery (a desktop) and an
// undeterminable state read as full; a battery of unknown charge reads as 1 %.
ZVBatteryStatus ZVBatteryFromPower(const compat::PowerStatus& power);

// Fills the record. The game asks every frame, so the system is asked at
// most once every 3 seconds (kZVBatteryCacheTicks) and the last answer
// served in between.
constexpr uint32_t kZVBatteryCacheTicks = 300;
void ZVGetBatteryStatus(ZVBatteryStatus* status);

// Forgets the cached answer (tests).
void ZVResetBatteryCache();
