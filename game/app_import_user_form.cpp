#include "game/app_import_user_form.h"

#include "game/app_application.h"
#include "widgets/zvf_control_event.h"
#include "game/app_preferences.h"
#include "game/app_user_form.h"

int32_t CAppImportUserForm::load(uint16_t formId, uint32_t userData) {
  return loadPlayerScreen(formId, userData, 668, 669, &m_index);
}

int32_t CAppImportUserForm::onControl(const ZVFControlEvent* event) {
  if (event->kind != 1) return kZVFNotHandled;
  if (event->gadgetId == kStartAfresh) {
    CAppUserForm* user = userForm();
    CAppPreferences* prefs = m_pApp->preferences();
    if (user && prefs && prefs->isValidUser(m_index)) {
      // The imported player is current before the save, so that no later
      // save of the current player writes this form over another player.
      prefs->setCurrentUser(m_index);
      user->importUser(m_index);
    } else {
      m_pApp->setUserError(CAppApplication::kUserErrorAdd);
    }
  } else if (event->gadgetId == kKeep) {
    markClosing();
  }
  return kZVFHandled;
}
