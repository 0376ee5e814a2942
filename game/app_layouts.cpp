/*
 * Finds a layout by scanning kAppLayouts in order; the first match wins.
 */
#include "game/app_layouts.h"

const int16_t* AppFindLayout(int32_t code) {
  for (const AppLayoutTable& t : kAppLayouts) {
    if (t.code == code) return t.values;
  }
  return nullptr;
}
