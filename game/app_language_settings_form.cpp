#include "game/app_language_settings_form.h"

#include <new>

#include "framework/zvf_form_events.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_ui.h"
#include "framework/zvf_utils.h"
#include "game/app_alert_form.h"
#include "game/app_application.h"
#include "platform/zv_language.h"
#include "widgets/zvf_control_event.h"

namespace {

constexpr const char* kSource = "app_language_settings_form";

struct LanguageGadget {
  uint16_t gadget;
  uint16_t language;
};
constexpr LanguageGadget kLanguages[] = {
    {1081, 1031},  // German
    {1082, 1033},  // English (United States)
    {1083, 1034},  // Spanish
    {1084, 1036},  // French
    {1085, 1040},  // Italian
};

}  // namespace

CAppLanguageSettingsForm::CAppLanguageSettingsForm() { setName("frmlang"); }

CZVFObject* CAppLanguageSettingsForm::create() { return new (std::nothrow) CAppLanguageSettingsForm(); }

uint16_t CAppLanguageSettingsForm::languageOf(uint16_t gadgetId) {
  for (const LanguageGadget& l : kLanguages) {
    if (l.gadget == gadgetId) return l.language;
  }
  return 0;
}

uint16_t CAppLanguageSettingsForm::gadgetOf(uint16_t language) {
  for (const LanguageGadget& l : kLanguages) {
    if (l.language == language) return l.gadget;
  }
  return 0;
}

void CAppLanguageSettingsForm::showLanguage(uint16_t language) {
  for (const LanguageGadget& l : kLanguages) setGadgetValue(l.gadget, 0);
  if (const uint16_t g = gadgetOf(language)) setGadgetValue(g, 1);
}

int32_t CAppLanguageSettingsForm::onFormEvent(const ZVFFormEvent* event) {
  if (!event) return kZVFNotHandled;
  if (event->kind != kZVFFormLoaded && event->kind != kZVFFormResumed) return kZVFHandled;
  // The language the interface shows is the one of the load: a resume (the
  // program reactivated, an alert above closed) only refreshes the boxes, so
  // a choice made before it still restarts the game when the screen is left.
  if (event->kind == kZVFFormLoaded) m_startLanguage = ZVFGetLanguage();
  showLanguage(ZVFGetLanguage());
  return kZVFHandled;
}

int32_t CAppLanguageSettingsForm::done() {
  if (ZVFGetLanguage() == m_startLanguage) {
    invalidate();
    markClosing();
    return kZVFHandled;
  }
  auto* app = static_cast<CAppApplication*>(findOwner(kZVFKindApplication));
  CZVFFormHandler* forms = app && app->ui() ? app->ui()->formHandler() : nullptr;
  if (!forms) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVFNotHandled;
  }
  if (forms->findForm(CAppAlertForm::kGameFormId)) {
    // A game is open: the player decides between a restart and the former
    // language, which the alert keeps as a plain value.
    CZVFForm* alert = app->createAlertForm(CAppAlertForm::kLanguageRestart);
    if (!alert) return kZVFNotHandled;
    forms->openForm(CAppAlertForm::kLanguageRestart, alert, m_startLanguage);
    return kZVFHandled;
  }
  forms->closeFormsUntil(CAppAlertForm::kPlayerFormId);
  app->setRestartRequested();
  return kZVFHandled;
}

int32_t CAppLanguageSettingsForm::onControl(const ZVFControlEvent* event) {
  if (!event) return kZVFNotHandled;
  if (const uint16_t language = languageOf(event->gadgetId)) {
    ZVSetLanguage(language);
    showLanguage(language);
    invalidate();
    return kZVFHandled;
  }
  if (event->gadgetId == kDone) return done();
  return kZVFNotHandled;
}
