/*
 * Gives the screens one shared adapter that forwards their calls to the application's controls
 * service. AppControlsOf points that adapter at the given application's service on every call, so
 * a pointer returned earlier follows the latest application asked for. Callers borrow the result
 * and must not delete it.
 */
#include "game/app_controls_access.h"

#include "framework/zvf_application.h"
#include "framework/zvf_controls.h"
#include "platform/zv_windows_controls_manager.h"

namespace {

IAppControls* g_testControls = nullptr;

// The screens' view of the application's hardware-controls service.
class ServiceControls final : public IAppControls {
 public:
  void attach(CZVFControls* service) { m_pService = service; }
  void getActionKeyNames(char16_t* buffer, size_t capacity, uint8_t action) override {
    m_pService->getActionKeyNames(buffer, capacity, action);
  }
  void clearKeyStates() override { m_pService->clearKeyStates(); }
  void poll() override {
    // The service can be without a manager; poll and setDefaults then do nothing.
    if (ZVWindowsControlsManager* m = m_pService->manager()) m->poll();
  }
  uint8_t getKeyState(uint16_t key) override { return m_pService->getKeyState(key); }
  int32_t assignAction(uint8_t action, uint16_t key, bool exclusive) override {
    return m_pService->assignAction(action, key, exclusive);
  }
  void setDefaults() override {
    if (ZVWindowsControlsManager* m = m_pService->manager()) m->setDefaults();
  }

 private:
  CZVFControls* m_pService = nullptr;
};

}  // namespace

IAppControls* AppControlsOf(const CZVFApplication* app) {
  // The test controls win even when app is null.
  if (g_testControls) return g_testControls;
  if (!app || !app->controls()) return nullptr;
  static ServiceControls controls;
  controls.attach(app->controls());
  return &controls;
}

void AppSetControlsForTesting(IAppControls* controls) { g_testControls = controls; }
