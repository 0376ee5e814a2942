/*
 * Keeps a short text in two coordinate systems: logical units, which carry the rise and go into
 * the stream, and pixels, derived from them for drawing. A host must be bound, by setHost, init or
 * serialize, before update and draw do anything. Each update moves the text, then holds or fades
 * it, and invalidates its area for the next draw.
 */
#include "game/app_floating_score.h"

#include <algorithm>

#include "framework/zvf_application.h"
#include "framework/zvf_forward.h"
#include "framework/zvf_stream.h"
#include "game/app_sprite_host.h"

CAppFloatingScore::CAppFloatingScore(CZVFObject* owner) : CZVFObject(owner) {}

CAppFloatingScore::~CAppFloatingScore() = default;

bool CAppFloatingScore::bindHost() {
  if (!m_pApp) m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!m_pHost && m_pApp) m_pHost = CAppSpriteHost::forApplication(m_pApp);
  return m_pHost != nullptr;
}

int32_t CAppFloatingScore::init(const char16_t* text, int x, int y) {
  if (!bindHost()) return kZVMissing;
  int n = 0;
  for (; text && n < kMaxChars && text[n]; ++n) m_text[n] = text[n];
  m_text[n] = 0;
  m_textWidth = m_pHost->textWidth(m_text, kFont, kMaxChars);
  const int right = m_pHost->layout(kLayoutScreenWidth);
  // With a right edge of 320 and a width of 50, x = 300 leaves only 20 and becomes 270. A text
  // wider than the screen starts at a negative x.
  if (right - x < m_textWidth) x = right - m_textWidth;
  m_x = static_cast<int16_t>(x);
  m_y = static_cast<int16_t>(y);
  m_logicalX = static_cast<uint32_t>(m_pHost->xToLogical(x));
  m_logicalY = static_cast<uint32_t>(m_pHost->yToLogical(y));
  m_opacity = 255;
  m_holdTime = kHoldTicks;
  return 0;
}

void CAppFloatingScore::invalidateArea() {
  m_pHost->invalidate(m_x, m_y, m_textWidth, m_pHost->layout(kLayoutTextHeight));
}

void CAppFloatingScore::update() {
  if (!m_pHost) return;
  // The old place is invalidated before the move and the new one after it, or the text would leave
  // a trail.
  invalidateArea();
  m_logicalY = static_cast<uint32_t>(static_cast<int32_t>(m_logicalY) - kRisePerFrame);
  m_y = static_cast<int16_t>(m_pHost->yToPixels(static_cast<int32_t>(m_logicalY)));
  // At 20 ticks a frame the hold passes from 80 to -20 in five frames; 16 more then fade 255 to
  // 95, where isGone first holds. The clamp keeps one long frame from using up the hold.
  if (m_holdTime >= 0) {
    m_holdTime -= std::clamp<int32_t>(m_pHost->frameTicks(), 0, 20);
  } else {
    m_opacity = static_cast<int16_t>(std::max(0, m_opacity - kFadePerFrame));
  }
  invalidateArea();
}

void CAppFloatingScore::draw() {
  if (!m_pHost) return;
  if (!m_pHost->isDirty(m_x, m_y, m_textWidth, m_pHost->layout(kLayoutTextHeight))) return;
  m_pHost->drawText(m_text, m_x, m_y, m_textWidth, 0, kFont, m_opacity);
}

int32_t CAppFloatingScore::serialize(ZVFStream* stream) {
  bindHost();
  const bool reading = stream->mode == ZVFStream::kRecordRead || stream->mode == ZVFStream::kMemoryRead;
  // The transfers work on copies, so a read that fails part way leaves the object unchanged. The
  // hold time is not in the stream.
  uint32_t lx = m_logicalX;
  uint32_t ly = m_logicalY;
  char16_t text[kMaxChars + 1];
  std::copy(m_text, m_text + kMaxChars + 1, text);
  uint16_t opacity = static_cast<uint16_t>(m_opacity);
  int status;
  if ((status = ZVFStream::transferU32(stream, &lx, 1, 1)) < 0 ||
      (status = ZVFStream::transferU32(stream, &ly, 1, 1)) < 0 ||
      (status = ZVFStream::transferWideText(stream, kMaxChars + 1, text, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &opacity, 1, 1)) < 0) {
    return status;
  }
  if (reading) {
    text[kMaxChars] = 0;
    std::copy(text, text + kMaxChars + 1, m_text);
    m_logicalX = lx;
    m_logicalY = ly;
    m_opacity = static_cast<int16_t>(std::min<uint16_t>(opacity, 255));
    if (m_pHost) {
      m_x = static_cast<int16_t>(m_pHost->xToPixels(static_cast<int32_t>(lx)));
      m_y = static_cast<int16_t>(m_pHost->yToPixels(static_cast<int32_t>(ly)));
      m_textWidth = m_pHost->textWidth(m_text, kFont, kMaxChars);
    }
  }
  return 0;
}
