// The alert buttons that act on the game: they need the player form (1190),
// which keeps the saved-game slots, the chosen mode and the resume flag.
#include "game/app_alert_form.h"

#include "framework/zvf_form_handler.h"

int32_t CAppAlertForm::saveGameAndLeave() {
  CZVFFormHandler* handler = forms();
  if (!handler || !handler->findForm(kPlayerFormId) || !handler->findForm(kGameFormId)) return kZVFNotHandled;
  // FIXME: the player form stores the game screen in the slot of its mode,
  // every form above it closes, the title opens and the player is saved,
  // once CAppUserForm exists.
  return kZVFNotHandled;
}

int32_t CAppAlertForm::endGameWithoutSaving() {
  CZVFFormHandler* handler = forms();
  if (!handler || !handler->findForm(kPlayerFormId)) return kZVFNotHandled;
  // FIXME: the slot of the player form's mode is freed, every form above it
  // closes, the title opens and the current player is saved, once
  // CAppUserForm exists.
  return kZVFNotHandled;
}

int32_t CAppAlertForm::startGame(bool) {
  CZVFFormHandler* handler = forms();
  if (!handler || !handler->findForm(kPlayerFormId)) return kZVFNotHandled;
  // FIXME: resume sets the player form's resume flag; a new game frees the
  // slot of its mode and clears the flag; then the game starts with this
  // alert as its caller, once CAppUserForm and StartGame exist.
  return kZVFNotHandled;
}
