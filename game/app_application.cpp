#include "game/app_application.h"

#include "widgets/zvf_gadget_handler.h"

// FIXME: the game's screen modes, layouts, services and screens are added to
// this object as the game's start-up lands; until then it runs the
// framework's steps with no forms.
CAppApplication::CAppApplication() {
  // The game's forms hold their widgets in gadget handlers.
  CZVFGadgetHandler::install();
}

CAppApplication::~CAppApplication() = default;
