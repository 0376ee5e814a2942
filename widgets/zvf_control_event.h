// The kinds of ZVFControlEvent, the record a gadget hands to its form's
// onControl (the record itself is the form's, framework/zvf_gadget_host.h).
#pragma once

#include <cstdint>

#include "framework/zvf_gadget_host.h"

// kZVFControlButton (1): pressed, by the pen released inside or by Enter.
enum : uint32_t {
  kZVFControlSlider = 2,      // value set by keys or pen
  kZVFControlCheckbox = 4,    // toggled, or chosen in its radio group
  kZVFControlTextEntry = 5,   // text edited
  kZVFControlList = 9,        // row chosen
  kZVFControlTimer = 10,      // target reached
  kZVFControlTable = 12,      // row chosen
  kZVFControlSpinner = 13,    // value stepped or chosen
};
