// The player operations of the application: the requests that the player
// screens record, and their execution between two frames (switch, rename,
// create), the reset to the player selection after a user error, and the
// table of the game's forms by id.
#include <cstring>
#include <new>

#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_ui.h"
#include "game/app_application.h"
#include "game/app_delete_user_form.h"
#include "game/app_preferences.h"
#include "game/app_user_form.h"
#include "platform/ctl_state.h"

namespace {
constexpr const char* kSource = "app_user_ops";
constexpr uint16_t kTitleForm = 1000;
constexpr uint16_t kUserForm = 1190;
constexpr uint16_t kSelectForm = 1191;
constexpr uint16_t kImportForm = 1197;
constexpr uint16_t kUserErrorTitle = 2235;
constexpr uint16_t kUserErrorButton = 1012;

// A name that does not fit is not cut to another name: it becomes empty,
// which every operation refuses.
void copyName(char16_t* out, const char16_t* name) {
  size_t n = 0;
  while (name && n < kAppUserNameSize && name[n]) ++n;
  if (n >= kAppUserNameSize) n = 0;
  for (size_t i = 0; i < kAppUserNameSize; ++i) out[i] = i < n ? name[i] : 0;
}

CAppUserForm* asUserForm(CZVFForm* form) { return static_cast<CAppUserForm*>(form); }
}  // namespace

CZVFFormHandler* CAppApplication::formHandler() const { return m_pUI ? m_pUI->formHandler() : nullptr; }

CZVFForm* CAppApplication::findUserForm() const {
  CZVFFormHandler* forms = formHandler();
  return forms ? forms->findForm(kUserForm) : nullptr;
}

int32_t CAppApplication::openGameForm(uint16_t formId, uint32_t userData) {
  CZVFFormHandler* forms = formHandler();
  if (!forms) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  CZVFForm* form = createForm(formId);
  if (!form) return kZVResourceMissing;
  return forms->openForm(formId, form, userData);
}

void CAppApplication::requestSwitchUser(int16_t index, uint16_t keepFormId) {
  m_pendingUserOp = kUserOpSwitch;
  m_pendingUserIndex = index;
  m_keepFormId = keepFormId;
}

void CAppApplication::requestRenameUser(const char16_t* newName, int16_t index) {
  m_pendingUserOp = kUserOpRename;
  m_pendingUserIndex = index;
  copyName(m_pendingUserName, newName);
}

void CAppApplication::requestCreateUser(const char16_t* name, int16_t index, uint16_t keepFormId,
                                        int16_t previousUser) {
  m_pendingUserOp = kUserOpCreate;
  m_pendingUserIndex = index;
  copyName(m_pendingUserName, name);
  m_keepFormId = keepFormId;
  m_previousUser = previousUser;
}

void CAppApplication::setUserError(uint32_t code) { m_userError = code; }

uint16_t CAppApplication::userErrorText(uint32_t code) {
  switch (code) {
    case kUserErrorRename: return 2238;
    case kUserErrorDelete: return 2237;
    case kUserErrorAdd: return 2236;
    case kUserErrorSwitch: return 2239;
    case kUserErrorName: return 800;
    case kUserErrorNameTaken: return 802;
    case kUserErrorTooMany: return 801;
    default: return 0;
  }
}

int32_t CAppApplication::runPendingUserOp() {
  if (m_userError) {
    resetToSelection();
    return kZVOk;
  }
  const uint32_t op = m_pendingUserOp;
  // Each operation clears the request first: one that requests another
  // (a switch after a rename) runs it at the next step.
  m_pendingUserOp = kUserOpNone;
  switch (op) {
    case kUserOpSwitch: return switchUser();
    case kUserOpRename: return renameUser();
    case kUserOpCreate: return createUser();
    default: return kZVOk;
  }
}

void CAppApplication::clearForms() {
  CZVFFormHandler* forms = formHandler();
  if (!forms) return;
  forms->closeAllForms();
  forms->tick();
}

void CAppApplication::openTitleAndSelection(uint16_t keepFormId) {
  CZVFFormHandler* forms = formHandler();
  if (!forms) return;
  forms->closeFormsUntil(kUserForm);
  openGameForm(kTitleForm);
  openGameForm(kSelectForm);
  // A form to keep that is not open would close every form, the player
  // form too: the player form is kept then.
  forms->closeFormsUntil(forms->findForm(keepFormId) ? keepFormId : kUserForm);
}

// After a user error: every form goes, the player form, the title and the
// selection open afresh with no player current, and the error's alert shows.
//
// The creation screen's "name exists" (7) and the rest of the table follow
// this one rule: every error closes all forms and brings the player back to
// the selection, whose new-player button opens the creation screen again.
void CAppApplication::resetToSelection() {
  const uint32_t code = m_userError;
  if (m_pPreferences) m_pPreferences->setCurrentUser(-1);
  clearForms();
  openGameForm(kUserForm);
  openGameForm(kTitleForm);
  openGameForm(kSelectForm);
  const uint16_t text = userErrorText(code);
  if (text) showAlert(kUserErrorTitle, text, kUserErrorButton);
  m_userError = 0;
  m_pendingUserOp = kUserOpNone;
}

