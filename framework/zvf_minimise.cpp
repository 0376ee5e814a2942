/*
 * Turns pen events into a pressed state, redraw requests for the button's rectangle and, on
 * release inside it, a quit request to the application. A derived class places the button with
 * setRect and draws it.
 */
#include "framework/zvf_minimise.h"

#include "framework/zvf_application.h"
#include "framework/zvf_graphics.h"

namespace {
constexpr int32_t kPenUp = 0;
constexpr int32_t kPenDown = 1;
constexpr int32_t kPenMove = 2;
}  // namespace

CZVFMinimise::CZVFMinimise(CZVFApplication* owner) : CZVFObject(owner) {
  setTypeId(kZVFKindMinimise, this);
  // Fetched once, so the application's graphics must exist by now; without them invalidate does
  // nothing.
  m_pGraphics = owner ? owner->graphics() : nullptr;
}

void CZVFMinimise::setRect(int16_t x, int16_t y, int16_t width, int16_t height) {
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
}

bool CZVFMinimise::contains(int16_t x, int16_t y) const {
  return x >= m_x && x <= m_x + m_width && y >= m_y && y <= m_y + m_height;
}

void CZVFMinimise::invalidate() {
  if (m_pGraphics) m_pGraphics->invalidateRect(m_x, m_y, m_width, m_height);
}

int32_t CZVFMinimise::handlePen(int32_t phase, int16_t x, int16_t y) {
  if (contains(x, y)) {
    switch (phase) {
      case kPenDown:
        m_pressed = 1;
        invalidate();
        return kZVFHandled;
      case kPenMove:
        return kZVFHandled;
      case kPenUp:
        m_pressed = 0;
        invalidate();
        if (auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication))) {
          app->requestQuit();
        }
        return kZVFHandled;
      default:
        return m_pressed ? kZVFHandled : kZVFNotHandled;
    }
  }
  // A press that slid off the button keeps the pen until release, so the forms don't see the rest
  // of the gesture; releasing out here ends the press without quitting.
  if (!m_pressed) return kZVFNotHandled;
  if (phase == kPenUp) {
    m_pressed = 0;
    invalidate();
  }
  return kZVFHandled;
}
