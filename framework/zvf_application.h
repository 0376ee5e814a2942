// CZVFApplication: the base of the one application object. It creates and
// owns the framework's services, runs one step and renders one frame per frame
// period, receives the platform's window events, keeps the registry of class
// factories, and restarts itself when the screen changes shape.
#pragma once

#include <cstdint>

#include "framework/zvf_list.h"
#include "framework/zvf_object.h"
#include "framework/zvf_scale.h"
#include "platform/zv_controls_manager.h"

struct ZVSystemEvent;

// A class factory: a name of at most 10 characters (not terminated when it
// fills all 10) and the function that makes a new object.
struct ZVFFactoryEntry {
  char name[10];
  CZVFObject* (*create)();
  bool operator==(const ZVFFactoryEntry& other) const;
};

// Finds the first entry whose name equals `name` in its first 10
// characters and calls its factory; null when none matches or it fails.
CZVFObject* CreateFormByName(const ZVFList<ZVFFactoryEntry>& factories, const char* name);

// The screen-layout table of the current mode (140 values), or null.
extern const int16_t* ZVFCurrentLayout;

class CZVFApplication : public CZVFObject {
 public:
  CZVFApplication();
  ~CZVFApplication() override;

  int32_t serializeNode(ZVSaveSection* section) override;
  int32_t serialize(ZVFStream* stream) override;
  virtual int32_t getScreenModes(const void** table);
  virtual const int16_t* setScreenLayout(int32_t layoutCode);
  virtual void onFrameStart();
  virtual int32_t restart();
  virtual int32_t onFrame();
  virtual int32_t registerFactories();
  virtual int32_t initialise();
  virtual int32_t terminate();
  virtual void renderFrame();
  virtual void redraw();
  virtual int32_t handleSystemEvent(const ZVSystemEvent* event);
  virtual int32_t handlePen(int32_t phase, int16_t x, int16_t y, uint32_t flags);
  virtual int32_t handleKey(uint32_t key, uint32_t flags);
  virtual int32_t activate(int32_t active);
  virtual int32_t onMenu(const ZVFMenuEvent* event);
  virtual void reportError(const char* source, int line, int32_t status);
  // The application's default controls, which a controls manager applies
  // on its first run; none in the base.
  virtual ZVDefaultControlsFn defaultControls() const { return nullptr; }

  // One main-loop step: 1 to go on, -11 when quitting, or a negative status
  // of onFrame.
  int32_t step();
  void requestQuit() { m_quitting = 1; }
  bool isQuitting() const;
  void setTimeouts(int16_t framePeriod, int16_t eventTimeout);
  void enableAudio(int32_t on);
  void suspendScreen(bool on);
  bool isScreenSuspended() const;

  void registerFactory(const char* name, CZVFObject* (*create)());
  const ZVFList<ZVFFactoryEntry>& factories() const { return m_factories; }

  bool restartRequested() const { return m_restartRequested != 0; }
  void setRestartRequested() { m_restartRequested = 1; }
  bool isRestarting() const { return m_restarting != 0; }
  void setRestarting(bool on) { m_restarting = on ? 1 : 0; }
  bool isInitialised() const { return m_initialised != 0; }
  bool hasFocus() const { return m_hasFocus != 0; }
  uint32_t idleFrames() const { return m_idleFrames; }
  void setIdleFrames(uint32_t frames) { m_idleFrames = frames; }
  bool backClosesForm() const { return m_backClosesForm != 0; }
  void setBackClosesForm(bool on) { m_backClosesForm = on ? 1 : 0; }
  bool menusFollowOrientation() const { return m_menusFollowOrientation != 0; }
  void setMenusFollowOrientation(bool on) { m_menusFollowOrientation = on ? 1 : 0; }

  CZVFLoadScreen* loadScreen() const { return m_pLoadScreen; }
  CZVFMinimise* minimise() const { return m_pMinimise; }
  CZVFAudioManager* audio() const { return m_pAudio; }
  CZVFGraphics* graphics() const { return m_pGraphics; }
  CZVFMetrics* metrics() const { return m_pMetrics; }
  CZVFResourceManager* resources() const { return m_pResourceManager; }
  CZVFUI* ui() const { return m_pUI; }
  CZVFFontManager* fontManager() const { return m_pFontManager; }
  CZVFControls* controls() const { return m_pControls; }
  // Hands the application a hardware-controls service, which it owns from
  // then on (and stops at terminate); the one before it is stopped and
  // deleted. The game creates none.
  void setControls(CZVFControls* controls);

  // The scale functions of the current layout (pixels to layout units and back).
  int32_t xToLogical(int32_t px) const { return m_pfnXToLogical(px); }
  int32_t xToPixels(int32_t units) const { return m_pfnXToPixels(units); }
  int32_t yToLogical(int32_t px) const { return m_pfnYToLogical(px); }
  int32_t yToPixels(int32_t units) const { return m_pfnYToPixels(units); }

 protected:
  // Chooses the scale functions for a layout code (shared by the game's
  // override of setScreenLayout).
  void setScaleForLayout(int32_t layoutCode);
  // One step of the load screen, when one is up.
  void loadScreenStep();
  // Releases the load screen's images and deletes it.
  void closeLoadScreen();
  // The forms' part of a rendering, through the UI root: whether there is
  // one, and its drawing (every form's pre-draw query from the top of the
  // stack down, then the forms from the bottom up).
  virtual bool hasForms() const;
  virtual void drawForms();

  uint8_t m_restartRequested = 0;
  uint8_t m_quitting = 0;
  uint8_t m_hasFocus = 1;
  uint8_t m_restarting = 0;
  uint8_t m_initialised = 0;
  uint8_t m_screenChanged = 0;
  ZVFList<ZVFFactoryEntry> m_factories;
  uint32_t m_idleFrames = 0;
  CZVFLoadScreen* m_pLoadScreen = nullptr;
  CZVFMinimise* m_pMinimise = nullptr;
  CZVFAudioManager* m_pAudio = nullptr;
  CZVFGraphics* m_pGraphics = nullptr;
  CZVFMetrics* m_pMetrics = nullptr;
  CZVFResourceManager* m_pResourceManager = nullptr;
  CZVFUI* m_pUI = nullptr;
  CZVFFontManager* m_pFontManager = nullptr;
  CZVFControls* m_pControls = nullptr;
  uint8_t m_backClosesForm = 0;
  uint8_t m_menusFollowOrientation = 0;
  ZVFScaleFn m_pfnXToLogical = ZVFScaleMul128;
  ZVFScaleFn m_pfnXToPixels = ZVFScaleDiv128;
  ZVFScaleFn m_pfnYToLogical = ZVFScaleMul128;
  ZVFScaleFn m_pfnYToPixels = ZVFScaleDiv128;

 private:
  bool m_terminated = false;
};

// The one application object between AppStart and AppStop, or null.
CZVFApplication* ZVFGetApplication();
