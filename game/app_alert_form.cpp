/*
 * Serves the game's alerts with one button handler: the gadget id picks the action, and the
 * application and form handler are looked up from the form's owner when needed rather than stored.
 * Quit and restart answer not handled when those objects are missing. Saving, ending and starting
 * a game are passed on to methods that work through the player form.
 */
#include "game/app_alert_form.h"

#include <new>

#include "framework/zvf_gadget_host.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_highscores.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "platform/zv_language.h"
#include "widgets/zvf_control_event.h"

namespace {
constexpr uint32_t kButtonEvent = 1;
}  // namespace

CAppAlertForm::CAppAlertForm() { setName("frmalert"); }

CZVFObject* CAppAlertForm::create() { return new (std::nothrow) CAppAlertForm(); }

// An id added to the alert enum must be added here too, or it is reported as no alert.
bool CAppAlertForm::isAlertId(uint16_t formId) {
  switch (formId) {
    case kLanguageRestart:
    case kRules:
    case kScoring:
    case kResetScores:
    case kScoresReset:
    case kNoExportCode:
    case kMessage:
    case kFatal:
    case kEndGame:
    case kResume:
    case kSavedGameUnreadable:
      return true;
    default:
      return false;
  }
}

CAppApplication* CAppAlertForm::application() const {
  // The cast is unchecked: it holds only while the owner found under this kind is a
  // CAppApplication.
  return static_cast<CAppApplication*>(findOwner(kZVFKindApplication));
}

CZVFFormHandler* CAppAlertForm::forms() const {
  CAppApplication* app = application();
  return app && app->ui() ? app->ui()->formHandler() : nullptr;
}

void CAppAlertForm::close() {
  invalidate();
  markClosing();
}

int32_t CAppAlertForm::openAlert(uint16_t formId, uint32_t userData) {
  CAppApplication* app = application();
  CZVFFormHandler* handler = forms();
  if (!app || !handler) return kZVMissing;
  CZVFForm* alert = app->createAlertForm(formId);
  if (!alert) return kZVNoMemory;
  return handler->openForm(formId, alert, userData);
}

int32_t CAppAlertForm::onControl(const ZVFControlEvent* event) {
  if (!event || event->kind != kButtonEvent) return kZVFNotHandled;
  switch (event->gadgetId) {
    case kButtonClose:
    case kButtonCancel:
      close();
      return kZVFHandled;
    case kButtonSaveGame:
      return saveGameAndLeave();
    case kButtonEndWithoutSaving:
      return endGameWithoutSaving();
    case kButtonResume:
      return startGame(true);
    case kButtonNewGame:
      return startGame(false);
    case kButtonQuit: {
      CAppApplication* app = application();
      if (!app) return kZVFNotHandled;
      app->requestQuit();
      return kZVFHandled;
    }
    case kButtonRestart: {
      // Both pointers are fetched before any form closes, since this alert may be among those
      // closed and must not be asked for them afterwards.
      CAppApplication* app = application();
      CZVFFormHandler* handler = forms();
      if (!app || !handler) return kZVFNotHandled;
      // Only forms above the player form go; with no player form open that
      // is every form, this alert among them.
      handler->closeFormsUntil(kPlayerFormId);
      app->setRestartRequested();
      return kZVFHandled;
    }
    case kButtonRevertLanguage:
      // The mask drops the high half: user data 0x00010407 gives 0x0407, language 1031.
      ZVSetLanguage(static_cast<uint16_t>(userData() & 0xFFFF));
      close();
      return kZVFHandled;
    case kButtonResetScores: {
      // The steps below still use this object for owner lookups and openAlert, so close() may mark
      // the form but must not destroy it.
      close();
      CAppApplication* app = application();
      if (app && app->highscores()) app->highscores()->resetAll();
      openAlert(kScoresReset, 0);
      return kZVFHandled;
    }
    default:
      return kZVFNotHandled;
  }
}
