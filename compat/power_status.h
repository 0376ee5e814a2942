// The machine's battery as SDL reports it.
#pragma once

namespace compat {

enum class PowerState {
  Unknown,    // the system cannot tell
  OnBattery,  // running from the battery, not charging
  NoBattery,  // mains power and no battery at all (most desktops)
  Charging,   // on mains power, battery charging
  Charged,    // on mains power, battery full
};

struct PowerStatus {
  PowerState state = PowerState::Unknown;
  int percent = -1;  // charge 0-100, or -1 when unknown
};

// Asks the system; takes a few system calls, so callers cache the answer.
PowerStatus readPowerStatus();

// Test hook: while set, readPowerStatus returns *status instead of asking the
// system (null switches it off). The status is copied.
void overridePowerStatus(const PowerStatus* status);

}  // namespace compat
