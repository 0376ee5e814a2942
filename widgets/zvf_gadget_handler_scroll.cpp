// Pen routing and the scrolling mode: dragging, gliding with friction,
// bouncing back into range and the scroll bar.
#include <algorithm>
#include <cstdlib>

#include "framework/zvf_application.h"
#include "framework/zvf_graphics.h"
#include "platform/zv_system.h"
#include "widgets/zvf_gadget_handler.h"

namespace {

// A vertical pen move of this many pixels turns a press into a drag.
constexpr int kDragThreshold = 20;
// Ticks a bounce takes: the first 10 accelerate, the last 40 brake.
constexpr int32_t kBounceAccelerate = 10;
constexpr int32_t kBounceEnd = 50;
// The longest time step a tick moves the content by.
constexpr uint32_t kMaxTickStep = 20;

}  // namespace

// In scrolling mode handleScrollPen sees the event first, and the children get it only if it was
// not consumed. Otherwise it goes straight to the children.
int32_t CZVFGadgetHandler::handlePen(int32_t phase, int16_t x, int16_t y) {
  BusyScope busy(this);
  if ((m_penDown && m_dragging) || m_scrolling) {
    // The far edges count as inside: x 10 with width 100 accepts 10 to 110.
    const bool inside = x >= m_rect.x && x <= m_rect.x + m_rect.width && y >= m_rect.y &&
                        y <= m_rect.y + m_rect.height;
    if (!inside) {
      // Leaving the area ends the drag without a pen-up. The velocity is kept, so the next tick
      // lets the content glide on.
      m_penDown = 0;
      m_dragging = 0;
      return kZVFNotHandled;
    }
  }
  if (m_scrolling) {
    bool consumed = false;
    const int32_t r = handleScrollPen(phase, x, y, &consumed);
    if (consumed) return r;
  }
  return penToChildren(phase, x, y, false);
}

int32_t CZVFGadgetHandler::penToChildren(int32_t phase, int16_t x, int16_t y, bool anyChild) {
  // Children live in content coordinates. With y 150, a handler at 20, an inner offset of 10 and a
  // scroll of -60, the child sees 150 - 20 - 10 + 60 = 180.
  const int16_t cx = static_cast<int16_t>(x - m_rect.x - m_inner.x - m_scrollX);
  const int16_t cy = static_cast<int16_t>(y - m_rect.y - m_inner.y - m_scrollY);
  // The topmost (last added) child first; hidden or disabled children never
  // see the pen, except for the cancel that ends their gesture.
  BusyScope busy(this);
  for (ZVFGadgetNode* n : children(true)) {
    // A removed node can still be linked during the walk, so it has to be skipped here.
    if (n->removed) continue;
    CZVFGadget* g = n->gadget;
    if (!anyChild && !(g->isVisible() && g->canFocus())) continue;
    const int32_t r = g->handlePen(phase, cx, cy);
    if (r != kZVFNotHandled) return r;
  }
  return kZVFNotHandled;
}

// Scroll positions run from this value up to 0. Content of 500 in a view of 300 gives -200;
// content that fits gives 0.
int32_t CZVFGadgetHandler::lowestScroll() const {
  return m_contentHeight > m_inner.height ? m_inner.height - m_contentHeight : 0;
}

// Signed distance back to the nearer end, 0 while in range. With a lowest position of -200, -230
// gives 30 and 15 gives -15.
int32_t CZVFGadgetHandler::scrollCorrection() const {
  const int32_t lowest = lowestScroll();
  if (m_scrollY < lowest) return lowest - m_scrollY;
  if (m_scrollY > 0) return -m_scrollY;
  return 0;
}

void CZVFGadgetHandler::setScrollY(int32_t y) {
  // Clamping comes before the narrowing, so an extreme position saturates instead of wrapping to
  // the other end.
  const int16_t v = static_cast<int16_t>(std::clamp(y, -32768, 32767));
  if (v == m_scrollY) return;
  m_scrollY = v;
  invalidate();
}

// Clears the position and all motion but requests no redraw; callers invalidate themselves.
void CZVFGadgetHandler::resetScroll() {
  m_scrollY = 0;
  m_velocity = 0;
  m_bouncing = 0;
  m_bounceTime = 0;
  m_bounceStartVelocity = 0;
  m_bouncePeakVelocity = 0;
  m_bounceStart = 0;
}

