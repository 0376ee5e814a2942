/*
 * Takes a new name for one player and passes it on as a request, so the rename is not carried out
 * here. The button handler goes through acceptName, which runs renameUser and then marks the form
 * closing whatever the result. load has to come first, since it fills in the player index that the
 * request carries.
 */
#include "game/app_rename_user_form.h"

#include "game/app_application.h"
#include "widgets/zvf_control_event.h"

namespace {
constexpr const char* kSource = "app_rename_user_form";
constexpr uint32_t kShiftKey = 16;
}  // namespace

int32_t CAppRenameUserForm::load(uint16_t formId, uint32_t userData) {
  const int32_t status = loadPlayerScreen(formId, userData, 543, 544, &m_index);
  if (status != kZVOk) return status;
  // The qualified call goes past this class's own handleKey, so the shift key is not treated as
  // input for the name field.
  CZVFForm::handleKey(kShiftKey, 0, 0);
  return kZVOk;
}

int32_t CAppRenameUserForm::handleKey(uint32_t key, uint32_t modifier, uint32_t flags) {
  return handleNameKey(key, modifier, flags, kNameField);
}

int32_t CAppRenameUserForm::onControl(const ZVFControlEvent* event) {
  if (event->kind != 1) return kZVFNotHandled;
  if (event->gadgetId == kCancelButton) {
    markClosing();
  } else if (event->gadgetId == kEraseButton) {
    eraseLetter(kNameField);
  } else if (event->gadgetId == kRename) {
    acceptName();
  }
  return kZVFHandled;
}

int32_t CAppRenameUserForm::acceptName() {
  renameUser();
  markClosing();
  return kZVFHandled;
}

int32_t CAppRenameUserForm::renameUser() {
  if (!userForm() || !getGadget(kNameField)) {
    // 624 stands for a missing player form, 625 for a missing name field.
    reportError(kSource, userForm() ? 625 : 624, kZVMissing);
    return kZVMissing;
  }
  const char16_t* name = getGadgetText(kNameField);
  // Zero means that the name passed; another value becomes the application's user error and
  // nothing is requested.
  if (const uint32_t error = checkNewName(name)) {
    m_pApp->setUserError(error);
    return kZVFailed;
  }
  m_pApp->requestRenameUser(name, static_cast<int16_t>(m_index));
  return kZVOk;
}
