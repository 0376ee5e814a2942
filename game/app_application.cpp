#include "game/app_application.h"

#include <new>

#include "framework/zvf_audio_manager.h"
#include "framework/zvf_dict.h"
#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_ui.h"
#include "game/app_about_form.h"
#include "game/app_alert_form.h"
#include "game/app_control_settings_form.h"
#include "game/app_font_manager.h"
#include "game/app_direct_start.h"
#include "game/app_glyphs.h"
#include "game/app_hint_form.h"
#include "game/app_hscore_forms.h"
#include "game/app_language_settings_form.h"
#include "game/app_layouts.h"
#include "game/app_level_up_form.h"
#include "game/app_load_screen.h"
#include "game/app_minimise.h"
#include "game/app_sound_settings_form.h"
#include "game/app_title_form.h"
#include "game/app_tutorial_form.h"
#include "game/app_user_form.h"
#include "widgets/zvf_gadget_handler.h"

namespace {
constexpr const char* kSource = "app_application";
constexpr uint16_t kEnglish = 0x409;
// The blob set of the menus' images (content/art/menus.json).
constexpr uint16_t kMenuBlobSet = 20;
// Nothing stored: a preference record without saved data (the first run).
constexpr int32_t kNothingStored = -4;
// The panel's centre colour.
constexpr int kPanelRed = 66, kPanelGreen = 32, kPanelBlue = 16;
}  // namespace

CAppApplication::CAppApplication() {
  // The game's forms hold their widgets in gadget handlers.
  CZVFGadgetHandler::install();
}

CAppApplication::~CAppApplication() {
  if (isInitialised() || m_pDict || m_pFontManager || m_pMinimise || m_pHighscores || m_pPreferences) {
    CAppApplication::terminate();
  }
}

int32_t CAppApplication::getScreenModes(const void** table) {
  if (table) *table = kAppScreenModes;
  return kAppScreenModeCount;
}

const int16_t* CAppApplication::setScreenLayout(int32_t layoutCode) {
  setScaleForLayout(layoutCode);
  return AppFindLayout(layoutCode);
}

int32_t CAppApplication::registerFactories() {
  const int32_t status = CZVFApplication::registerFactories();
  if (status < 0) return status;
  return registerFormTypes();
}

int32_t CAppApplication::registerFormTypes() {
  // Every screen that the saved stack of forms may restore, by its class name.
  registerFactory("frmgame", &AppCreateGameForm);
  registerFactory("frmalert", &CAppAlertForm::create);
  registerFactory("frmuser", []() -> CZVFObject* { return new (std::nothrow) CAppUserForm(); });
  registerFactory("frmsound", &CAppSoundSettingsForm::create);
  registerFactory("frmlang", &CAppLanguageSettingsForm::create);
  registerFactory("frmctrl", &CAppControlSettingsForm::create);
  registerFactory("frmkey", &CAppControlPressForm::create);
  registerFactory("frmabout", &CAppAboutForm::create);
  registerFactory("frmtitle", []() -> CZVFObject* { return new (std::nothrow) CAppTitleForm(); });
  registerFactory("frmeol", []() -> CZVFObject* { return new (std::nothrow) CAppLevelUpForm(); });
  registerFactory("frmhsent", []() -> CZVFObject* { return new (std::nothrow) CAppHScoreEntryForm(); });
  registerFactory("frmhsdisp", []() -> CZVFObject* { return new (std::nothrow) CAppHScoreDisplayForm(); });
  registerFactory("frmhsexp", []() -> CZVFObject* { return new (std::nothrow) CAppHScoreExportForm(); });
  registerFactory("frmtutor", []() -> CZVFObject* { return new (std::nothrow) CAppTutorialForm(); });
  registerFactory("frmhint", []() -> CZVFObject* { return new (std::nothrow) CAppHintForm(); });
  return kZVOk;
}

void CAppApplication::preStep() {
  if (m_idleFrames < kIdleFramesBeforeThrottle) ++m_idleFrames;
  if (m_idleFrames >= kIdleFramesBeforeThrottle) {
    setTimeouts(kIdlePeriod, kIdlePeriod);
  } else {
    setTimeouts(kBusyPeriod, kBusyPeriod);
  }
}

