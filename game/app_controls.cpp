// The game's default controls: the callback a controls manager calls for
// the default key of each action.
#include "game/app_application.h"
#include "platform/zv_controls_manager.h"

namespace {
enum : uint8_t { kUp = 0, kDown = 1, kLeft = 2, kRight = 3, kAction = 8 };
}  // namespace

// Up and down come from default keys 0 and 1 on every device. A null manager gets no assignments
// and the result is still 0.
int32_t AppSetDefaultControls(ZVControlsManager* manager) {
  if (!manager) return 0;
  manager->assignKey(manager->getDefaultKey(0), kUp);
  manager->assignKey(manager->getDefaultKey(1), kDown);
  // Left, right and action come from default keys 7, 8 and 6 with direction keys, and from 2, 3
  // and 4 without them.
  if (manager->hasDirectionKeys()) {
    manager->assignKey(manager->getDefaultKey(7), kLeft);
    manager->assignKey(manager->getDefaultKey(8), kRight);
    manager->assignKey(manager->getDefaultKey(6), kAction);
  } else {
    manager->assignKey(manager->getDefaultKey(2), kLeft);
    manager->assignKey(manager->getDefaultKey(3), kRight);
    manager->assignKey(manager->getDefaultKey(4), kAction);
  }
  // The digits are assigned after the defaults, for the same five actions: up is given default key
  // 0 first and then '2'.
  if (manager->keyProfile() == ZVControlsManager::kKeypadProfile) {
    manager->assignKey('2', kUp);
    manager->assignKey('8', kDown);
    manager->assignKey('4', kLeft);
    manager->assignKey('6', kRight);
    manager->assignKey('5', kAction);
  }
  return 0;
}

ZVDefaultControlsFn CAppApplication::defaultControls() const { return AppSetDefaultControls; }
