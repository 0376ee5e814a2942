/*
 * Turns the game screen's array of hint states into pop-ups. AppShowDueHints checks the player
 * form's hint switch, picks the kinds to show, has openHint open a form for them and marks them
 * shown in the caller's array. The opened form gets its strings through setHint, and its own
 * button can turn the same switch off. Both sides find the player form through the form handler.
 */
#include "game/app_hint_form.h"

#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_gadget_host.h"
#include "game/app_game_form.h"
#include "game/app_screens.h"
#include "game/app_user_form.h"

namespace {

constexpr const char* kSource = "app_hint_form";
constexpr uint32_t kButtonEvent = 1;
constexpr uint16_t kFirstString = 2350;
constexpr uint16_t kTimedFireText = 2363;
constexpr uint16_t kTurnFireText = 2364;

CAppUserForm* userFormOf(const CZVFForm* form) {
  CZVFFormHandler* forms = AppFormsOf(form);
  return forms ? dynamic_cast<CAppUserForm*>(forms->findForm(kAppPlayerFormId)) : nullptr;
}

bool openHint(CZVFForm* game, int kind, uint8_t mode) {
  CZVFFormHandler* forms = AppFormsOf(game);
  if (!forms) return false;
  auto* hint = new (std::nothrow) CAppHintForm();
  if (!hint) return false;
  // The strings are set only after the open succeeded, so a form the handler refused is not
  // touched again.
  if (forms->openForm(CAppHintForm::kFormId, hint, 0) != 0) return false;
  hint->setHint(kind, mode);
  return true;
}

}  // namespace

bool AppHintStrings(int kind, uint8_t mode, uint16_t* title, uint16_t* text) {
  if (kind < 0 || kind >= kAppHintKinds) return false;
  *title = static_cast<uint16_t>(kFirstString + 2 * kind);
  *text = static_cast<uint16_t>(kFirstString + 2 * kind + 1);
  // The strings run in pairs: kind 3 gives title 2356 and text 2357. Kind 6 gives title 2362, with
  // text 2363 in mode 1 and 2364 in every other mode.
  if (kind == 6) *text = mode == 1 ? kTimedFireText : kTurnFireText;
  return true;
}

CAppHintForm::CAppHintForm() { setName("frmhint"); }

int32_t CAppHintForm::load(uint16_t formId, uint32_t userData) {
  if (!findOwner(kZVFKindApplication)) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  // Looked up before the base load, so a missing player form fails the load before the base class
  // has done any work.
  m_pUserForm = userFormOf(this);
  if (!m_pUserForm) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  return CAppWidgetForm::load(formId, userData);
}

void CAppHintForm::setHint(int kind, uint8_t mode) {
  uint16_t title = 0, text = 0;
  if (!AppHintStrings(kind, mode, &title, &text)) return;
  setTitleFromResource(title);
  setGadgetValue(kTextLabel, text);
  invalidate();
}

int32_t CAppHintForm::onControl(const ZVFControlEvent* event) {
  if (!event || event->kind != kButtonEvent) return kZVFNotHandled;
  if (event->gadgetId == kHintsOffButton) {
    if (m_pUserForm) m_pUserForm->setHints(0);
  } else if (event->gadgetId != kCloseButton) {
    return kZVFNotHandled;
  }
  invalidate();
  markClosing();
  return kZVFHandled;
}

int AppShowDueHints(CZVFForm* game, uint8_t mode, uint8_t* states) {
  CAppUserForm* user = userFormOf(game);
  if (!user || !user->hints() || !states) return 0;
  int opened = 0;
  if (states[0] < kAppHintShown && !user->resume()) {
    if (openHint(game, 0, mode)) ++opened;
    // Marked shown even when the open failed, so a failing pop-up is not tried again on later
    // calls.
    states[0] = kAppHintShown;
  }
  for (int kind = 1; kind < kAppHintKinds; ++kind) {
    if (states[kind] != kAppHintDue) continue;
    if (openHint(game, kind, mode)) ++opened;
    states[kind] = kAppHintShown;
    // One kind of 1..6 per call: with states 2, 0, 1, 1, 0, 0, 0 kind 2 is shown now and kind 3
    // stays due for a later call.
    break;
  }
  return opened;
}

void CAppGameForm::showDueHint() { AppShowDueHints(this, m_mode, m_hintState); }
