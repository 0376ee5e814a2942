/*
 * Maps a kind byte to a concrete menu class and builds it with nothrow new, so an unlisted kind
 * and a failed allocation look alike to the caller, who must still create the menu.
 */
#include "widgets/zvf_menu_kinds.h"

#include <new>

#include "widgets/zvf_menu_bar.h"
#include "widgets/zvf_menu_bar_quick.h"
#include "widgets/zvf_menu_popup.h"
#include "widgets/zvf_menu_popup_full_screen.h"
#include "widgets/zvf_menu_quick.h"

CZVFMenu* ZVFCreateMenuOfKind(uint8_t kind, CZVFObject* owner) {
  switch (kind) {
    case 0:
      return new (std::nothrow) CZVFMenuQuick(owner);
    case 1:
      return new (std::nothrow) CZVFMenuBar(owner);
    case 2:
      return new (std::nothrow) CZVFMenuPopup(owner);
    case 3:
      return new (std::nothrow) CZVFMenuBarQuick(owner);
    case 4:
      return new (std::nothrow) CZVFMenuPopupFullScreen(owner);
    default:
      return nullptr;
  }
}
