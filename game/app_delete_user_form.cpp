/*
 * Deletes a player in two steps, first the entry in the preferences and then the database, and
 * chooses what follows. The database name has to be read before the entry goes, because the index
 * means something else afterwards. The delete button closes the screen whatever deleteUser
 * returns.
 */
#include "game/app_delete_user_form.h"

#include <new>

#include "framework/zvf_form_handler.h"
#include "framework/zvf_rsrc_database.h"
#include "game/app_application.h"
#include "widgets/zvf_control_event.h"
#include "game/app_preferences.h"
#include "platform/ctl_state.h"
#include "platform/zv_byte_order.h"

namespace {
constexpr const char* kSource = "app_delete_user_form";
constexpr uint32_t kUserType = zv::fourCC("USER");
}  // namespace

int32_t DeleteUserDatabase(CZVFObject* owner, const char16_t* databaseName) {
  auto* db = new (std::nothrow) CZVFRsrcDatabase();
  // Both a failed allocation and an object that reports itself invalid count as out of memory;
  // deleting null is harmless.
  if (!db || !db->isValid()) {
    delete db;
    if (owner) owner->reportError(kSource, 513, kZVNoMemory);
    return kZVNoMemory;
  }
  int32_t status = db->open(databaseName ? databaseName : u"", ZVGetCreatorCode(), kUserType, false, true);
  // Deletion needs an open database, so it runs only after open returned exactly 0; otherwise the
  // status of open is returned.
  if (status == 0) status = db->deleteDatabase();
  delete db;
  return status;
}

int32_t CAppDeleteUserForm::load(uint16_t formId, uint32_t userData) {
  return loadPlayerScreen(formId, userData, 386, 387, &m_index);
}

int32_t CAppDeleteUserForm::onControl(const ZVFControlEvent* event) {
  if (event->kind != 1) return kZVFNotHandled;
  if (event->gadgetId == kDelete) {
    deleteUser();
    markClosing();
  } else if (event->gadgetId == kCancelButton) {
    markClosing();
  }
  return kZVFHandled;
}

int32_t CAppDeleteUserForm::deleteUser() {
  if (!userForm()) {
    reportError(kSource, 443, kZVMissing);
    return kZVMissing;
  }
  CAppPreferences* prefs = m_pApp->preferences();
  // Both values are taken before the removal: count still includes the player being deleted, so a
  // count of 2 leaves one.
  const int count = prefs->getUserCount();
  const int current = prefs->getCurrentUser();
  char16_t database[kAppUserDatabaseNameSize] = {};
  // Starts as a failure, so a player without a database name stays in the list and ends in the
  // user error below.
  int32_t status = kZVFailed;
  if (prefs->getUserDatabaseName(m_index, database) && database[0]) {
    prefs->removeUser(m_index);
    // The deleted player's index now names the next player: until the
    // switch runs, nothing may save the open screens under it.
    if (current == m_index) prefs->setCurrentUser(-1);
    status = DeleteUserDatabase(this, database);
  }
  if (status < 0) {
    m_pApp->setUserError(CAppApplication::kUserErrorDelete);
    return kZVFailed;
  }
  if (count > 1) {
    // removeUser moved a current index above the deleted one down by one.
    const int16_t target = current == m_index ? 0 : prefs->getCurrentUser();
    m_pApp->requestSwitchUser(target, kSelectForm);
    return kZVOk;
  }
  prefs->setCurrentUser(-1);
  if (m_pApp->openGameForm(kCreateForm, 0) >= 0) {
    // The cancel button can be removed only once the form is open and found; failing either ends
    // in the report below.
    if (CZVFForm* create = m_pFormHandler->findForm(kCreateForm)) {
      create->removeGadget(kCancelButton);
      return kZVOk;
    }
  }
  reportError(kSource, 478, kZVMissing);
  return kZVMissing;
}