// The press and small moves are left unconsumed so that children can react to a tap. Once a drag
// has begun, its moves and its pen-up are consumed. The return value is meaningful to handlePen
// only when consumed is set.
int32_t CZVFGadgetHandler::handleScrollPen(int32_t phase, int16_t x, int16_t y, bool* consumed) {
  const uint32_t now = ZVGetTicks();
  *consumed = false;
  if (phase == kZVFPenDown) {
    m_lastPenX = x;
    m_lastPenY = y;
    m_penDown = 1;
    m_dragging = 0;
    m_penTick = now;
    m_velocity = 0;
    m_bouncing = 0;
    m_bounceTime = 0;
    m_bounceStartVelocity = m_bouncePeakVelocity = m_bounceStart = 0;
    // A press that catches the content out of range puts it back at once, since the bounce has
    // just been cancelled.
    const int32_t c = scrollCorrection();
    if (c != 0) setScrollY(m_scrollY + c);
    return kZVFNotHandled;
  }
  if (phase == kZVFPenMove) {
    // m_lastPenY stays at the press position until the drag starts, so small moves add up: 8
    // pixels and then 12 more reach the threshold of 20. Later moves are measured from the
    // previous one.
    int32_t dy = y - m_lastPenY;
    if (!m_dragging && std::abs(dy) < kDragThreshold) return kZVFNotHandled;
    *consumed = true;
    int32_t answer = kZVFNotHandled;
    // The children lose the gesture that became a drag.
    if (!m_dragging) answer = penToChildren(kZVFPenCancel, x, y, true);
    const int32_t d = scrollCorrection();
    if (d != 0) {
      // Beyond its ends the content follows at half speed or less.
      const int32_t room = m_contentHeight - std::abs(d);
      dy = room <= 0 ? 0 : dy * room / (2 * m_contentHeight);
    }
    setScrollY(m_scrollY + dy);
    m_dragging = 1;
    m_lastPenX = x;
    m_lastPenY = y;
    invalidate();
    const uint32_t elapsed = now - m_penTick;
    // Velocity is in 1/256 pixel per tick: 10 pixels in 20 ticks give 128. Two moves within the
    // same tick keep the earlier velocity, which avoids a division by zero.
    if (elapsed > 0) {
      m_velocity = static_cast<int32_t>(dy * 256 / static_cast<int32_t>(std::min<uint32_t>(elapsed, 0x7FFFFF)));
      m_penTick = now;
    }
    return answer;
  }
  if (phase == kZVFPenUp) {
    m_lastPenX = x;
    m_lastPenY = y;
    m_penDown = 0;
    m_penTick = now;
    invalidate();
    // The velocity survives the release and drives the glide in scrollTick. A release without a
    // drag stays unconsumed and reaches the children.
    if (m_dragging) {
      m_dragging = 0;
      *consumed = true;
    }
    return kZVFNotHandled;
  }
  return kZVFNotHandled;
}

void CZVFGadgetHandler::setScrolling(bool on, uint32_t barColour) {
  m_scrolling = on ? 1 : 0;
  // The mode is set before layout() and m_inner is read only after it, so the bar is placed by the
  // current inner area.
  layout();
  if (!on) {
    resetScroll();
    invalidate();
    return;
  }
  m_barColour = barColour;
  m_barX = static_cast<int16_t>(m_inner.x + m_inner.width);
  m_barAlpha = 0;
}

// Friction and bounce run only while the pen is up; a held pen moves the content through
// handleScrollPen alone.
void CZVFGadgetHandler::tick() {
  const uint32_t now = ZVGetTicks();
  if (m_scrolling) {
    if (m_penDown) {
      updateScrollBar();
    } else {
      scrollTick();
    }
  } else if (m_scrollY != 0) {
    resetScroll();
    invalidate();
  }
  // Must follow scrollTick, which measures its time step from the previous value.
  m_lastTick = now;
  BusyScope busy(this);
  for (ZVFGadgetNode* n : children(false)) {
    if (!n->removed) n->gadget->tick();
  }
}

