/*
 * Turns a system power reading into a state code and a charge percentage. The state goes through
 * the handheld's flags, while the charge comes straight from the reading. Callers share one cached
 * record, refilled when it is invalid or too old.
 */
#include "platform/zv_battery.h"

#include "platform/zv_system.h"

namespace {

// The handheld's battery flags; a flag set the mapping does not name (such as
// a medium charge, 0) reads as unknown.
constexpr uint32_t kFlagHigh = 1;
constexpr uint32_t kFlagLow = 2;
constexpr uint32_t kFlagCritical = 4;
constexpr uint32_t kFlagCharging = 8;
constexpr uint32_t kFlagNoBattery = 128;
constexpr uint32_t kFlagUnknown = 255;

uint32_t flagsOf(const compat::PowerStatus& power) {
  switch (power.state) {
    case compat::PowerState::OnBattery:
      if (power.percent < 0) return kFlagUnknown;
      if (power.percent > 66) return kFlagHigh;
      // Must come before the low test, which would also match: 4 is critical, 5 to 32 low, 33 to
      // 66 falls through to 0.
      if (power.percent < 5) return kFlagCritical;
      if (power.percent < 33) return kFlagLow;
      return 0;
    case compat::PowerState::Charging: return kFlagCharging;
    case compat::PowerState::Charged: return kFlagHigh;
    case compat::PowerState::NoBattery: return kFlagNoBattery;
    case compat::PowerState::Unknown: break;
  }
  return kFlagUnknown;
}

struct Cache {
  // Needed beside tick: with tick 0 alone, a first call before tick 300 would serve the empty
  // record.
  bool valid = false;
  uint32_t tick = 0;
  ZVBatteryStatus status;
};

Cache g_cache;

}  // namespace

ZVBatteryStatus ZVBatteryFromPower(const compat::PowerStatus& power) {
  ZVBatteryStatus out;
  switch (flagsOf(power)) {
    case kFlagHigh: out.state = kZVBatteryHigh; break;
    case kFlagLow: out.state = kZVBatteryLow; break;
    case kFlagCritical: out.state = kZVBatteryCritical; break;
    case kFlagCharging: out.state = kZVBatteryCharging; break;
    case kFlagNoBattery: out.state = kZVBatteryNone; break;
    default: out.state = kZVBatteryUnknown; break;
  }
  // Tests the power state because kFlagUnknown covers two cases: on battery with a negative
  // percent gives charge 1, an unknown state gives 100.
  const bool hasBattery = power.state == compat::PowerState::OnBattery ||
                          power.state == compat::PowerState::Charging ||
                          power.state == compat::PowerState::Charged;
  if (!hasBattery) {
    out.charge = 100;
  } else if (power.percent < 0) {
    out.charge = 1;
  } else {
    out.charge = static_cast<uint8_t>(power.percent > 100 ? 100 : power.percent);
  }
  return out;
}

void ZVGetBatteryStatus(ZVBatteryStatus* status) {
  if (!status) return;
  const uint32_t now = ZVGetTicks();
  // Unsigned subtraction stays right across a wrap: from 0xFFFFFFF0 to 0x10 is 32 ticks, so the
  // cache still serves.
  if (!g_cache.valid || now - g_cache.tick >= kZVBatteryCacheTicks) {
    g_cache.status = ZVBatteryFromPower(compat::readPowerStatus());
    g_cache.tick = now;
    g_cache.valid = true;
  }
  *status = g_cache.status;
}

void ZVResetBatteryCache() { g_cache.valid = false; }
