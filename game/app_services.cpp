// The entry points of the game's services that later work builds: high
// scores, preferences, players and the alert forms. Each does nothing and
// succeeds while its service does not exist, so that the game starts and
// stops with what there is; a service plugs in by filling its pair here
// (create at start-up, save or close at shutdown) and nothing else in the
// start-up changes.
#include "game/app_application.h"

#include "framework/zvf_form.h"

// Start-up step 7: create the CZVFHighscores as m_pHighscores and initialise
// it with 2 tables of 6 rows whose defaults come from string 900.
int32_t CAppApplication::createHighscores() {
  // FIXME: the high-score service is created here once it exists.
  return kZVOk;
}

// Shutdown step 5: close the high scores (which writes them) and delete them.
int32_t CAppApplication::closeHighscores() {
  // FIXME: closes and deletes m_pHighscores once the service exists.
  return kZVOk;
}

// Start-up step 9: create the CAppPreferences (preference id 0x7072) as
// m_pPreferences and load it. -4 (nothing stored) is the first run: the
// start-up goes on and does not restore the last player.
int32_t CAppApplication::createPreferences() {
  // FIXME: the game's preferences record is created and loaded here once it
  // exists; until then every start is a first run.
  return -4;
}

// Shutdown step 4: save the preferences and delete them.
int32_t CAppApplication::savePreferences() {
  // FIXME: saves and deletes m_pPreferences once the record exists.
  return kZVOk;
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

// A new alert form (1194, or the fatal alert 1196), or null.
CZVFForm* CAppApplication::createAlertForm(uint16_t) {
  // FIXME: the alert forms arrive with the alert screens.
  return nullptr;
}

int32_t CAppApplication::setAlertTexts(CZVFForm*, uint16_t, uint16_t, uint16_t) {
  // FIXME: the title and gadgets 20 and 1 are set once the alert forms exist.
  return kZVOk;
}
