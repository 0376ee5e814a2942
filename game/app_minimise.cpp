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
  if (!g || !isPresented(*g)) return;
  g->drawBlob(isPressed() ? kPressedImage : kImage, x(), y(), 0, 255);
}

bool CAppMinimise::isPresented(const CZVFGraphics& g) const {
  if (g.isWholeScreenDirty()) return true;
  for (const ZVFRect& r : g.frameRects()) {
    if (r.x < x() + width() && x() < r.x + r.width && r.y < y() + height() && y() < r.y + r.height) return true;
  }
  return false;
}
