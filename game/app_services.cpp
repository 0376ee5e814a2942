// The entry points of the game's services: high scores, preferences,
// players and the alert forms. Each pair creates its service at start-up and
// saves or closes it at shutdown.
#include "game/app_application.h"

#include <new>
#include <string>
#include <string_view>

#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_highscores.h"
#include "framework/zvf_rsrc_database.h"
#include "game/app_alert_form.h"
#include "game/app_preferences.h"
#include "game/app_user_form.h"
#include "platform/ctl_state.h"
#include "platform/zv_byte_order.h"

namespace {
constexpr const char* kSource = "app_services";
constexpr uint16_t kHighscoreTables = 2;    // the turn mode and the timed mode
constexpr uint16_t kHighscoreRows = 6;
constexpr uint16_t kHighscoreDefaults = 900;  // table 1's defaults are 901
constexpr uint32_t kUserType = zv::fourCC("USER");
constexpr std::u16string_view kUserSuffix = u"-QuillmothUser";
constexpr uint16_t kTitleForm = 1000;
constexpr uint16_t kUserForm = 1190;
constexpr uint16_t kSelectForm = 1191;
constexpr uint16_t kCreateForm = 1195;
constexpr uint16_t kCancelGadget = 2;
}  // namespace

static_assert(CAppApplication::kPreferencesId == kAppPreferencesId);

// Start-up step 7: create the CZVFHighscores as m_pHighscores and initialise
// it with 2 tables of 6 rows whose defaults come from string 900.
int32_t CAppApplication::createHighscores() {
  m_pHighscores = new (std::nothrow) CZVFHighscores(this);
  if (!m_pHighscores) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  return m_pHighscores->initialise(kHighscoreTables, kHighscoreRows, kHighscoreDefaults, 0);
}

// Shutdown step 5: close the high scores (which writes them) and delete them.
int32_t CAppApplication::closeHighscores() {
  if (!m_pHighscores) return kZVOk;
  const int32_t status = m_pHighscores->close();
  delete m_pHighscores;
  m_pHighscores = nullptr;
  return status;
}

// Start-up step 9: create the CAppPreferences (preference id 0x7072) as
// m_pPreferences and load it. -4 (nothing stored) is the first run: the
// start-up goes on and does not restore the last player.
int32_t CAppApplication::createPreferences() {
  m_pPreferences = new (std::nothrow) CAppPreferences(this);
  if (!m_pPreferences) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  return m_pPreferences->load();
}

// Shutdown step 4: save the preferences and delete them.
int32_t CAppApplication::savePreferences() {
  if (!m_pPreferences) return kZVOk;
  const int32_t status = m_pPreferences->save();
  delete m_pPreferences;
  m_pPreferences = nullptr;
  return status;
}

// Start-up step 10: the player list from the player databases on disk, then
// the last player's screens unless this is the first run; else the player
// form and the title, then the create- or select-player screen.
int32_t CAppApplication::startUsers(bool restoreLastUser) {
  CZVFFormHandler* forms = formHandler();
  if (!forms || !m_pPreferences) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  CAppPreferences& prefs = *m_pPreferences;
  char16_t last[kAppUserNameSize] = {};
  const bool remembered = restoreLastUser && prefs.getUserName(prefs.getCurrentUser(), last);

  prefs.clearUsers();
  CZVFRsrcDatabase finder;
  std::u16string name;
  for (bool restart = true; finder.findNextDatabase(ZVGetCreatorCode(), kUserType, restart, &name) == 0;
       restart = false) {
    // A player database is named by the player's name and the suffix. A
    // name that is no player name (another character, too long, empty) or
    // that differs only in case from one taken already is skipped.
    const size_t suffixAt = name.size() > kUserSuffix.size() ? name.size() - kUserSuffix.size() : 0;
    if (suffixAt == 0 || std::u16string_view(name).substr(suffixAt) != kUserSuffix) continue;
    const std::u16string player = name.substr(0, suffixAt);
    if (!CAppPreferences::isValidUserName(player.c_str())) continue;
    if (prefs.findUserIgnoringCase(player.c_str()) >= 0) continue;
    // The header must name the same database, or the player could never be
    // opened again by name.
    CZVFRsrcDatabase header;
    if (header.open(name, ZVGetCreatorCode(), kUserType, false, true) != 0) continue;
    header.close();
    prefs.addUser(player.c_str(), nullptr);
  }
  prefs.setCurrentUser(-1);

  bool restored = false;
  if (remembered) {
    const int index = prefs.findUser(last);
    char16_t database[kAppUserDatabaseNameSize];
    if (index >= 0 && prefs.getUserDatabaseName(index, database)) {
      prefs.setCurrentUser(index);
      restored = forms->restoreForms(ZVGetCreatorCode(), database, false, CZVFFormHandler::kNone) >= 0;
    }
  }
  if (!restored || forms->formCount() == 0 || !findUserForm()) {
    forms->closeAllForms();
    forms->tick();
    openGameForm(kUserForm);
  }
  if (forms->getTopFormId() == kUserForm) openGameForm(kTitleForm);
  if (!restored) {
    if (prefs.getUserCount() > 0) {
      prefs.setCurrentUser(-1);
      openGameForm(kSelectForm);
    } else if (openGameForm(kCreateForm) >= 0) {
      // Without a player the creation screen cannot be left.
      if (CZVFForm* create = forms->findForm(kCreateForm)) create->removeGadget(kCancelGadget);
    }
  }
  return kZVOk;
}

// Shutdown step 3: the player form (1190) saves the current player's stack
// of screens and saved games.
int32_t CAppApplication::saveCurrentUser() {
  CZVFForm* user = findUserForm();
  if (!user || !m_pPreferences || !m_pPreferences->isValidUser(m_pPreferences->getCurrentUser())) return kZVOk;
  return static_cast<CAppUserForm*>(user)->saveUser(m_pPreferences->getCurrentUser());
}

// runPendingUserOp and the player operations: app_user_ops.cpp.

// A new alert form of any of the game's alert ids, or null.
CZVFForm* CAppApplication::createAlertForm(uint16_t formId) {
  if (!CAppAlertForm::isAlertId(formId)) return nullptr;
  return new (std::nothrow) CAppAlertForm();
}

// The title from a string; the text label 20 and the button 1 take their
// string ids as values.
int32_t CAppApplication::setAlertTexts(CZVFForm* alert, uint16_t titleId, uint16_t textId, uint16_t buttonId) {
  if (!alert) return kZVMissing;
  alert->setTitleFromResource(titleId);
  alert->setGadgetValue(CAppAlertForm::kTextGadget, textId);
  alert->setGadgetValue(CAppAlertForm::kButtonClose, buttonId);
  alert->invalidate();
  return kZVOk;
}
