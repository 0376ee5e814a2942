#include "game/app_controls_access.h"

#include "framework/zvf_application.h"

namespace {
IAppControls* g_testControls = nullptr;
}  // namespace

IAppControls* AppControlsOf(const CZVFApplication* app) {
  if (g_testControls) return g_testControls;
  if (!app || !app->controls()) return nullptr;
  // FIXME: wraps the service's CZVFControls once it exists; until then an
  // application's service (which the game never creates) offers nothing.
  return nullptr;
}

void AppSetControlsForTesting(IAppControls* controls) { g_testControls = controls; }