void CZVFGadgetHandler::scrollTick() {
  // The cap keeps a long pause between ticks from turning into one big jump.
  const int32_t dt = static_cast<int32_t>(std::min(ZVGetTicks() - m_lastTick, kMaxTickStep));
  const int32_t c = scrollCorrection();
  // The start values are taken once per bounce; m_bouncing protects them while the content is
  // still out of range.
  if (c != 0 && !m_bouncing) {
    m_bouncing = 1;
    m_bounceTime = 0;
    m_bounceStartVelocity = m_velocity;
    // Solves for the peak p that makes the whole path equal c: 10 ticks averaging (s + p) / 2 and
    // 40 averaging p / 2, in 1/256 pixel, give (10s + 50p) / 512 = c. For c = 30 and s = 0, p is
    // 307 and the path rounds down to 29, so a last step sets the exact end.
    m_bouncePeakVelocity = (512 * c - 10 * m_velocity) / 50;
    m_bounceStart = m_scrollY;
    if (m_pApp) m_pApp->setIdleFrames(0);
  }
  if (m_bouncing) {
    const int32_t s = m_bounceStartVelocity;
    const int32_t p = m_bouncePeakVelocity;
    int32_t t = static_cast<int32_t>(m_bounceTime);
    int32_t position = m_scrollY;
    // Divisions by 512 round down (an arithmetic shift), the others towards zero.
    if (t < kBounceAccelerate) {
      t += dt;
      // Time beyond the phase is dropped: t 4 plus a step of 20 becomes 10, so braking starts from
      // its beginning.
      if (t >= kBounceAccelerate) {
        m_velocity = p;
        t = kBounceAccelerate;
        position = m_bounceStart + (((s + p) * kBounceAccelerate) >> 9);
      } else {
        m_velocity = s + (p - s) * t / kBounceAccelerate;
        position = m_bounceStart + (((s + m_velocity) * t) >> 9);
      }
      m_bounceTime = static_cast<uint32_t>(t);
    } else if (t < kBounceEnd) {
      t += dt;
      if (t >= kBounceEnd) {
        t = kBounceEnd;
        m_velocity = 0;
      } else {
        // The velocity falls linearly to 0: with p = 307 and t = 30 it is 307 - 153 = 154.
        m_velocity = p - p * (t - kBounceAccelerate) / 40;
      }
      position = m_bounceStart +
                 (((p + m_velocity) * (t - kBounceAccelerate) + (s + p) * kBounceAccelerate) >> 9);
      m_bounceTime = static_cast<uint32_t>(t);
    } else {
      // The bounce ends exactly in range.
      position = m_bounceStart > 0 ? 0 : lowestScroll();
      m_velocity = 0;
      m_bouncing = 0;
      m_bounceTime = 0;
      m_bounceStartVelocity = m_bouncePeakVelocity = m_bounceStart = 0;
    }
    setScrollY(position);
  } else if (m_velocity != 0) {
    // In 32 bits: a fast fling must not wrap into the opposite direction.
    setScrollY(m_scrollY + ((m_velocity * dt) >> 8));
    // Friction takes dt/32 of the velocity per tick. At dt 16, 1024 drops to 512 and then 256,
    // which is below 32 * 16 and stops after one more move.
    if (std::abs(m_velocity) < 32 * dt) {
      m_velocity = 0;
    } else {
      m_velocity -= m_velocity * dt / 32;
    }
  }
  updateScrollBar();
}

void CZVFGadgetHandler::updateScrollBar() {
  // Both thumb values divide by the content height.
  if (m_contentHeight <= 0) return;
  const int32_t top = hasBorder() && m_pGraphics ? m_pGraphics->getBlobHeight(m_borderImages[0]) : 0;
  m_thumbLength = static_cast<int16_t>(int32_t{m_inner.height} * m_inner.height / m_contentHeight);
  m_thumbY = static_cast<int16_t>((m_inner.y - (m_scrollY + top)) * m_inner.height / m_contentHeight);
  // Movement raises the alpha by 40 per call up to 120; at rest it goes 80, 40, 0.
  if (m_velocity != 0 || m_dragging) {
    m_barAlpha = static_cast<uint16_t>(std::min(m_barAlpha + 40, 120));
    return;
  }
  if (m_barAlpha == 0) return;
  // The frame rate stays high while the bar fades.
  if (m_pApp) m_pApp->setIdleFrames(0);
  // Keeps the unsigned alpha from wrapping below 0.
  if (m_barAlpha < 40) m_barAlpha = 40;
  m_barAlpha = static_cast<uint16_t>(m_barAlpha - 40);
}

void CZVFGadgetHandler::drawScrollBar(const ZVFRect& r) const {
  if (!m_pGraphics || m_contentHeight <= m_inner.height) return;
  const int top = r.y + m_inner.y;
  int thumbTop = r.y + m_thumbY;
  int length = m_thumbLength;
  // When the content is pulled past an end, the thumb shrinks against that end: 12 pixels above
  // the top cut a length of 50 to 38.
  if (thumbTop < top) {
    length -= top - thumbTop;
    thumbTop = top;
  }
  if (thumbTop + length > top + m_inner.height) length = top + m_inner.height - thumbTop;
  length = std::min<int>(length, m_inner.height);
  if (length <= 0) return;
  const uint16_t colour = static_cast<uint16_t>(m_barColour & 0xFFFF);
  // A 3 pixel core and a 5 pixel body, one pixel shorter at each end, make the ends look rounded.
  m_pGraphics->fillRect(r.x + m_barX + 1, thumbTop, 3, length, 0, m_barAlpha, colour);
  if (length > 2) m_pGraphics->fillRect(r.x + m_barX, thumbTop + 1, 5, length - 2, 0, m_barAlpha, colour);
}
