/*
 * Passes calls on to a form and gives a neutral answer when the form is null: 2, false or a height
 * of 0.
 */
#include "widgets/zvf_form_link.h"

int32_t ZVFFormOnControl(CZVFForm* form, const ZVFControlEvent* event) {
  return form ? form->onControl(event) : 2;
}

int32_t ZVFFormOnFormEvent(CZVFForm* form, const ZVFFormEvent* event) {
  return form ? form->onFormEvent(event) : 2;
}

bool ZVFFormIsActive(const CZVFForm* form) { return form && form->isActive(); }

int ZVFFormGadgetAreaHeight(const CZVFForm* form) { return form ? form->clientRect().height : 0; }
