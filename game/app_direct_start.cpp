/*
 * Builds a game form, sets it up and hands it to the form handler. The environment decides the
 * mode first, and without a valid one no form is created.
 */
#include "game/app_direct_start.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/zvf_form_handler.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_game_form.h"

CZVFObject* AppCreateGameForm() { return new (std::nothrow) CAppGameForm(); }

int32_t AppOpenGameScreen(CAppApplication* app, uint8_t mode) {
  CZVFFormHandler* forms = app && app->ui() ? app->ui()->formHandler() : nullptr;
  if (!forms) return kZVMissing;
  auto* form = new (std::nothrow) CAppGameForm();
  if (!form) return kZVNoMemory;
  // Mode and standalone are set before openForm, because the form loads inside that call.
  form->setMode(mode);
  form->setStandalone(true);
  // The handler owns the form from here on, also when its load fails.
  return forms->openForm(CAppGameForm::kFormId, form, 0);
}

int AppGameModeFromEnvironment() {
  const char* value = std::getenv("QUILLMOTH_GAME");
  if (!value) return -1;
  // The whole text must match: "1" gives 1, while "01" gives -1.
  if (std::strcmp(value, "0") == 0) return 0;
  if (std::strcmp(value, "1") == 0) return 1;
  return -1;
}

int32_t CAppApplication::openGameFromEnvironment() {
  const int mode = AppGameModeFromEnvironment();
  // No mode asked for is a normal start, not a failure.
  if (mode < 0) return kZVOk;
  return AppOpenGameScreen(this, static_cast<uint8_t>(mode));
}
