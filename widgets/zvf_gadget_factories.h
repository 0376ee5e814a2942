// The gadget classes that form records build, registered by name in an
// application's factory registry.
#pragma once

#include "framework/zvf_forward.h"

// Registers every gadget class under its object name.
void ZVFRegisterGadgetFactories(CZVFApplication* app);
