/*
 * Turns a typed name into a request for a new player. The create button and acceptName both go
 * through createUser, which checks the gadgets, then the name, and only then changes the
 * preferences. A negative result keeps the screen open, so a refused name can be corrected.
 */
#include "game/app_create_user_form.h"

#include "framework/zvf_form_handler.h"
#include "game/app_application.h"
#include "widgets/zvf_control_event.h"
#include "game/app_preferences.h"

namespace {
constexpr const char* kSource = "app_create_user_form";
constexpr uint32_t kShiftKey = 16;
}  // namespace

CAppCreateUserForm::CAppCreateUserForm() { setLanguageIndependent(true); }

int32_t CAppCreateUserForm::load(uint16_t formId, uint32_t userData) {
  const int32_t status = loadScreen(formId, userData, 23, 24);
  if (status != kZVOk) return status;
  // The qualified call goes straight to the base form, past this class's handleKey, which would
  // send the key to the name field. It runs only after a successful load.
  CZVFForm::handleKey(kShiftKey, 0, 0);
  return kZVOk;
}

int32_t CAppCreateUserForm::handleKey(uint32_t key, uint32_t modifier, uint32_t flags) {
  return handleNameKey(key, modifier, flags, kNameField);
}

int32_t CAppCreateUserForm::onControl(const ZVFControlEvent* event) {
  if (event->kind != 1) return kZVFNotHandled;
  if (event->gadgetId == kCancelButton) {
    markClosing();
  } else if (event->gadgetId == kEraseButton) {
    eraseLetter(kNameField);
  } else if (event->gadgetId == kCreate) {
    acceptName();
  }
  return kZVFHandled;
}

int32_t CAppCreateUserForm::acceptName() {
  if (createUser() >= 0) markClosing();
  return kZVFHandled;
}

int32_t CAppCreateUserForm::createUser() {
  if (!getGadget(kNameField) || !userForm()) {
    reportError(kSource, getGadget(kNameField) ? 79 : 78, kZVMissing);
    return kZVMissing;
  }
  const char16_t* name = getGadgetText(kNameField);
  // Zero accepts the name; any other value is itself the user error to set, and the player list is
  // still untouched.
  if (const uint32_t error = checkNewName(name)) {
    m_pApp->setUserError(error);
    return kZVFailed;
  }
  CAppPreferences* prefs = m_pApp->preferences();
  // Read before addUser, so that this index can be put back afterwards and passed on with the
  // creation request.
  const int16_t previous = prefs->getCurrentUser();
  int16_t index = -1;
  if (!prefs->addUser(name, &index)) {
    m_pApp->setUserError(CAppApplication::kUserErrorAdd);
    return kZVOk;
  }
  // The open screens are still the previous player's: that player stays
  // current until the creation replaces them, so that a save in between
  // goes where they belong.
  prefs->setCurrentUser(previous);
  // The selection screen is the one to keep when it is open, otherwise the title screen.
  const uint16_t keep = m_pFormHandler->findForm(kSelectForm) ? kSelectForm : kTitleForm;
  m_pApp->requestCreateUser(name, index, keep, previous);
  return kZVOk;
}
