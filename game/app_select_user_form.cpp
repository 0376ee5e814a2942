/*
 * Shows the players in a list and turns button presses into requests for the selected one. The row
 * number is the player's index in the preferences, and that index is what the rename and delete
 * forms and the switch request receive. fillList rebuilds the rows at load and again on resume, so
 * an index is good only until the next refill. Choosing a player closes the forms above the player
 * form, saves the current player and then asks for the switch.
 */
#include "game/app_select_user_form.h"

#include <string_view>

#include "framework/zvf_form_events.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_resource_manager.h"
#include "game/app_application.h"
#include "game/app_preferences.h"
#include "game/app_user_form.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget_list.h"

namespace {
constexpr const char* kSource = "app_select_user_form";
constexpr uint32_t kCentred = 1;
constexpr uint16_t kRowFont = 154;
constexpr uint16_t kFirstRowId = 100;

// The gadget's name is compared before the cast, because static_cast itself checks nothing; a null
// or differently named gadget gives null.
CZVFGadgetList* asList(CZVFGadget* g) {
  return g && std::string_view(g->name()) == "gdtLst" ? static_cast<CZVFGadgetList*>(g) : nullptr;
}
}  // namespace

int32_t CAppSelectUserForm::load(uint16_t formId, uint32_t userData) {
  const int32_t status = loadScreen(formId, userData, 182, 183);
  if (status != kZVOk) return status;
  return fillList(true);
}

// Empties the list before adding rows, so a refill does not double them. Without preferences the
// count is 0 and the list stays empty.
int32_t CAppSelectUserForm::fillList(bool atLoad) {
  CZVFGadgetList* list = asList(getGadget(kList));
  if (!list) {
    reportError(kSource, atLoad ? 185 : 239, kZVMissing);
    return kZVMissing;
  }
  CAppPreferences* prefs = m_pApp->preferences();
  list->removeAllItems();
  const int count = prefs ? prefs->getUserCount() : 0;
  for (int i = 0; i < count; ++i) {
    char16_t name[kAppUserNameSize] = {};
    prefs->getUserName(i, name);
    // Row ids start at 100, so player 3 gets id 103, while selection goes by the row's position,
    // 3.
    list->addItem(static_cast<uint16_t>(kFirstRowId + i), kCentred, kRowFont, name);
  }
  int current = prefs ? prefs->getCurrentUser() : -1;
  if (current >= 0) {
    // Leaving for the selection saves where the player was.
    if (atLoad) {
      if (CAppUserForm* user = userForm()) user->saveUser(current);
    }
  } else {
    // With no current player the first row is selected. The preferences still hold no current
    // player, as this changes just the local value.
    current = 0;
  }
  list->setSelectedItem(static_cast<uint16_t>(current));
  if (prefs && prefs->isValidUser(current)) {
    showPlayerName(current);
  } else {
    // Starts out empty, so the label gets an empty text if there is no resource manager to supply
    // the string.
    char16_t none[64] = {};
    if (CZVFResourceManager* resources = m_pApp->resources()) {
      resources->getString(kNoPlayerText, none, sizeof none / sizeof none[0]);
    }
    replaceGadgetTextToken(kNameLabel, u"#a", none);
  }
  return kZVOk;
}

int32_t CAppSelectUserForm::onFormEvent(const ZVFFormEvent* event) {
  // The result of the refill is dropped, and the base class gets the event in either case.
  if (event && event->kind == kZVFFormResumed) fillList(false);
  return CZVFForm::onFormEvent(event);
}

int CAppSelectUserForm::selectedIndex() {
  CZVFGadgetList* list = asList(getGadget(kList));
  if (!list) return -1;
  const uint16_t s = list->selected();
  // On an empty list fillList still selects row 0; 0 is not below a count of 0, so the answer is
  // -1 and the buttons that need a player do nothing.
  return s < list->itemCount() ? s : -1;
}

int32_t CAppSelectUserForm::onControl(const ZVFControlEvent* event) {
  CZVFGadgetList* list = asList(getGadget(kList));
  if (!list) {
    reportError(kSource, 263, kZVMissing);
    return kZVFNotHandled;
  }
  // Row selection has its own event kind and must be dealt with before the test for kind 1, which
  // would turn it away.
  if (event->kind == kZVFControlList) {
    list->setSelectedItem(event->rowIndex);
    return kZVFHandled;
  }
  if (event->kind != 1) return kZVFNotHandled;
  if (!m_pFormHandler) {
    reportError(kSource, 277, kZVMissing);
    return kZVFNotHandled;
  }
  const int s = selectedIndex();
  switch (event->gadgetId) {
    case kChoose:
    case kChooseToo:
      if (s < 0) return kZVFNotHandled;
      selectUser();
      return kZVFHandled;
    case kRename:
      if (s < 0) return kZVFNotHandled;
      // The player index travels as the value of the user parameter.
      m_pApp->openGameForm(kRenameForm, static_cast<uint32_t>(s));
      return kZVFHandled;
    case kDelete:
      if (s < 0) return kZVFNotHandled;
      m_pApp->openGameForm(kDeleteForm, static_cast<uint32_t>(s));
      return kZVFHandled;
    // Creation needs no selected row, just room for another player. At kAppMaxUsers the user gets
    // an error instead of the form.
    case kNew: {
      const CAppPreferences* prefs = m_pApp->preferences();
      if (prefs && prefs->getUserCount() < kAppMaxUsers) {
        m_pApp->openGameForm(kCreateForm, 0);
      } else {
        m_pApp->setUserError(CAppApplication::kUserErrorTooMany);
      }
      return kZVFHandled;
    }
    default:
      return kZVFNotHandled;
  }
}

// Needs a selected row; onControl tests for one before it calls.
int32_t CAppSelectUserForm::selectUser() {
  CAppUserForm* user = userForm();
  CZVFGadgetList* list = asList(getGadget(kList));
  if (!m_pFormHandler || !user || !list) {
    reportError(kSource, !m_pFormHandler ? 355 : !user ? 356 : 357, kZVMissing);
    return kZVMissing;
  }
  // The index is read before the forms are closed, while the list is still there to ask. The
  // player form stays open, so it can do the saving afterwards.
  const int s = selectedIndex();
  m_pFormHandler->closeFormsUntil(kUserForm);
  const CAppPreferences* prefs = m_pApp->preferences();
  // The outgoing player is saved before the switch is requested, while the preferences still name
  // that player as current.
  if (prefs && prefs->isValidUser(prefs->getCurrentUser())) user->saveUser(prefs->getCurrentUser());
  m_pApp->requestSwitchUser(static_cast<int16_t>(s), kTitleForm);
  return kZVOk;
}
