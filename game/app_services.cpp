// The entry points of the game's services: high scores, preferences,
// players and the alert forms. Each pair creates its service at start-up and
// saves or closes it at shutdown. Those of the players still do nothing and
// succeed, so that the game starts and stops with what there is; their
// service plugs in by filling its pair here and nothing else in the start-up
// changes.
#include "game/app_application.h"

#include <new>

#include "framework/zvf_form.h"
#include "framework/zvf_highscores.h"
#include "game/app_alert_form.h"
#include "game/app_preferences.h"

namespace {
constexpr const char* kSource = "app_services";
constexpr uint16_t kHighscoreTables = 2;    // the turn mode and the timed mode
constexpr uint16_t kHighscoreRows = 6;
constexpr uint16_t kHighscoreDefaults = 900;  // table 1's defaults are 901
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

// Start-up step 10: restore the last player's screens unless this is the
// first run, else open the player form and the title, then the create- or
// select-player screen.
int32_t CAppApplication::startUsers(bool) {
  // FIXME: the players and their screens arrive later; until then the game
  // shows its background and the close button.
  return kZVOk;
}

// Shutdown step 3: the player form (1190) saves the current player's stack
// of screens and saved games.
int32_t CAppApplication::saveCurrentUser() {
  // FIXME: arrives with the player form.
  return kZVOk;
}

// Every step, before the forms tick: the pending player operation (switch,
// rename, create). 1 skips the forms' tick of that step.
int32_t CAppApplication::runPendingUserOp() {
  // FIXME: arrives with the players (m_pendingUserOp stays 0 until then).
  return kZVOk;
}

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
