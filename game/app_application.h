// CAppApplication: the game's application object. It offers the game's ten
// screen modes and their layouts, brings the game's own services up after
// the framework's (music, sprite sets, fonts, the close button, high scores,
// the dictionary, preferences, players) behind a load screen and takes them
// down again, throttles the frame rate while nothing moves, and registers
// the game's form classes by name.
//
// The services that later work builds are reached through named entry
// points (app_services.cpp): createHighscores / closeHighscores,
// createPreferences / savePreferences, startUsers / saveCurrentUser /
// runPendingUserOp, createAlertForm. Main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_application.h"

class CZVFDict;
class CZVFForm;
class CZVFHighscores;
class CAppPreferences;

class CAppApplication : public CZVFApplication {
 public:
  // Frame periods of the throttle, in 10 ms ticks.
  static constexpr int16_t kBusyPeriod = 2;
  static constexpr int16_t kIdlePeriod = 10;
  static constexpr uint32_t kIdleFramesBeforeThrottle = 25;
  // Planned load-screen steps of the start-up and of the shutdown (the
  // framework's initialise adds its own 8).
  static constexpr uint16_t kStartupSteps = 12;
  static constexpr uint16_t kShutdownSteps = 6 + 5;
  static constexpr uint16_t kPreferencesId = 0x7072;
  static constexpr uint16_t kAlertFormId = 1194;
  static constexpr uint16_t kFatalAlertFormId = 1196;
  static constexpr uint16_t kBackgroundPlane = 0;
  // Blob set 21: the frames, arrows, state images and buttons of menu bars,
  // pop-ups and button bars (content/art/menus-bars.json).
  static constexpr uint16_t kMenuBarArt = 21;

  CAppApplication();
  ~CAppApplication() override;

  int32_t getScreenModes(const void** table) override;
  // The game's table for the code, with the scale functions of the code;
  // null for a code that no row of the mode table offers.
  const int16_t* setScreenLayout(int32_t layoutCode) override;
  void onFrameStart() override { preStep(); }
  int32_t onFrame() override { return runPendingUserOp(); }
  int32_t registerFactories() override;
  int32_t initialise() override;
  int32_t terminate() override;
  int32_t onMenu(const ZVFMenuEvent* event) override;
  void reportError(const char* source, int line, int32_t status) override;

  // The frame throttle, at the start of every step.
  void preStep();
  // The game's form classes, after the framework's gadget classes.
  int32_t registerFormTypes();

  int32_t startMusic();
  // Blob sets 0 and 18, 1, 2, 3 and plane 0, with a load-screen step after
  // each; the first failure is returned.
  int32_t loadBlobSets();
  // Opens the alert form with a title, a text and a button label (string
  // ids); the fatal alert quits when it cannot be shown.
  int32_t showAlert(uint16_t titleId, uint16_t textId, uint16_t buttonId);
  int32_t showFatalAlert();
  // The nine-slice panel of images 400-407 around a brown centre.
  void drawPanel(int x, int y, int width, int height);

  // Entry points of the services that later work builds (app_services.cpp).
  // Each returns 0 while its service does not exist yet.
  int32_t createHighscores();
  int32_t closeHighscores();
  // Creates and loads the game's preferences: 0 loaded, -4 nothing stored
  // (the first run), or a failure.
  int32_t createPreferences();
  int32_t savePreferences();
  int32_t startUsers(bool restoreLastUser);
  int32_t saveCurrentUser();
  int32_t runPendingUserOp();
  // A new alert form (CAppAlertForm) for any of the game's alert ids (1194,
  // the fatal 1196, 1090, 1110 ...), or null for another id or without
  // memory. The caller opens it with a plain value as user parameter.
  CZVFForm* createAlertForm(uint16_t formId);
  // Sets an open alert's title from a string and the values of its gadgets
  // 20 (the text's string id) and 1 (the button's string id).
  int32_t setAlertTexts(CZVFForm* alert, uint16_t titleId, uint16_t textId, uint16_t buttonId);

  CZVFDict* dictionary() const { return m_pDict; }
  CZVFHighscores* highscores() const { return m_pHighscores; }
  CAppPreferences* preferences() const { return m_pPreferences; }
  // Whether the last start-up found no stored preferences.
  bool isFirstRun() const { return m_firstRun; }

 protected:
  // With no form open (before the game's screens exist, or between them)
  // the background plane shows, so a frame never presents black.
  void drawForms() override;

 private:
  int32_t createDictionary();

  uint32_t m_pendingUserOp = 0;
  uint16_t m_pendingUserIndex = 0;
  char16_t m_pendingUserName[11] = {};
  uint16_t m_keepFormId = 0;
  uint16_t m_previousUser = 0;
  uint32_t m_userError = 0;
  CZVFHighscores* m_pHighscores = nullptr;
  CAppPreferences* m_pPreferences = nullptr;
  CZVFDict* m_pDict = nullptr;
  bool m_firstRun = false;
  bool m_backgroundLoaded = false;
  bool m_blobSetsLoaded = false;
};

// The default key of each game action, handed to a controls manager as its
// default-controls callback.
class ZVControlsManager;
int32_t AppSetDefaultControls(ZVControlsManager* manager);
