/*
 * Runs an application from start to shutdown: initialise builds the subsystems in dependency
 * order, step advances one frame, and terminate takes everything down again. Window, pen and key
 * events are checked here first and then passed to the UI root. While a load screen exists, step
 * only advances it, and drawing, pen and key input are held back. A size event merely sets flags
 * that the next step acts on, so a restart does not delete objects in the middle of handling an
 * event.
 */
#include "framework/zvf_application.h"

#include <cstring>
#include <new>

#include "compat/window_messages.h"
#include "framework/zvf_audio_manager.h"
#include "framework/zvf_controls.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_load_screen.h"
#include "framework/zvf_metrics.h"
#include "framework/zvf_minimise.h"
#include "framework/zvf_resource_manager.h"
#include "framework/zvf_ui.h"
#include "platform/zv_app_bridge.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_set.h"
#include "platform/zv_pending_services.h"
#include "platform/zv_screen.h"
#include "platform/zv_shell.h"
#include "widgets/zvf_gadget_factories.h"

// Points into the resource manager's word table and owns nothing. It is null before a layout is
// set, after terminate, and in applications without screen modes.
const int16_t* ZVFCurrentLayout = nullptr;

namespace {

constexpr const char* kSource = "zvf_application";
// Values of a screen-layout table; forms and gadgets read any of them.
constexpr size_t kLayoutValues = 140;

// Names fill up to ten characters and have no terminator when all ten are used, so the loop ends
// in a match after the tenth.
bool sameName(const char* a, const char* b) {
  for (int i = 0; i < 10; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

// Layout code -> the factors of the x and y scale pairs.
struct LayoutScale {
  int32_t code;
  int x;
  int y;
};
constexpr LayoutScale kLayoutScales[] = {
    {65, 117, 94}, {67, 86, 86}, {68, 86, 64}, {69, 64, 86}, {70, 64, 64},
    {71, 64, 43},  {72, 43, 64}, {74, 43, 32}, {75, 32, 43}, {81, 20, 35},
    {86, 117, 99}, {87, 99, 117}, {88, 59, 45}, {89, 45, 59}, {90, 43, 26},
    {91, 26, 43},  {92, 86, 52}, {93, 52, 86},
};

// In decimal, 37 to 40, 13, 9, 112 and 113 are the virtual keys for the arrows, Return, Tab, F1
// and F2. The answer only becomes a flag for the UI; other keys are passed on too.
bool isNavigationKey(uint32_t key) {
  switch (key) {
    case 37: case 38: case 39: case 40: case 13: case 9: case 0xA003:
    case 112: case 113: case 194: case 195: case 0:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ZVFFactoryEntry::operator==(const ZVFFactoryEntry& other) const {
  return sameName(name, other.name) && create == other.create;
}

CZVFObject* CreateFormByName(const ZVFList<ZVFFactoryEntry>& factories, const char* name) {
  if (!name) return nullptr;
  // The copy is padded with zeros to ten characters, so sameName can compare it with an entry
  // without reading past a short name.
  char wanted[10] = {};
  for (int i = 0; i < 10 && name[i]; ++i) wanted[i] = name[i];
  for (const ZVFFactoryEntry& entry : factories) {
    // The first entry with the name decides: if it has no create function the result is null, and
    // later entries are not tried.
    if (sameName(entry.name, wanted)) return entry.create ? entry.create() : nullptr;
  }
  return nullptr;
}

CZVFApplication::CZVFApplication() {
  setTypeId(kZVFKindApplication, this);
  setTimeouts(5, 10);
}

CZVFApplication::~CZVFApplication() {
  // The qualified call names this class's own version, as derived parts are already gone. It is
  // skipped when terminate has already run.
  if (!m_terminated) CZVFApplication::terminate();
  delete m_pMinimise;
  m_pMinimise = nullptr;
  // terminate releases the load screen's resources but keeps the object, so it has to be deleted
  // here.
  delete m_pLoadScreen;
  m_pLoadScreen = nullptr;
  m_factories.clear();
}

int32_t CZVFApplication::serializeNode(ZVSaveSection*) { return kZVUnsupported; }
int32_t CZVFApplication::serialize(ZVFStream*) { return kZVOk; }

// Zero modes makes initialise skip the graphics wrapper and the layout.
int32_t CZVFApplication::getScreenModes(const void** table) {
  if (table) *table = nullptr;
  return 0;
}

void CZVFApplication::setScaleForLayout(int32_t layoutCode) {
  // A code that is not in the table keeps 128 on both axes; code 65, for example, gives 117 for x
  // and 94 for y.
  int kx = 128, ky = 128;
  for (const LayoutScale& s : kLayoutScales) {
    if (s.code == layoutCode) {
      kx = s.x;
      ky = s.y;
    }
  }
  m_pfnXToLogical = ZVFScaleMulFor(kx);
  m_pfnXToPixels = ZVFScaleDivFor(kx);
  m_pfnYToLogical = ZVFScaleMulFor(ky);
  m_pfnYToPixels = ZVFScaleDivFor(ky);
}

// The scale functions change even when null is returned. The table stays the property of the
// resource manager.
const int16_t* CZVFApplication::setScreenLayout(int32_t layoutCode) {
  setScaleForLayout(layoutCode);
  if (!m_pResourceManager) return nullptr;
  const uint16_t* table = m_pResourceManager->getWordTable();
  // Forms index the table up to its last value: a shorter one is no layout.
  if (!table || m_pResourceManager->getWordTableSize() < kLayoutValues) return nullptr;
  return reinterpret_cast<const int16_t*>(table);
}

void CZVFApplication::onFrameStart() {}

// Rebuilds all subsystems in place. On failure both restart flags stay set, and step responds by
// closing the main window.
int32_t CZVFApplication::restart() {
  m_restarting = 1;
  int32_t status = terminate();
  if (status < 0) return status;
  status = initialise();
  if (status < 0) return status;
  if (m_pLoadScreen) {
    m_pLoadScreen->advance();
    if (m_pLoadScreen->isDone()) closeLoadScreen();
  }
  m_restartRequested = 0;
  m_restarting = 0;
  return 0;
}

int32_t CZVFApplication::onFrame() { return 0; }

int32_t CZVFApplication::registerFactories() {
  ZVFRegisterGadgetFactories(this);
  return 0;
}

// Names are cut to ten characters and a null name is stored as empty. Duplicates are not refused,
// but CreateFormByName finds only the first.
void CZVFApplication::registerFactory(const char* name, CZVFObject* (*create)()) {
  ZVFFactoryEntry entry{};
  for (int i = 0; i < 10 && name && name[i]; ++i) entry.name[i] = name[i];
  entry.create = create;
  m_factories.pushBack(entry);
}

void CZVFApplication::loadScreenStep() {
  if (m_pLoadScreen) m_pLoadScreen->advance();
}

void CZVFApplication::closeLoadScreen() {
  if (!m_pLoadScreen) return;
  m_pLoadScreen->releaseResources();
  delete m_pLoadScreen;
  m_pLoadScreen = nullptr;
  // The load screen covered everything: the next frame repaints it all.
  if (m_pGraphics) m_pGraphics->invalidateAll();
}

// A failure returns at once and leaves the parts already built in their members, where terminate
// finds and deletes them.
int32_t CZVFApplication::initialise() {
  // Cleared before anything is built, so the destructor also cleans up after a start that stopped
  // halfway.
  m_terminated = false;
  const void* modes = nullptr;
  const int32_t modeCount = getScreenModes(&modes);
  if (m_pLoadScreen) m_pLoadScreen->planSteps(8);
  // A restart registers the factories again: the list starts empty so that
  // no name is registered twice.
  m_factories.clear();
  int32_t status = registerFactories();
  if (status < 0) return status;
  loadScreenStep();

  // The nothrow form returns null when memory runs out, which is what the test below relies on;
  // plain new would throw instead.
  m_pResourceManager = new (std::nothrow) CZVFResourceManager(this);
  if (!m_pResourceManager) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  m_pResourceManager->initialise();
  loadScreenStep();

  m_pAudio = new (std::nothrow) CZVFAudioManager(this);
  if (!m_pAudio) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  // No audio device is no failure: the game runs silently.
  m_pAudio->initialise();
  loadScreenStep();

  // An application that offers no table of screen modes (the framework's own
  // test applications) runs without the graphics wrapper and layout; a table
  // in which no mode fits fails below as it should.
  if (modeCount > 0) {
    m_pGraphics = new (std::nothrow) CZVFGraphics(this);
    if (!m_pGraphics) {
      reportError(kSource, __LINE__, kZVNoMemory);
      return kZVNoMemory;
    }
    status = m_pGraphics->setupScreen(modeCount, static_cast<const ScreenModeInfo*>(modes));
    if (status < 0) return status;
    loadScreenStep();

    // The layout code is read from the graphics object, so this must follow setupScreen.
    ZVFCurrentLayout = setScreenLayout(m_pGraphics->getLayoutCode());
    if (!ZVFCurrentLayout) {
      reportError(kSource, __LINE__, kZVFailed);
      return kZVFailed;
    }
  }

  if (m_pLoadScreen) {
    status = m_pLoadScreen->acquireResources();
    if (status < 0) return status;
    loadScreenStep();
  }

  m_pMetrics = new (std::nothrow) CZVFMetrics(this);
  if (!m_pMetrics) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  loadScreenStep();

  m_pUI = new (std::nothrow) CZVFUI(this);
  if (!m_pUI) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  status = m_pUI->startUp();
  if (status < 0) return status;
  loadScreenStep();

  loadScreenStep();
  // Set last, because step and redraw do nothing useful until every subsystem exists.
  m_initialised = 1;
  return 0;
}

// Takes ownership of the new controls. The equality test matters: without it, passing the current
// object again would delete it and keep a dangling pointer.
void CZVFApplication::setControls(CZVFControls* controls) {
  if (m_pControls == controls) return;
  if (m_pControls) {
    m_pControls->stop();
    delete m_pControls;
  }
  m_pControls = controls;
}

// Each pointer is tested and then set to null, so this works after a partial start and when called
// twice.
int32_t CZVFApplication::terminate() {
  // The controls write their key map into the settings tree while it is
  // still there.
  setControls(nullptr);
  if (m_pAudio) {
    m_pAudio->terminate();
    delete m_pAudio;
    m_pAudio = nullptr;
    loadScreenStep();
  }
  if (m_pUI) {
    // Deleting the UI root removes every form.
    delete m_pUI;
    m_pUI = nullptr;
    loadScreenStep();
  }
  if (m_pMetrics) {
    delete m_pMetrics;
    m_pMetrics = nullptr;
    loadScreenStep();
  }
  if (m_pLoadScreen) {
    // Only the resources go, while graphics and the resource manager still exist. The object
    // remains to show progress during a restart.
    m_pLoadScreen->releaseResources();
    loadScreenStep();
  }
  if (m_pGraphics) {
    m_pGraphics->shutdown();
    delete m_pGraphics;
    m_pGraphics = nullptr;
    loadScreenStep();
  }
  // Built first and deleted last, since the layout table belongs to it.
  if (m_pResourceManager) {
    m_pResourceManager->terminate();
    delete m_pResourceManager;
    m_pResourceManager = nullptr;
    loadScreenStep();
  }
  ZVFCurrentLayout = nullptr;
  m_initialised = 0;
  m_terminated = true;
  return 0;
}

bool CZVFApplication::hasForms() const { return m_pUI != nullptr; }

void CZVFApplication::drawForms() {
  // Every form's pre-draw query from the top of the stack down, then each
  // form's drawing from the bottom up.
  if (m_pUI) m_pUI->draw();
}

// The minimise overlay is drawn after the forms so that it lies on top. The dirty areas are
// cleared only after they have been presented.
void CZVFApplication::renderFrame() {
  if (m_pLoadScreen || isQuitting() || !hasForms() || !m_pGraphics) return;
  ZVDrawToScreen();
  m_pGraphics->BuildDirtyRectList();
  drawForms();
  if (m_pMinimise) m_pMinimise->draw();
  m_pGraphics->flush();
  m_pGraphics->presentDirty();
  m_pGraphics->clearDirty();
}

void CZVFApplication::redraw() {
  if (m_pLoadScreen || isQuitting() || !m_initialised || !m_pGraphics) return;
  m_pGraphics->invalidateAll();
  renderFrame();
  // The next frame repaints everything once more.
  m_pGraphics->invalidateAll();
}

// Updates the application's own state first; the event then goes to the UI as well, whose answer
// is returned.
int32_t CZVFApplication::handleSystemEvent(const ZVSystemEvent* event) {
  if (!event) return kZVFNotHandled;
  switch (event->message) {
    case WM_SETFOCUS:
      // Regaining the focus cancels a quit that step has not yet carried out.
      m_quitting = 0;
      m_hasFocus = 1;
      ZVSetFullScreen(1);
      break;
    case WM_KILLFOCUS:
      m_hasFocus = 0;
      break;
    case WM_SIZE:
      m_screenChanged = 1;
      if (m_pGraphics) {
        // A screen that turned is rebuilt for its new mode.
        const int w = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(event->lParam)));
        const int h = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(event->lParam)));
        const int recorded = ZVGetScreenState().restoreOrientation;
        const int orientation = ZVGetDisplayOrientation();
        // Both sides must differ: 480 x 640 turning into 640 x 480 qualifies, but 600 x 640 does
        // not, as the height is unchanged. A recorded orientation of 0 counts as 1.
        if (w != 0 && h != 0 && w != m_pGraphics->getScreenWidth() &&
            h != m_pGraphics->getScreenHeight() && orientation != (recorded ? recorded : 1) &&
            !ZVIsRequestedOrientation() && ZVIsFullScreen()) {
          m_restartRequested = 1;
        }
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (m_pControls && !m_pLoadScreen) {
        m_pControls->onKeyMessage(static_cast<uint16_t>(event->wParam & 0xFFFF), static_cast<uint32_t>(event->lParam),
                                  event->message == WM_KEYDOWN ? 1 : 0);
      }
      break;
    default:
      break;
  }
  return m_pUI ? m_pUI->handleSystemEvent(event) : kZVFNotHandled;
}

int32_t CZVFApplication::handlePen(int32_t phase, int16_t x, int16_t y, uint32_t flags) {
  if (m_pLoadScreen) return kZVFHandled;
  // The minimise overlay gets the pen before the UI, and what it handles goes no further.
  if (m_pMinimise && m_pMinimise->handlePen(phase, x, y) == kZVFHandled) return kZVFHandled;
  return m_pUI ? m_pUI->handlePen(phase, x, y, flags) : kZVFNotHandled;
}

int32_t CZVFApplication::handleKey(uint32_t key, uint32_t flags) {
  if (m_pLoadScreen) return kZVFHandled;
  return m_pUI ? m_pUI->handleKey(key, flags, isNavigationKey(key) ? 1 : 0) : kZVFNotHandled;
}

int32_t CZVFApplication::activate(int32_t active) {
  // Comes before the load screen test, so sound also stops when the application is deactivated
  // while loading.
  if (!active) enableAudio(0);
  if (m_pLoadScreen) return kZVFHandled;
  if (m_pUI) m_pUI->activate(active);
  if (active) {
    ZVApplySoundProfile();
    if (m_pAudio) {
      // Passing each volume back to its own setter applies it again after the sound profile.
      m_pAudio->setMusicVolume(m_pAudio->getMusicVolume());
      m_pAudio->setSoundEffectVolume(m_pAudio->getSoundEffectVolume());
    }
  }
  return kZVFNotHandled;
}

int32_t CZVFApplication::onMenu(const ZVFMenuEvent*) { return kZVFNotHandled; }

void CZVFApplication::reportError(const char*, int, int32_t) {}

// Returns 1 to carry on and kZVQuit once the main window has been told to close. Loading, quitting
// and restarting are settled before any frame work begins.
int32_t CZVFApplication::step() {
  if (m_screenChanged) {
    ZVSetFullScreen(1);
    m_screenChanged = 0;
  }
  if (!m_initialised) return 1;
  if (m_pLoadScreen) {
    m_pLoadScreen->advance();
    if (m_pLoadScreen->isDone()) closeLoadScreen();
    return 1;
  }
  if (m_quitting) {
    ZVCloseMainWindow();
    return kZVQuit;
  }
  if (m_restartRequested && restart() < 0) {
    ZVCloseMainWindow();
    return kZVQuit;
  }
  onFrameStart();
  UpdateFrameTiming(m_pMetrics);
  if (m_pAudio) m_pAudio->update();
  const int32_t r = onFrame();
  // A negative result or 1 ends the step without the UI tick; the default onFrame returns 0, so
  // the tick follows.
  if (r < 0 || r == 1) return r;
  if (m_pUI) m_pUI->tick();
  return 1;
}

bool CZVFApplication::isQuitting() const { return m_quitting != 0 || ZVIsApplicationStopping(); }

void CZVFApplication::setTimeouts(int16_t framePeriod, int16_t eventTimeout) {
  ZVStartFrameTimer(framePeriod);
  ZVSetEventTimeout(eventTimeout);
}

void CZVFApplication::enableAudio(int32_t on) { ZVEnableSound(on); }
void CZVFApplication::suspendScreen(bool on) { ZVSuspendScreen(on); }
bool CZVFApplication::isScreenSuspended() const { return ZVIsScreenSuspended(); }
