/*
 * Answers battery queries from a mutex-guarded override when one is set, and otherwise from SDL,
 * translating its state and charge into the local types.
 */
#include "compat/power_status.h"

#include <SDL.h>

#include <mutex>
#include <optional>

namespace compat {
namespace {

std::mutex g_lock;
std::optional<PowerStatus> g_override;

}  // namespace

PowerStatus readPowerStatus() {
  {
    // Held only for this check, so the SDL query below runs without the lock.
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_override) return *g_override;
  }
  int percent = -1;
  PowerStatus status;
  switch (SDL_GetPowerInfo(nullptr, &percent)) {
    case SDL_POWERSTATE_ON_BATTERY: status.state = PowerState::OnBattery; break;
    case SDL_POWERSTATE_NO_BATTERY: status.state = PowerState::NoBattery; break;
    case SDL_POWERSTATE_CHARGING: status.state = PowerState::Charging; break;
    case SDL_POWERSTATE_CHARGED: status.state = PowerState::Charged; break;
    default: status.state = PowerState::Unknown; break;
  }
  // A charge outside 0-100 becomes -1, so 101 is reported as unknown.
  status.percent = (percent >= 0 && percent <= 100) ? percent : -1;
  return status;
}

void overridePowerStatus(const PowerStatus* status) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (status) {
    g_override = *status;
  } else {
    g_override.reset();
  }
}

}  // namespace compat