int32_t CAppApplication::startMusic() {
  if (m_pAudio) m_pAudio->playSong(0);
  return kZVOk;
}

int32_t CAppApplication::loadBlobSets() {
  if (!m_pGraphics) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  int32_t status = m_pGraphics->loadBlobSet(0);
  if (status >= 0) status = m_pGraphics->loadBlobSet(18);
  // The menus' images, shared by every screen's menus.
  if (status >= 0) status = m_pGraphics->loadBlobSet(kMenuBlobSet);
  if (status < 0) return status;
  loadScreenStep();
  for (uint16_t set : {1, 2, 3}) {
    if ((status = m_pGraphics->loadBlobSet(set)) < 0) return status;
    loadScreenStep();
  }
  // The art of the menu bars, pop-ups and button bars, which any form's menu may use.
  if ((status = m_pGraphics->loadBlobSet(kMenuBarArt)) < 0) return status;
  if ((status = m_pGraphics->loadPlane(kBackgroundPlane)) < 0) return status;
  m_backgroundLoaded = true;
  m_blobSetsLoaded = true;
  loadScreenStep();
  return kZVOk;
}

int32_t CAppApplication::createDictionary() {
  m_pDict = new (std::nothrow) CZVFDict(this);
  if (!m_pDict) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  // The game plays in English whatever the interface language.
  m_pDict->setLanguageFromPrefs(0, false);
  m_pDict->setLanguage(kEnglish);
  return kZVOk;
}

int32_t CAppApplication::initialise() {
  m_firstRun = false;
  // A screen left from a start-up that failed goes first.
  if (m_pLoadScreen) closeLoadScreen();
  // 1. The load screen. The game's rule: it closes at the end of this
  // start-up, when its steps are done, not after a minimum time; so it
  // finishes on its steps and its bar follows them.
  m_pLoadScreen = new (std::nothrow) CAppLoadScreen(this);
  if (!m_pLoadScreen) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  m_pLoadScreen->setFinishOnSteps(true);
  m_pLoadScreen->planSteps(kStartupSteps);

  // 2. The framework's services.
  int32_t status = CZVFApplication::initialise();
  if (status < 0) return status;

  // 3. Music.
  loadScreenStep();
  if ((status = startMusic()) < 0) return status;

  // 4. Sprite sets and the background.
  loadScreenStep();
  if ((status = loadBlobSets()) < 0) return status;

  // 5. Fonts.
  auto* fonts = new (std::nothrow) CAppFontManager(this);
  if (!fonts) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  m_pFontManager = fonts;
  if ((status = fonts->attachFont(kAppGlyphOrder)) < 0) return status;
  loadScreenStep();

  // 6. The close button.
  m_pMinimise = new (std::nothrow) CAppMinimise(this);
  if (!m_pMinimise) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }

  // 7. High scores.
  if ((status = createHighscores()) < 0) return status;
  loadScreenStep();

  // 8. The dictionary.
  if ((status = createDictionary()) < 0) return status;
  loadScreenStep();

  // 9. Preferences: nothing stored is the first run, not a failure.
  status = createPreferences();
  if (status == kNothingStored) {
    m_firstRun = true;
  } else if (status < 0) {
    return status;
  }
  loadScreenStep();

  // 10. Players.
  if ((status = startUsers(!m_firstRun)) < 0) return status;
  if ((status = openGameFromEnvironment()) < 0) return status;

  // 11. The load screen goes.
  closeLoadScreen();
  return kZVOk;
}

