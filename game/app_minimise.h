// CAppMinimise: the game's close button in the top right corner (images 372
// and, while pressed, 373).
#pragma once

#include "framework/zvf_minimise.h"

class CZVFGraphics;

class CAppMinimise : public CZVFMinimise {
 public:
  static constexpr uint16_t kImage = 372;
  static constexpr uint16_t kPressedImage = 373;

  // Places the button by the size of image 372 and the layout's margin.
  explicit CAppMinimise(CZVFApplication* owner);
  // Draws the button where this frame presents it; elsewhere it shows
  // already, and drawing it again would only blend it over itself.
  void draw() override;

 private:
  // Some rectangle of the frame's list (or the whole screen) meets it.
  bool isPresented(const CZVFGraphics& g) const;
};
