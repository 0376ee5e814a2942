/*
 * Base behaviour for forms that ask for or show a player's name. loadScreen has to run first,
 * because it finds the application and form handler that the other methods use and loads the
 * widget images before the base form is built. Key handling passes Enter to the virtual acceptName
 * and everything else to the base form, while name checks and lookups go to the application's
 * preferences.
 */
#include "game/app_player_screen.h"

#include <cstring>

#include "framework/zvf_form_handler.h"
#include "framework/zvf_gadget_host.h"
#include "game/app_application.h"
#include "game/app_preferences.h"
#include "game/app_screens.h"
#include "game/app_user_form.h"
#include "framework/zvf_graphics.h"
#include "widgets/zvf_gadget_keyboard.h"
#include "widgets/zvf_gadget_text_entry.h"

namespace {
constexpr const char* kSource = "app_player_screen";
constexpr uint16_t kKeyboardBottomRow = 3;
constexpr uint32_t kEnterKey = 13;
// The flag of keys that come from the device's navigation keys, not typed.
constexpr uint32_t kNavigation = 1;
}  // namespace

CAppPlayerScreen::~CAppPlayerScreen() {
  CZVFGraphics* graphics = m_pApp ? m_pApp->graphics() : nullptr;
  // Releases the set only if this screen's own load succeeded, which keeps the count right for
  // other screens still holding it.
  if (m_widgetSetAcquired && graphics) graphics->unloadBlobSet(kWidgetSet);
}

int32_t CAppPlayerScreen::loadScreen(uint16_t formId, uint32_t userData, int appLine, int handlerLine) {
  m_pApp = static_cast<CAppApplication*>(findOwner(kZVFKindApplication));
  if (!m_pApp) {
    reportError(kSource, appLine, kZVMissing);
    return kZVMissing;
  }
  m_pFormHandler = static_cast<CZVFFormHandler*>(findOwner(kZVFKindFormHandler));
  if (!m_pFormHandler) {
    reportError(kSource, handlerLine, kZVMissing);
    return kZVMissing;
  }
  // The widgets measure their images while the description builds them.
  // The set is counted, so each screen holds it as long as it lives.
  if (!m_widgetSetAcquired && m_pApp->graphics() && m_pApp->graphics()->loadBlobSet(kWidgetSet) >= 0) {
    // Remembering the load keeps a second loadScreen from raising the count again, since the
    // destructor lowers it once. If the images fail to load, the form is still loaded.
    m_widgetSetAcquired = true;
  }
  const int32_t status = CZVFForm::load(formId, userData);
  if (status == kZVOk) AppPlaceBelowTitleArt(this);
  return status;
}

void CAppPlayerScreen::eraseLetter(uint16_t nameField) {
  CZVFGadget* gadget = getGadget(nameField);
  // The cast below is unchecked, so the gadget's type name is compared first; a missing gadget or
  // another type is ignored.
  if (!gadget || std::strcmp(gadget->name(), "gdtTxtEnt") != 0) return;
  static_cast<CZVFGadgetTextEntry*>(gadget)->editChar(8);
}

CAppUserForm* CAppPlayerScreen::userForm() const {
  return m_pFormHandler ? static_cast<CAppUserForm*>(m_pFormHandler->findForm(kUserForm)) : nullptr;
}

int32_t CAppPlayerScreen::handleNameKey(uint32_t key, uint32_t modifier, uint32_t flags, uint16_t nameField) {
  CZVFGadgetHost* gadgets = gadgetHandler();
  // Read before the base handles the key, which may move the focus; the Enter test and the
  // keyboard's starting row both need the old selection.
  const uint16_t before = gadgets ? gadgets->getSelectedGadgetId() : CZVFForm::kNone;
  if (key == kEnterKey && !isClosing() && (!(flags & kNavigation) || before == nameField)) return acceptName();
  const int32_t r = CZVFForm::handleKey(key, modifier, flags);
  const uint16_t after = gadgets ? gadgets->getSelectedGadgetId() : CZVFForm::kNone;
  // True only on the step onto the keyboard, so keys pressed while already on it do not throw the
  // highlight back.
  if (after == kKeyboard && before != kKeyboard) {
    CZVFGadget* gadget = getGadget(kKeyboard);
    if (gadget && std::strcmp(gadget->name(), "gdtKybd") == 0) {
      auto* keyboard = static_cast<CZVFGadgetKeyboard*>(gadget);
      keyboard->setCursor(0, before == nameField ? kKeyboardBottomRow : 0);
      keyboard->InvalidateGadget();
    }
  }
  return r;
}

int32_t CAppPlayerScreen::acceptName() { return kZVFNotHandled; }

uint32_t CAppPlayerScreen::checkNewName(const char16_t* name) const {
  // Also refuses null, which lets the loop below read the name freely. Spaces are valid characters
  // there, so a name made of them needs its own test.
  if (!CAppPreferences::isValidUserName(name)) return CAppApplication::kUserErrorName;
  // A name of spaces alone is as empty as no name.
  bool blank = true;
  for (const char16_t* c = name; *c && blank; ++c) blank = *c == u' ';
  if (blank) return CAppApplication::kUserErrorName;
  const CAppPreferences* prefs = m_pApp ? m_pApp->preferences() : nullptr;
  // The comparison without case catches "ANN" when "Ann" exists. Without preferences no name
  // counts as taken.
  if (prefs && (prefs->findUser(name) >= 0 || prefs->findUserIgnoringCase(name) >= 0)) {
    return CAppApplication::kUserErrorNameTaken;
  }
  return 0;
}

int32_t CAppPlayerScreen::loadPlayerScreen(uint16_t formId, uint32_t userData, int appLine, int handlerLine,
                                           int32_t* index) {
  const int32_t status = loadScreen(formId, userData, appLine, handlerLine);
  // On failure *index keeps its old value and no name is shown.
  if (status != kZVOk) return status;
  *index = static_cast<int32_t>(userData);
  showPlayerName(*index);
  return kZVOk;
}

void CAppPlayerScreen::showPlayerName(int index) {
  char16_t name[kAppUserNameSize] = {};
  const CAppPreferences* prefs = m_pApp ? m_pApp->preferences() : nullptr;
  // An invalid index leaves the buffer empty, so the label's token is replaced by nothing.
  if (prefs) prefs->getUserName(index, name);
  replaceGadgetTextToken(kNameLabel, u"#a", name);
}
