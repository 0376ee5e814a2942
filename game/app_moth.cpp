/*
 * Drives one animated sprite: it slides right to a home point, then cycles through animation rows,
 * and is painted through a sprite host looked up from the owning application when none was set.
 * init supplies the home point, height and start position that update and draw work from. The
 * position is held in logical units, and the host converts it to pixels when it is needed. The
 * reaction calls choose a row or set a flag, update moves things on and marks areas dirty, and
 * draw paints dirty areas only.
 */
#include "game/app_moth.h"

#include <algorithm>
#include <cstdlib>

#include "framework/zvf_application.h"
#include "framework/zvf_forward.h"
#include "game/app_sprite_host.h"

namespace {
constexpr int kLayoutMothY = 62;
constexpr int kLayoutMothX = 63;
}  // namespace

CAppMoth::CAppMoth(CZVFObject* owner) : CZVFObject(owner), m_anim(this) {}

CAppMoth::~CAppMoth() = default;

bool CAppMoth::bindHost() {
  if (!m_pApp) m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!m_pHost && m_pApp) m_pHost = CAppSpriteHost::forApplication(m_pApp);
  return m_pHost != nullptr;
}

int32_t CAppMoth::init(int x) {
  if (!bindHost()) return kZVMissing;
  m_homeX = m_pHost->layout(kLayoutMothX);
  m_y = m_pHost->layout(kLayoutMothY);
  m_logicalX = m_pHost->xToLogical(x);
  m_anim.setSequence(kRowIdle);
  m_idleTimer = kIdleTicks;
  return 0;
}

int CAppMoth::x() const { return m_pHost ? m_pHost->xToPixels(m_logicalX) : 0; }

bool CAppMoth::isHome() const { return m_pHost && m_logicalX >= m_pHost->xToLogical(m_homeX); }

void CAppMoth::invalidateArea() {
  if (!m_pHost) return;
  m_pHost->invalidate(x(), m_y, m_pHost->blobWidth(kImageBody), m_pHost->blobHeight(kImageBody));
  invalidateFrame();
}

void CAppMoth::invalidateFrame() {
  if (m_pHost) m_anim.invalidate(m_pHost, x(), m_y);
}

void CAppMoth::update() {
  if (!m_pHost) return;
  const int32_t dt = std::clamp<int32_t>(m_pHost->frameTicks(), 1, 20);
  const int32_t home = m_pHost->xToLogical(m_homeX);
  if (m_logicalX < home) {
    invalidateArea();
    // The minimum stops the walk exactly at home. A frame of 20 ticks or more moves at most 110 *
    // 20 = 2200 units. The area is invalidated on both sides of the move so that the place left
    // behind is repainted too.
    m_logicalX = std::min(home, m_logicalX + kWalkSpeed * dt);
    invalidateArea();
    m_pHost->resetIdleFrames();
    return;
  }
  if (m_anim.advance(m_pHost)) invalidateFrame();
  if (m_anim.row() == kRowIdle) {
    // Counts only while the idle row runs, so neither the walk nor other rows use it up. At 20
    // ticks a frame, 500 reaches 0 after 25 frames and the 26th starts the blink.
    m_idleTimer = static_cast<int16_t>(m_idleTimer - dt);
    if (m_idleTimer < 0) {
      m_anim.setSequence(kRowBlink);
      m_idleTimer = kIdleTicks;
    }
  }
  // The receive row is not replaced when it ends; it stays until another call, such as
  // react(false, ...), picks a row. Other finished rows fall back to worried or idle.
  if (m_anim.row() != kRowReceive) {
    invalidateFrame();
    if (m_anim.isFinished()) m_anim.setSequence(m_worried ? kRowWorried : kRowIdle);
  }
}

void CAppMoth::draw() {
  if (!m_pHost) return;
  const int px = x();
  if (!m_pHost->isDirty(px, m_y, m_pHost->blobWidth(kImageBody), m_pHost->blobHeight(kImageBody))) return;
  if (m_burnt) {
    m_pHost->drawBlob(kImageBurnt, px, m_y, 0, 255);
    return;
  }
  AppFaceLayer layers[3];
  int count = 0;
  layers[count++] = AppFaceLayer{kImageBody, 0, 0, 0};
  if (m_anim.row() == kRowBlink) layers[count++] = AppFaceLayer{kImageBlinkBody, 0, 0, 0};
  // The frame draws only where dirty, as CAnimFrames::draw decides.
  if (m_anim.count() > 0 && m_anim.alpha() == 255) {
    // The image number may be negative, so its sign is dropped before it is used as an image id.
    const uint16_t frame = static_cast<uint16_t>(std::abs(m_anim.currentImage()));
    if (m_pHost->isDirty(px, m_y, m_pHost->blobWidth(frame), m_pHost->blobHeight(frame))) {
      layers[count++] = AppFaceLayer{frame, 0, 0, m_anim.drawFlags()};
    }
    m_pHost->drawLayers(layers, count, px, m_y);
    return;
  }
  // A frame that is not fully opaque cannot join the combined layers; the body goes first and the
  // animation blends itself on top.
  m_pHost->drawLayers(layers, count, px, m_y);
  m_anim.draw(m_pHost, px, m_y);
}

void CAppMoth::react(bool wordAccepted, bool severalFire) {
  if (!m_pHost) return;
  invalidateArea();
  if (wordAccepted) {
    m_anim.setSequence(kRowReceive);
    // Remembered for the later call with wordAccepted false, which ignores its own severalFire.
    // The next accepted word overwrites it.
    m_fireReaction = severalFire ? 1 : 0;
  } else if (m_fireReaction) {
    m_anim.setSequence(kRowFireReact);
    m_pHost->playSample(kSoundFire, 128);
  } else if (m_pHost->random(100) >= 70) {
    m_anim.setSequence(kRowReact);
  } else {
    m_anim.setSequence(m_worried ? kRowWorried : kRowIdle);
  }
  invalidateArea();
}

void CAppMoth::worry() {
  invalidateArea();
  if (m_worried) return;
  m_worried = 1;
  m_anim.setSequence(kRowWorried);
}

void CAppMoth::calm() {
  invalidateArea();
  // The row is left running; update picks idle instead of worried once it finishes.
  m_worried = 0;
}

void CAppMoth::setBurnt() {
  invalidateArea();
  m_burnt = 1;
}

void CAppMoth::playRow(uint32_t row) {
  invalidateArea();
  if (row < kAnimSequenceCount) m_anim.setSequence(row);
  invalidateArea();
}

void CAppMoth::jumpHome() {
  invalidateArea();
  if (m_pHost) m_logicalX = m_pHost->xToLogical(m_homeX);
  invalidateArea();
}

bool CAppMoth::hitTest(int px, int py) {
  if (!m_pHost) return false;
  const int mx = x();
  if (m_pHost->pointInBlob(kImageBody, mx, m_y, px, py)) return true;
  // Image 0 means no frame, leaving just the body to hit.
  const int16_t frame = m_anim.currentImage();
  return frame != 0 && m_pHost->pointInBlob(static_cast<uint16_t>(std::abs(frame)), mx, m_y, px, py);
}

int32_t CAppMoth::serialize(ZVFStream*) {
  bindHost();
  return 0;
}
