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

#include <cstddef>
#include <cstdint>

#include "framework/zvf_application.h"

class CZVFDict;
class CZVFForm;
class CZVFFormHandler;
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
  // AppSetDefaultControls, for a controls service that an application
  // creates (the game creates none).
  ZVDefaultControlsFn defaultControls() const override;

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

  // Player operations (app_user_ops.cpp). A screen only records what it
  // wants; the next step carries it out before the forms tick, so that no
  // screen is removed while it handles an event. One request is pending at
  // most: a new one replaces it; a recorded user error wins over it.
  enum : uint32_t { kUserOpNone = 0, kUserOpSwitch = 1, kUserOpRename = 2, kUserOpCreate = 3 };
  // User errors: the next step resets to the player selection and shows
  // the error's alert.
  enum : uint32_t {
    kUserErrorRename = 1,     // a rename failed to restore or save the player
    kUserErrorDelete = 2,     // deleting a player's database failed
    kUserErrorAdd = 3,        // adding a player failed
    kUserErrorSwitch = 4,     // a switch failed and no valid player is left
    kUserErrorName = 6,       // the name is empty, too long or holds other characters
    kUserErrorNameTaken = 7,  // a player of that name exists
    kUserErrorTooMany = 8,    // there are already 8 players
  };
  // Switch to player index, then close every form above keepFormId.
  void requestSwitchUser(int16_t index, uint16_t keepFormId);
  void requestRenameUser(const char16_t* newName, int16_t index);
  // Create player index (already added to the preferences) of that name.
  void requestCreateUser(const char16_t* name, int16_t index, uint16_t keepFormId, int16_t previousUser);
  void setUserError(uint32_t code);
  uint32_t pendingUserOp() const { return m_pendingUserOp; }
  int16_t pendingUserIndex() const { return m_pendingUserIndex; }
  uint32_t userError() const { return m_userError; }
  // The string of a user error's alert text; 0 for a code without one.
  static uint16_t userErrorText(uint32_t code);

  // A new object of the game's form of that id (the player screens, the
  // title, the player form, the application menu's screens, the alerts);
  // null when that screen's class does not exist (yet) or memory ran out.
  CZVFForm* createForm(uint16_t formId);
  // createForm, then CZVFFormHandler::openForm with the user parameter: 0,
  // -50 without a form handler, -5 when no class makes that form, or the
  // open's failure.
  int32_t openGameForm(uint16_t formId, uint32_t userData = 0);
  // The open player form (1190), or null.
  CZVFForm* findUserForm() const;
  CZVFFormHandler* formHandler() const;
  // A new alert form (CAppAlertForm) for any of the game's alert ids (1194,
  // the fatal 1196, 1090, 1110 ...), or null for another id or without
  // memory. The caller opens it with a plain value as user parameter.
  CZVFForm* createAlertForm(uint16_t formId);
  // QUILLMOTH_GAME=0 or 1 opens the game screen of that mode at once, with
  // no player (headless runs and tests; app_game_start.cpp). 0 when unset.
  int32_t openGameFromEnvironment();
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

  // The steps of the player operations (app_user_ops.cpp).
  void resetToSelection();
  int32_t switchUser();
  int32_t renameUser();
  int32_t createUser();
  // Marks every form closing and ticks the form handler at once, so that
  // the forms are gone before the next ones open.
  void clearForms();
  // Title (1000) and selection (1191) over the player form, then every
  // form above keepFormId closes.
  void openTitleAndSelection(uint16_t keepFormId);

  uint32_t m_pendingUserOp = kUserOpNone;
  int16_t m_pendingUserIndex = 0;
  // The name of a rename or a creation, terminated.
  char16_t m_pendingUserName[11] = {};
  // The form to keep of a switch or a creation.
  uint16_t m_keepFormId = 0;
  int16_t m_previousUser = -1;
  uint32_t m_userError = 0;
  CZVFHighscores* m_pHighscores = nullptr;
  CAppPreferences* m_pPreferences = nullptr;
  CZVFDict* m_pDict = nullptr;
  bool m_firstRun = false;
  bool m_backgroundLoaded = false;
  bool m_blobSetsLoaded = false;
};

// The application menu's commands that open a screen (app_menu.cpp): the
// command and the form it opens; the table's length in count.
struct AppMenuForm {
  uint16_t command;
  uint16_t formId;
};
const AppMenuForm* AppMenuForms(size_t* count);

// The default key of each game action, handed to a controls manager as its
// default-controls callback.
class ZVControlsManager;
int32_t AppSetDefaultControls(ZVControlsManager* manager);
