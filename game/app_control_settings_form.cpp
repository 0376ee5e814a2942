/*
 * Lets the player see and change the keys bound to five game actions. The settings form fills one
 * gadget per action with its key names, and pressing such a gadget opens the capture form with the
 * gadget's id as user data. The capture form waits until all keys are up, binds the next key
 * pressed to the matching action and closes. The settings form rereads the names whenever it is
 * loaded or resumed. Both forms reach the bindings through the application's controls service and
 * refuse to load without it.
 */
#include "game/app_control_settings_form.h"

#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_form_core.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_ui.h"
#include "game/app_controls_access.h"
#include "widgets/zvf_control_event.h"

namespace {

constexpr const char* kSource = "app_control_settings_form";
constexpr uint32_t kButtonEvent = 1;
constexpr uint16_t kKeyCount = 256;
constexpr size_t kNamesCapacity = 128;

struct ControlAction {
  uint16_t gadget;
  uint8_t action;
};
// Both forms rely on this table: the settings form to fill the labels, the capture form to turn a
// gadget id back into an action.
constexpr ControlAction kActions[] = {
    {1066, 2},  // left
    {1067, 3},  // right
    {1068, 0},  // up
    {1069, 1},  // down
    {1070, 8},  // select
};

CZVFApplication* applicationOf(const CZVFObject* o) {
  return static_cast<CZVFApplication*>(o->findOwner(kZVFKindApplication));
}

}  // namespace

CAppControlSettingsForm::CAppControlSettingsForm() { setName("frmctrl"); }

CZVFObject* CAppControlSettingsForm::create() { return new (std::nothrow) CAppControlSettingsForm(); }

IAppControls* CAppControlSettingsForm::controls() const { return AppControlsOf(applicationOf(this)); }

int32_t CAppControlSettingsForm::load(uint16_t formId, uint32_t userData) {
  // Checked before the base class loads the form, so a missing service stops the load early.
  if (!applicationOf(this) || !controls()) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  return CAppWidgetForm::load(formId, userData);
}

int32_t CAppControlSettingsForm::showKeyNames() {
  if (!applicationOf(this)) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  IAppControls* c = controls();
  if (!c) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  for (const ControlAction& a : kActions) {
    // Zeroed anew for each action, so one action's names cannot carry over into the next label.
    char16_t names[kNamesCapacity] = {};
    c->getActionKeyNames(names, kNamesCapacity, a.action);
    setGadgetText(a.gadget, names);
  }
  return kZVOk;
}

int32_t CAppControlSettingsForm::onFormEvent(const ZVFFormEvent* event) {
  if (!event || (event->kind != kZVFFormLoaded && event->kind != kZVFFormResumed)) return kZVFNotHandled;
  showKeyNames();
  return kZVFHandled;
}

int32_t CAppControlSettingsForm::onControl(const ZVFControlEvent* event) {
  if (!event || event->kind != kButtonEvent) return kZVFNotHandled;
  // Handled before the application is looked up, so the form can close even when no service is
  // found.
  if (event->gadgetId == kDone) {
    invalidate();
    markClosing();
    return kZVFHandled;
  }
  CZVFApplication* app = applicationOf(this);
  if (event->gadgetId == kDefaults) {
    IAppControls* c = controls();
    if (!app || !c) {
      reportError(kSource, __LINE__, kZVMissing);
      return kZVFNotHandled;
    }
    c->setDefaults();
    // The labels hold text, not live bindings, so they have to be filled again after the reset.
    showKeyNames();
    return kZVFHandled;
  }
  CZVFFormHandler* forms = app && app->ui() ? app->ui()->formHandler() : nullptr;
  if (!forms) return kZVFNotHandled;
  auto* capture = new (std::nothrow) CAppControlPressForm();
  if (!capture) return kZVFNotHandled;
  // Any remaining button gets here, whether or not it is in kActions. The gadget id travels as the
  // form's user data and tells the capture form which action to bind.
  forms->openForm(kCaptureFormId, capture, event->gadgetId);
  return kZVFHandled;
}

CAppControlPressForm::CAppControlPressForm() { setName("frmkey"); }

CZVFObject* CAppControlPressForm::create() { return new (std::nothrow) CAppControlPressForm(); }

IAppControls* CAppControlPressForm::controls() const { return AppControlsOf(applicationOf(this)); }

uint8_t CAppControlPressForm::controlSlot(uint32_t gadgetId) {
  for (const ControlAction& a : kActions) {
    if (a.gadget == gadgetId) return a.action;
  }
  // An id outside the table gives kNoAction, which callers must test before using the result;
  // 1070, for example, gives action 8.
  return kNoAction;
}

int32_t CAppControlPressForm::load(uint16_t formId, uint32_t userData) {
  if (!applicationOf(this) || !controls()) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  return CAppWidgetForm::load(formId, userData);
}

int32_t CAppControlPressForm::onFormEvent(const ZVFFormEvent* event) {
  if (!event || event->kind != kZVFFormLoaded) return kZVFNotHandled;
  IAppControls* c = controls();
  if (!applicationOf(this) || !c) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  // Only a control gadget names a title (2131-2135); the id is a plain value.
  if (controlSlot(userData()) != kNoAction) {
    setTitleFromResource(static_cast<uint16_t>(userData() + kTitleOffset));
    if (core()) core()->measureTitle();
  }
  // Old key states are dropped and the form starts unarmed, so the press that opened it is not
  // taken as the new binding.
  c->clearKeyStates();
  m_armed = 0;
  return kZVFHandled;
}

int32_t CAppControlPressForm::onTick() {
  CZVFApplication* app = applicationOf(this);
  IAppControls* c = controls();
  if (!app || !c) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  // The screen waits for a key: the frame rate stays up meanwhile.
  app->setIdleFrames(0);
  c->poll();
  // Capture starts only after a tick in which all 256 keys read as up. If Enter opened the form
  // and is still held, each tick returns here until it is released. The arming tick itself accepts
  // no key.
  if (!m_armed) {
    for (uint16_t key = 0; key < kKeyCount; ++key) {
      if (c->getKeyState(key) != 0) return kZVFHandled;
    }
    m_armed = 1;
    return kZVFNotHandled;
  }
  // When several keys go down in the same tick, the lowest key number wins, because the loop
  // returns at the first one found.
  for (uint16_t key = 0; key < kKeyCount; ++key) {
    if (c->getKeyState(key) == 0) continue;
    const uint8_t action = controlSlot(userData());
    // Without a matching action the key binds nothing, but it still closes the form.
    if (action != kNoAction) c->assignAction(action, key, true);
    invalidate();
    markClosing();
    return kZVFHandled;
  }
  return kZVFNotHandled;
}
