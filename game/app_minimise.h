// CAppMinimise: the game's close button in the top right corner (images 372
// and, while pressed, 373).
#pragma once

#include "framework/zvf_minimise.h"

class CAppMinimise : public CZVFMinimise {
 public:
  static constexpr uint16_t kImage = 372;
  static constexpr uint16_t kPressedImage = 373;

  // Places the button by the size of image 372 and the layout's margin.
  explicit CAppMinimise(CZVFApplication* owner);
  // After the forms, every frame: the button's image where its area is dirty.
  void draw() override;
};