int32_t CAppApplication::switchUser() {
  CZVFFormHandler* forms = formHandler();
  char16_t database[kAppUserDatabaseNameSize];
  if (!forms || !m_pPreferences || !m_pPreferences->getUserDatabaseName(m_pendingUserIndex, database)) {
    return kZVFailed;
  }
  const int16_t index = m_pendingUserIndex;
  const uint16_t keep = m_keepFormId;
  clearForms();
  const int32_t status = forms->restoreForms(ZVGetCreatorCode(), database, false, CZVFFormHandler::kNone);
  // The restore may leave no player form (an empty database): the player
  // then starts with a player form of its own.
  if (status >= 0 && !findUserForm()) openGameForm(kUserForm);
  if (status < 0 || !findUserForm()) {
    const int16_t current = m_pPreferences->getCurrentUser();
    if (index != current) {
      if (m_pPreferences->isValidUser(current)) {
        requestSwitchUser(current, kSelectForm);
      } else {
        m_userError = kUserErrorSwitch;
      }
    } else {
      showFatalAlert();
    }
    return status < 0 ? status : kZVFailed;
  }
  m_pPreferences->setCurrentUser(index);
  openTitleAndSelection(keep);
  return kZVOk;
}

// The renamed player is saved under the new name before the old database
// goes, so a failed save keeps the player as they were.
int32_t CAppApplication::renameUser() {
  CZVFFormHandler* forms = formHandler();
  char16_t oldDatabase[kAppUserDatabaseNameSize];
  char16_t oldName[kAppUserNameSize];
  const int16_t index = m_pendingUserIndex;
  if (!forms || !m_pPreferences || !m_pPreferences->getUserDatabaseName(index, oldDatabase) ||
      !m_pPreferences->getUserName(index, oldName)) {
    requestSwitchUser(m_pPreferences ? m_pPreferences->getCurrentUser() : -1, kSelectForm);
    return kZVFailed;
  }
  clearForms();
  int32_t status = forms->restoreForms(ZVGetCreatorCode(), oldDatabase, false, CZVFFormHandler::kNone);
  if (status >= 0 && !findUserForm()) openGameForm(kUserForm);
  CZVFForm* user = status >= 0 ? findUserForm() : nullptr;
  if (user) {
    status = asUserForm(user)->renameUser(index, m_pendingUserName);
    if (status >= 0) {
      DeleteUserDatabase(this, oldDatabase);
      m_pPreferences->setCurrentUser(index);
      requestSwitchUser(index, kSelectForm);
      return kZVOk;
    }
    // The old database is untouched; the player keeps the old name.
    m_pPreferences->setUserName(index, oldName);
  }
  m_userError = kUserErrorRename;
  requestSwitchUser(m_pPreferences->getCurrentUser(), kSelectForm);
  return status < 0 ? status : kZVFailed;
}

int32_t CAppApplication::createUser() {
  CZVFFormHandler* forms = formHandler();
  if (!forms || !m_pPreferences) return kZVMissing;
  char16_t database[kAppUserDatabaseNameSize];
  const int16_t index = m_pendingUserIndex;
  if (!m_pPreferences->getUserDatabaseName(index, database)) return kZVFailed;
  // The stack goes first, as at a switch: a restored player form must not
  // land on top of the previous player's. From here on the open screens
  // are the new player's, who is current.
  clearForms();
  m_pPreferences->setCurrentUser(index);
  const int32_t restored = forms->restoreForms(ZVGetCreatorCode(), database, false, CZVFFormHandler::kNone);
  if (restored < 0) {
    // A new player: a fresh player form saves the new player's database.
    // What a damaged database's restore left marked closing goes first.
    forms->tick();
    if (!findUserForm() && openGameForm(kUserForm) < 0) {
      showFatalAlert();
      return kZVFailed;
    }
    forms->closeFormsUntil(kUserForm);
    const int32_t status = asUserForm(findUserForm())->importUser(index);
    if (status < 0) {
      m_userError = kUserErrorAdd;
      return status;
    }
    requestSwitchUser(index, m_keepFormId);
    return kZVOk;
  }
  // A database of that name exists and its screens are open now: they are
  // the new player's, so the new player is current before anything saves
  // (the selection saves the current player when it opens). The import
  // screen then offers to start the player afresh instead.
  if (!findUserForm()) openGameForm(kUserForm);
  openTitleAndSelection(m_keepFormId);
  // The player index goes to the import screen as a value.
  openGameForm(kImportForm, static_cast<uint16_t>(index));
  return kZVOk;
}
