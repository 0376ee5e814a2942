// CAppWidgetForm: the base of the game's small screens whose gadgets draw
// with the widget images (blob set 19: buttons, check boxes, sliders). The
// set is taken from the resource manager once, before the first load builds
// the gadgets, and given back once when the form is deleted, so screens that
// lie on each other share one loaded copy. Main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_form.h"

class CAppWidgetForm : public CZVFForm {
 public:
  static constexpr uint16_t kWidgetBlobSet = 19;

  CAppWidgetForm() = default;
  ~CAppWidgetForm() override;

  int32_t load(uint16_t formId, uint32_t userData) override;

 private:
  CZVFResourceManager* m_pArtOwner = nullptr;
};
