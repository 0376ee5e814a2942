// ZVFControlEvent: what a gadget reports to its form's onControl. Only the
// fields of the event's kind are set.
#pragma once

#include <cstdint>

#include "widgets/zvf_widgets_forward.h"

enum : uint32_t {
  kZVFControlButton = 1,      // pressed (pen released inside, or Enter)
  kZVFControlSlider = 2,      // value set by keys or pen
  kZVFControlCheckbox = 4,    // toggled, or chosen in its radio group
  kZVFControlTextEntry = 5,   // text edited
  kZVFControlList = 9,        // row chosen
  kZVFControlTimer = 10,      // target reached
  kZVFControlTable = 12,      // row chosen
  kZVFControlSpinner = 13,    // value stepped or chosen
};

// Kind of the form event a gadget posts when it gains the focus; its value
// is the gadget id.
constexpr uint32_t kZVFFormEventGadgetFocus = 9;

struct ZVFControlEvent {
  uint16_t gadgetId = kZVFNoGadget;
  uint32_t kind = 0;
  uint8_t sliderValue = 0;           // kind 2
  uint16_t radioGroup = kZVFNoGadget;  // kind 4; 0xFFFF when in no group
  uint8_t checkValue = 0;            // kind 4
  uint16_t rowIndex = 0;             // kind 9
  uint16_t rowGadgetId = kZVFNoGadget;  // kind 9
  CZVFGadget* rowGadget = nullptr;   // kind 9; not owned
  uint16_t tableRow = 0;             // kind 12
  uint8_t spinnerValue = 0;          // kind 13
};
