// What the gadget handler needs of the form above it: its control and form
// event hooks, whether it is active, and the height of its gadget area.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"
#include "widgets/zvf_widgets_forward.h"

#if __has_include("framework/zvf_form.h")
#include "framework/zvf_form.h"
#else
// FIXME: a stand-in for the form base until it lands; only what the handler
// calls.
struct ZVFFormEvent {
  uint32_t kind = 0;
  uint16_t value = 0;
  uint16_t dataLength = 0;
  const uint8_t* data = nullptr;
};

class CZVFForm : public CZVFObject {
 public:
  explicit CZVFForm(CZVFObject* owner) : CZVFObject(owner) { setTypeId(kZVFKindForm, this); }
  virtual int32_t onControl(const ZVFControlEvent*) { return 2; }
  virtual int32_t onFormEvent(const ZVFFormEvent*) { return 2; }
  virtual bool isActive() const { return true; }
  int16_t clientHeight = 0;
};
#endif

// The form's answers; 2 (not taken) without a form.
int32_t ZVFFormOnControl(CZVFForm* form, const ZVFControlEvent* event);
int32_t ZVFFormOnFormEvent(CZVFForm* form, const ZVFFormEvent* event);
bool ZVFFormIsActive(const CZVFForm* form);
// The height of the form's gadget area (its client area).
int ZVFFormGadgetAreaHeight(const CZVFForm* form);
