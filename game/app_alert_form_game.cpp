// The alert buttons that act on the game: they need the player form (1190),
// which keeps the saved-game slots, the chosen mode and the resume flag. The
// game start and the ways out of a game live with it (app_game_start.cpp).
#include "game/app_alert_form.h"

#include "framework/zvf_form_handler.h"
#include "game/app_game_start.h"

int32_t CAppAlertForm::saveGameAndLeave() {
  CZVFFormHandler* handler = forms();
  if (!handler || !handler->findForm(kPlayerFormId) || !handler->findForm(kGameFormId)) return kZVFNotHandled;
  return AppSaveGameAndLeave(this);
}

int32_t CAppAlertForm::endGameWithoutSaving() {
  CZVFFormHandler* handler = forms();
  if (!handler || !handler->findForm(kPlayerFormId)) return kZVFNotHandled;
  return AppEndGameWithoutSaving(this);
}

int32_t CAppAlertForm::startGame(bool resume) {
  CZVFFormHandler* handler = forms();
  if (!handler || !handler->findForm(kPlayerFormId)) return kZVFNotHandled;
  return AppStartFromResumeAlert(this, resume);
}
