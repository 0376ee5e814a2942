#include "game/app_application.h"

// FIXME: the game's screen modes, layouts, services and screens are added to
// this object as the game's start-up lands; until then it runs the
// framework's steps with no forms.
CAppApplication::CAppApplication() = default;

CAppApplication::~CAppApplication() = default;
