// The kind table of kMNU records: byte 0 of a record names the menu class
// that the handler builds for it.
#pragma once

#include <cstdint>

class CZVFMenu;
class CZVFObject;

// A new menu of the kind (0 to 4) owned by owner, not yet created; null for
// an unknown kind or when memory runs out.
CZVFMenu* ZVFCreateMenuOfKind(uint8_t kind, CZVFObject* owner);
