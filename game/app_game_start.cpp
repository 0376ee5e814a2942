#include "game/app_game_start.h"

#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "game/app_application.h"
#include "game/app_game_form.h"
#include "game/app_preferences.h"
#include "game/app_screens.h"
#include "game/app_tutorial_form.h"
#include "game/app_user_form.h"

namespace {

constexpr const char* kSource = "app_game_start";
constexpr uint16_t kTitleFormId = 1000;
constexpr uint16_t kTutorialFormId = 1180;
constexpr uint16_t kUnreadableAlertId = 1240;

struct Flow {
  CZVFApplication* app = nullptr;
  CZVFFormHandler* forms = nullptr;
  CAppUserForm* user = nullptr;
};

Flow flowOf(CZVFForm* caller) {
  Flow f;
  if (!caller) return f;
  f.app = static_cast<CZVFApplication*>(caller->findOwner(kZVFKindApplication));
  f.forms = static_cast<CZVFFormHandler*>(caller->findOwner(kZVFKindFormHandler));
  if (f.forms) f.user = dynamic_cast<CAppUserForm*>(f.forms->findForm(CAppUserForm::kFormId));
  return f;
}

void report(const Flow& f, int line, int32_t status) {
  if (f.app) f.app->reportError(kSource, line, status);
}

// A new form of the game's screens that a game start opens: the game screen
// is made here, the title through its class factory, the others by the
// screens' module. Null when the screen's class does not exist.
CZVFForm* makeForm(const Flow& f, uint16_t formId) {
  if (formId == CAppGameForm::kFormId) return new (std::nothrow) CAppGameForm();
  if (formId == kTitleFormId) {
    return f.app ? dynamic_cast<CZVFForm*>(CreateFormByName(f.app->factories(), "frmtitle")) : nullptr;
  }
  return AppCreateScreen(f.app, formId);
}

int32_t open(const Flow& f, uint16_t formId, uint32_t userData = 0) {
  CZVFForm* form = makeForm(f, formId);
  if (!form) return kZVResourceMissing;
  return f.forms->openForm(formId, form, userData);
}

// Back to the title over the player form, and the current player saved.
void leaveToTitle(const Flow& f) {
  f.forms->closeFormsUntil(CAppUserForm::kFormId);
  open(f, kTitleFormId);
  auto* app = dynamic_cast<CAppApplication*>(f.app);
  const int current = app && app->preferences() ? app->preferences()->getCurrentUser() : -1;
  const int32_t status = f.user->saveUser(current);
  if (status != 0) report(f, __LINE__, status);
}

}  // namespace

int32_t StartGame(CZVFForm* caller) {
  const Flow f = flowOf(caller);
  if (!f.forms) {
    if (caller) caller->reportError(kSource, __LINE__, kZVFNotHandled);
    return kZVFNotHandled;
  }
  if (!f.user) {
    report(f, __LINE__, kZVMissing);
    return kZVMissing;
  }
  f.forms->closeFormsUntil(CAppUserForm::kFormId);
  auto* game = new (std::nothrow) CAppGameForm();
  if (!game) return kZVNoMemory;
  game->setMode(f.user->mode());
  const int32_t opened = f.forms->openForm(CAppGameForm::kFormId, game, caller->userData());
  if (opened != 0) return opened;
  if (f.user->resume()) {
    if (f.user->restoreSavedGame(f.user->mode(), game, true) != 0) {
      // The slot keeps the game that could not be read; the player is back
      // at the title with the alert, and no tutorial opens over them.
      f.forms->closeFormsUntil(CAppUserForm::kFormId);
      open(f, kTitleFormId);
      open(f, kUnreadableAlertId);
      return kZVOk;
    }
    caller->invalidate();
    caller->markClosing();
  }
  if (f.user->tutorial() && open(f, kTutorialFormId) == 0) {
    auto* tutorial = dynamic_cast<CAppTutorialForm*>(f.forms->findForm(kTutorialFormId));
    if (tutorial) tutorial->startAtFirstPage();
  }
  return kZVOk;
}

int32_t AppSaveGameAndLeave(CZVFForm* caller) {
  const Flow f = flowOf(caller);
  CZVFForm* game = f.forms && f.user ? f.forms->findForm(CAppGameForm::kFormId) : nullptr;
  if (!game) return kZVFNotHandled;
  const int32_t status = f.user->storeSavedGame(f.user->mode(), game);
  if (status != 0) {
    // Nothing was saved: the game goes on and the player is told, instead
    // of closing a game that exists nowhere else.
    report(f, __LINE__, status);
    caller->markClosing();
    auto* app = dynamic_cast<CAppApplication*>(f.app);
    if (app) app->showAlert(kAppSaveFailedTitle, kAppSaveFailedText, kAppOkButton);
    return kZVFHandled;
  }
  leaveToTitle(f);
  return kZVFHandled;
}

int32_t AppEndGameWithoutSaving(CZVFForm* caller) {
  const Flow f = flowOf(caller);
  if (!f.forms || !f.user) return kZVFNotHandled;
  f.user->freeSavedGame(f.user->mode());
  leaveToTitle(f);
  return kZVFHandled;
}

int32_t AppStartFromResumeAlert(CZVFForm* caller, bool resume) {
  const Flow f = flowOf(caller);
  if (!f.forms || !f.user) return kZVFNotHandled;
  if (!resume) f.user->freeSavedGame(f.user->mode());
  f.user->setResume(resume);
  StartGame(caller);
  return kZVFHandled;
}
