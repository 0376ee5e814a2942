#include "widgets/zvf_menu_kinds.h"

#include <new>

#include "widgets/zvf_menu_popup_full_screen.h"
#include "widgets/zvf_menu_quick.h"

CZVFMenu* ZVFCreateMenuOfKind(uint8_t kind, CZVFObject* owner) {
  switch (kind) {
    case 0:
      return new (std::nothrow) CZVFMenuQuick(owner);
    case 4:
      return new (std::nothrow) CZVFMenuPopupFullScreen(owner);
    default:
      // FIXME: the menu bar, the pop-up and the button bar (kinds 1 to 3).
      return nullptr;
  }
}
