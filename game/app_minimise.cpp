#include "game/app_minimise.h"

#include "framework/zvf_application.h"
#include "framework/zvf_graphics.h"
#include "game/app_layouts.h"

CAppMinimise::CAppMinimise(CZVFApplication* owner) : CZVFMinimise(owner) {
  CZVFGraphics* g = graphics();
  if (!g) return;
  const int16_t margin = ZVFCurrentLayout ? ZVFCurrentLayout[kLayoutCloseButtonMargin] : 0;
  const int16_t width = static_cast<int16_t>(g->getBlobWidth(kImage));
  const int16_t height = static_cast<int16_t>(g->getBlobHeight(kImage));
  setRect(static_cast<int16_t>(g->getScreenWidth() - margin - width), margin, width, height);
}

void CAppMinimise::draw() {
  CZVFGraphics* g = graphics();
  // Drawn only where the frame redraws: a press or a release invalidates the
  // button, and over an untouched frame it would only be blended again.
  if (!g || !g->isRectDirty(x(), y(), width(), height())) return;
  g->drawBlob(isPressed() ? kPressedImage : kImage, x(), y(), 0, 255);
}
