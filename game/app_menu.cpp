// The application-wide menu commands: quit, the settings, about and
// tutorial screens, the information alerts, the player selection and the
// hint switch. Each command that opens a screen names it in one table.
#include "framework/zvf_form.h"
#include "framework/zvf_form_handler.h"
#include "framework/zvf_menu_handler.h"
#include "game/app_application.h"
#include "game/app_user_form.h"

namespace {

constexpr uint32_t kMenuOpened = 0;
constexpr uint32_t kItemChosen = 1;
constexpr uint16_t kQuit = 1001;
constexpr uint16_t kHints = 1017;
constexpr uint16_t kOptionsMenu = 13;
constexpr uint16_t kItemOn = 0x0400;

}  // namespace

const AppMenuForm* AppMenuForms(size_t* count) {
  // Every screen opens with user parameter 0; the tutorial (1180) shows its
  // first page as it loads.
  static constexpr AppMenuForm kTable[] = {
      {1005, 1040}, {1006, 1060}, {1007, 1080}, {1008, 1100}, {1009, 1110},
      {1010, 1120}, {1011, 1130}, {1012, 1180}, {1014, 1191},
  };
  *count = sizeof kTable / sizeof kTable[0];
  return kTable;
}

int32_t CAppApplication::onMenu(const ZVFMenuEvent* event) {
  if (!event) return kZVFNotHandled;
  CZVFForm* user = findUserForm();
  if (event->kind == kMenuOpened) {
    CZVFFormHandler* forms = formHandler();
    CZVFForm* top = forms ? forms->getTopForm() : nullptr;
    if (event->menuId == kOptionsMenu && user && top) {
      top->setMenuItemState(kHints, static_cast<CAppUserForm*>(user)->hints() == 0 ? kItemOn : 0);
    }
    return kZVFNotHandled;
  }
  if (event->kind != kItemChosen) return kZVFNotHandled;
  if (event->command == kQuit) {
    requestQuit();
    return kZVFHandled;
  }
  if (event->command == kHints) {
    if (user) {
      auto* u = static_cast<CAppUserForm*>(user);
      u->setHints(u->hints() == 0 ? 1 : 0);
    }
    return kZVFNotHandled;
  }
  size_t count = 0;
  const AppMenuForm* table = AppMenuForms(&count);
  for (size_t i = 0; i < count; ++i) {
    if (table[i].command != event->command) continue;
    openGameForm(table[i].formId);
    return kZVFHandled;
  }
  return kZVFNotHandled;
}
