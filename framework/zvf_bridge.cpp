// The bridge: plain entry points of the platform layer, forwarded to the one
// application object.
#include "framework/zvf_application.h"
#include "platform/zv_app_bridge.h"
#include "platform/zv_pending_services.h"

namespace {
CZVFApplication* g_application = nullptr;
}  // namespace

CZVFApplication* ZVFGetApplication() { return g_application; }

int32_t AppConfigure(CTLStartupConfig* config) { return AppConfigureGame(config); }

int32_t AppStart() {
  g_application = AppCreateApplication();
  if (!g_application) return kZVNoMemory;
  ZVSetFullScreen(1);
  return g_application->initialise();
}

int32_t AppStop() {
  if (!g_application) return 0;
  g_application->setRestarting(true);
  const int32_t status = g_application->terminate();
  ZVSetFullScreen(0);
  delete g_application;
  g_application = nullptr;
  return status;
}

int32_t AppStep() {
  if (!g_application) return 1;
  const int32_t r = g_application->step();
  if (r >= 0) g_application->renderFrame();
  return r;
}

int32_t AppOnSystemEvent(const ZVSystemEvent* event) {
  return g_application ? g_application->handleSystemEvent(event) : 2;
}

int32_t AppAfterSystemEvent(const ZVSystemEvent*) { return 2; }

int32_t AppOnPen(int32_t phase, int16_t x, int16_t y, uint32_t flags) {
  return g_application ? g_application->handlePen(phase, x, y, flags) : 2;
}

int32_t AppOnChar(uint16_t) { return 2; }
int32_t AppOnCommand(uint16_t) { return 2; }

int32_t AppOnActivate(int32_t active) {
  return g_application ? g_application->activate(active) : 2;
}

int32_t AppOnError(int32_t) { return 2; }
int32_t AppOnFirstRun() { return 2; }

int32_t AppOnRedraw() {
  if (g_application) g_application->redraw();
  return 1;
}

int32_t AppRequestRestart() {
  if (g_application) g_application->setRestartRequested();
  return 0;
}

// Programs that hold no game (the tests of the lower layers) link these
// stand-ins; the game's own definitions take their place.
__attribute__((weak)) int32_t AppConfigureGame(CTLStartupConfig*) { return 0; }
__attribute__((weak)) CZVFApplication* AppCreateApplication() { return nullptr; }
