// What the gadget handler needs of the form above it: its control and form
// event hooks, whether it is active, and the height of its gadget area.
#pragma once

#include <cstdint>

#include "framework/zvf_form.h"
#include "widgets/zvf_widgets_forward.h"

// The form's answers; 2 (not taken) without a form.
int32_t ZVFFormOnControl(CZVFForm* form, const ZVFControlEvent* event);
int32_t ZVFFormOnFormEvent(CZVFForm* form, const ZVFFormEvent* event);
bool ZVFFormIsActive(const CZVFForm* form);
// The height of the form's gadget area (its client area).
int ZVFFormGadgetAreaHeight(const CZVFForm* form);
