/*
 * Shows a charge level as a full image clipped to a computed width over an empty one. place must
 * succeed first, since it finds the host, takes the first reading and makes the gauge visible.
 * After that refresh updates the stored width and invalidates, and draw paints from that width
 * without reading the charge again.
 */
#include "game/app_object_battery.h"

#include <algorithm>

#include "framework/zvf_application.h"
#include "game/app_sprite_host.h"

CAppObjectBattery::CAppObjectBattery(CZVFObject* owner) : CZVFObject(owner) {}

CAppObjectBattery::~CAppObjectBattery() = default;

bool CAppObjectBattery::bindHost() {
  if (!m_pApp) m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!m_pHost && m_pApp) m_pHost = CAppSpriteHost::forApplication(m_pApp);
  return m_pHost != nullptr;
}

int16_t CAppObjectBattery::computeFill() {
  const int percent = std::clamp(m_pHost->batteryPercent(), 0, 100);
  // Multiplies before dividing to keep the precision, and rounds down: a gauge 30 pixels wide at
  // 55 percent gives 1650 / 100 = 16.
  return static_cast<int16_t>(m_pHost->blobWidth(kImageEmpty) * percent / 100);
}

void CAppObjectBattery::place(int x, int y) {
  if (!bindHost()) return;
  m_x = static_cast<int16_t>(x);
  m_y = static_cast<int16_t>(y);
  m_fillWidth = computeFill();
  m_visible = 1;
}

void CAppObjectBattery::refresh() {
  if (!m_pHost || !m_visible) return;
  const int16_t fill = computeFill();
  // Compares pixels, not percent, so a change of charge too small to move the edge causes no
  // repaint.
  if (fill == m_fillWidth) return;
  m_fillWidth = fill;
  m_pHost->invalidate(m_x, m_y, m_pHost->blobWidth(kImageEmpty), m_pHost->blobHeight(kImageEmpty));
}

void CAppObjectBattery::draw() {
  if (!m_pHost || !m_visible) return;
  const int w = m_pHost->blobWidth(kImageEmpty);
  const int h = m_pHost->blobHeight(kImageEmpty);
  if (!m_pHost->isDirty(m_x, m_y, w, h)) return;
  m_pHost->drawBlob(kImageEmpty, m_x, m_y, 0, 255);
  if (m_fillWidth <= 0) return;
  // The clip cuts the full image at the charge without scaling it; popClip must follow, or later
  // drawing would be clipped as well.
  m_pHost->pushClip(m_x, m_y, m_fillWidth, h);
  m_pHost->drawBlob(kImageFull, m_x, m_y, 0, 255);
  m_pHost->popClip();
}
