// Forward declarations of the widget library's classes and records.
#pragma once

#include <cstdint>

#include "framework/zvf_form_events.h"

class CZVFGadget;
class CZVFGadgetHandler;
class CZVFForm;
class CZVFMenu;
class CZVFMenuBar;
class CZVFMenuBarQuick;
class CZVFMenuPopup;
struct GadgetInitRecord;
struct ZVFControlEvent;
struct ZVFFormEvent;
struct ZVFGadgetAnchor;
struct ZVFGadgetNode;
struct ZVFMenuItemType;
struct ZVFMenuSkin;

// Key codes that move the focus when they carry the navigation flag.
enum : uint16_t {
  kZVFKeyTab = 9,
  kZVFKeyEnter = 13,
  kZVFKeyLeft = 37,
  kZVFKeyUp = 38,
  kZVFKeyRight = 39,
  kZVFKeyDown = 40,
  kZVFKeyBackTab = 0xA003,
};

// The pen phase a scrolling handler sends its children when a drag turns
// into scrolling (besides up 0, down 1 and move 2).
constexpr int32_t kZVFPenCancel = 64;

// Directions of CZVFGadget::m_neighbours.
enum : int {
  kZVFNeighbourUp = 0,
  kZVFNeighbourRight = 1,
  kZVFNeighbourDown = 2,
  kZVFNeighbourLeft = 3,
};

constexpr uint16_t kZVFNoGadget = 0xFFFF;