int32_t CAppApplication::terminate() {
  // 1. A load screen for the shutdown, when its images can be had.
  if (!m_pLoadScreen && m_pGraphics) {
    auto* screen = new (std::nothrow) CAppLoadScreen(this);
    if (screen) {
      screen->planSteps(kShutdownSteps);
      if (screen->acquireResources() < 0) {
        delete screen;
      } else {
        m_pLoadScreen = screen;
      }
    }
  }
  // 2. The close button.
  if (m_pMinimise) {
    delete m_pMinimise;
    m_pMinimise = nullptr;
  }
  loadScreenStep();
  // 3. The current player's screens and games. Then the screens go while
  // the fonts and the preferences they use are still there.
  saveCurrentUser();
  if (CZVFFormHandler* forms = formHandler()) {
    forms->closeAllForms();
    forms->tick();
  }
  loadScreenStep();
  // 4. Preferences.
  savePreferences();
  loadScreenStep();
  // 5. High scores.
  closeHighscores();
  loadScreenStep();
  // 6. Fonts.
  if (m_pFontManager) {
    m_pFontManager->detachFont();
    delete m_pFontManager;
    m_pFontManager = nullptr;
  }
  loadScreenStep();
  // 7. The hardware-controls service is never created in this game.
  loadScreenStep();
  // 8. The dictionary.
  if (m_pDict) {
    m_pDict->unload();
    delete m_pDict;
    m_pDict = nullptr;
  }
  loadScreenStep();
  m_backgroundLoaded = false;
  m_blobSetsLoaded = false;
  // 9. The framework's services, then the load screen.
  const int32_t status = CZVFApplication::terminate();
  if (m_pLoadScreen) {
    m_pLoadScreen->releaseResources();
    delete m_pLoadScreen;
    m_pLoadScreen = nullptr;
  }
  return status;
}

void CAppApplication::reportError(const char*, int, int32_t) {}

int32_t CAppApplication::showAlert(uint16_t titleId, uint16_t textId, uint16_t buttonId) {
  CZVFFormHandler* forms = m_pUI ? m_pUI->formHandler() : nullptr;
  if (!forms) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  CZVFForm* alert = createAlertForm(kAlertFormId);
  if (!alert) return kZVMissing;
  const int32_t status = forms->openForm(kAlertFormId, alert, 0);
  if (status < 0) return status;
  return setAlertTexts(alert, titleId, textId, buttonId);
}

int32_t CAppApplication::showFatalAlert() {
  CZVFFormHandler* forms = m_pUI ? m_pUI->formHandler() : nullptr;
  CZVFForm* alert = forms ? createAlertForm(kFatalAlertFormId) : nullptr;
  const int32_t status = alert ? forms->openForm(kFatalAlertFormId, alert, 0) : kZVMissing;
  if (status < 0) requestQuit();
  return status;
}

void CAppApplication::drawPanel(int x, int y, int width, int height) {
  CZVFGraphics* g = m_pGraphics;
  if (!g) return;
  const int w = g->getBlobWidth(405);
  const int h = g->getBlobHeight(405);
  // Empty edge images would never advance.
  if (w > 0) {
    for (int px = x + w; px < x + width - w; px += w) {
      g->drawBlob(401, px, y, 0, 255);
      g->drawBlob(405, px, y + height - h, 0, 255);
    }
  }
  if (h > 0) {
    for (int py = y + h; py < y + height - h; py += h) {
      g->drawBlob(406, x, py, 0, 255);
      g->drawBlob(407, x + width - w, py, 0, 255);
    }
  }
  g->drawBlob(400, x, y, 0, 255);
  g->drawBlob(404, x + width - w, y, 0, 255);
  g->drawBlob(402, x, y + height - h, 0, 255);
  g->drawBlob(403, x + width - w, y + height - h, 0, 255);
  g->fillRect(x + w, y + h, width - 2 * w, height - 2 * h, 0, 255,
              CZVFGraphics::packColour(kPanelRed, kPanelGreen, kPanelBlue));
}

void CAppApplication::drawForms() {
  CZVFFormHandler* forms = m_pUI ? m_pUI->formHandler() : nullptr;
  if (forms && forms->formCount() > 0) {
    CZVFApplication::drawForms();
    return;
  }
  if (!m_pGraphics || !m_backgroundLoaded) return;
  CZVFGraphics& g = *m_pGraphics;
  g.markOpaque(ZVFRect{0, 0, static_cast<int16_t>(g.getScreenWidth()),
                       static_cast<int16_t>(g.getScreenHeight())});
  g.beginFormDraw();
  if (!g.computeVisible()) return;
  g.buildFormRectList();
  g.drawBackgroundPlane(kBackgroundPlane);
}
