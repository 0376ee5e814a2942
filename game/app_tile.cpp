/*
 * Moves one letter tile through falling, marking, changing, burning and flying, and draws it
 * through the host. Requests such as mark, changeLetter or flyAway set the state and its counters;
 * update, called once a frame, advances them, repaints what changed and tells the screen when a
 * countdown has run out. Pixel places serve drawing, and logical ones run beside them for falls
 * and saving. The state also decides the animation row, so code changes the state before it picks
 * the row. m_counter is shared: burn resistance, countdown time or shake time, depending on the
 * state.
 */
#include "game/app_tile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/zvf_application.h"
#include "framework/zvf_forward.h"
#include "framework/zvf_stream.h"
#include "game/app_sprite_host.h"

namespace {

// Indexed by letter minus 'A', so isLetter has to hold before a lookup. Q, for example, is index
// 16 and is worth 8.
constexpr uint8_t kValues[26] = {1, 4, 4, 3, 1, 5, 3, 5, 1, 8, 7, 2, 4, 2, 1, 4, 8, 2, 1, 2, 2, 5, 6, 8, 6, 10};
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kYellow = 0xFFE0;
constexpr int kSelectionAlpha = 120;
constexpr int kCursorThickness = 3;

bool isLetter(char16_t c) { return c >= u'A' && c <= u'Z'; }

// Counts a restored counter down without running past its smallest value.
void countDown(int32_t* counter, int32_t dt) {
  *counter = *counter < INT32_MIN + dt ? INT32_MIN : *counter - dt;
}

// Marks, countdowns and burning show the red glow.
bool showsBurn(uint32_t state) {
  return state == CAppTile::kMarked || state == CAppTile::kCountdown || state == CAppTile::kBurning;
}

}  // namespace

CAppTile::CAppTile(CZVFObject* owner) : CZVFObject(owner), m_anim(this) {}

CAppTile::~CAppTile() = default;

uint8_t CAppTile::letterValue(char16_t letter) { return isLetter(letter) ? kValues[letter - u'A'] : 0; }

// The enumerators are not numbered in tier order: kBonus4 is 4 and kBonus3 is 5, so the resistance
// is spelled out by case and not computed from the number. mark copies the result into m_counter
// and isBurnt uses it up.
int32_t CAppTile::burnResistance(uint32_t kind) {
  switch (kind) {
    case kBonus1: return 1;
    case kBonus2: return 2;
    case kBonus3: return 3;
    case kBonus4: return 4;
    default: return 0;
  }
}

// Rows 8 and 9 are kept out of this table: update and setKind use them for the letter change and
// the kind change. Fire (3) gives row 2, kBonus4 (4) row 6 and kBonus3 (5) row 5.
uint32_t CAppTile::kindRow(uint32_t kind) {
  static constexpr uint32_t kRows[kKindCount] = {1, 3, 4, 2, 6, 5, 7};
  return kind < kKindCount ? kRows[kind] : 1;
}

uint16_t CAppTile::flyingImage(uint32_t kind) {
  switch (kind) {
    case kBonus1: return 544;
    case kBonus2: return 545;
    case kFire: return 543;
    default: return 542;
  }
}

// Looks things up on first need and keeps what is already set, so a host given through setHost
// wins over the application's default one.
bool CAppTile::bindHost() {
  if (!m_pApp) m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!m_pHost && m_pApp) m_pHost = CAppSpriteHost::forApplication(m_pApp);
  return m_pHost != nullptr;
}

// The limit of 20 keeps a long pause from using up a timer in one step: a 650-tick countdown takes
// at least 33 frames. Callers must have checked m_pHost.
int32_t CAppTile::frameTicks() const {
  const int32_t dt = m_pHost->frameTicks();
  return std::clamp<int32_t>(dt, 0, 20);
}

// Keeps letter, index and value in agreement. The letter must already be known to lie in A..Z,
// since the index is taken from it unchecked.
void CAppTile::applyLetter(char16_t letter) {
  m_letter = letter;
  m_letterIndex = static_cast<uint16_t>(letter - u'A');
  m_value = letterValue(letter);
}

int32_t CAppTile::init(uint32_t kind, int x, int y, uint8_t column, int16_t fallSpeed, char16_t letter,
                       bool timed) {
  if (!bindHost()) return kZVMissing;
  // Checked before the first tile field is written, which is what leaves a refused tile unchanged.
  if (kind >= kKindCount || !isLetter(letter)) return kZVFailed;
  m_kind = kind;
  m_column = column;
  applyLetter(letter);
  m_newLetter = letter;
  m_timed = timed ? 1 : 0;
  m_width = static_cast<int16_t>(m_pHost->blobWidth(kImageTile));
  m_height = static_cast<int16_t>(m_pHost->blobHeight(kImageTile));
  m_homeX = static_cast<int16_t>(x);
  m_targetY = static_cast<int16_t>(y);
  m_x = static_cast<int16_t>(x);
  // Needs the height read just above. With a rest place of y = 300 and a height of 40 the tile
  // starts at -60.
  m_y = static_cast<int16_t>(y - 9 * m_height);
  m_logicalX = static_cast<uint32_t>(m_pHost->xToLogical(m_x));
  m_logicalY = static_cast<uint32_t>(m_pHost->yToLogical(m_y));
  m_state = kRest;
  m_falling = 1;
  m_fallSpeed = fallSpeed;
  m_marked = 0;
  m_shakeX = 0;
  m_shakeY = 0;
  m_counter = 0;
  // Comes after the kind and the state are set, because both choose the row.
  setKindAnimation();
  return 0;
}

// Centres the glow image on the tile: a glow 60 wide around a tile 40 wide at x = 100 starts at 90
// and sticks out 10 on both sides.
void CAppTile::glowRect(uint16_t image, int* x, int* y, int* w, int* h) const {
  *w = m_pHost->blobWidth(image);
  *h = m_pHost->blobHeight(image);
  *x = m_x - (*w - m_width) / 2;
  *y = m_y - (*h - m_height) / 2;
}

// Takes the union of the tile and both glow boxes, whatever the kind, so one call still covers the
// old look after the kind has changed. The extra pixel on each side leaves room for the shake.
void CAppTile::invalidateArea() {
  if (!m_pHost) return;
  int x = m_x - 1;
  int y = m_y - 1;
  int right = m_x + m_width + 1;
  int bottom = m_y + m_height + 1;
  for (uint16_t image : {kImageGlowBonus, kImageGlowFire}) {
    int gx, gy, gw, gh;
    glowRect(image, &gx, &gy, &gw, &gh);
    if (gw <= 0 || gh <= 0) continue;
    x = std::min(x, gx - 1);
    y = std::min(y, gy - 1);
    right = std::max(right, gx + gw + 1);
    bottom = std::max(bottom, gy + gh + 1);
  }
  invalidateVisible(x, y, right - x, bottom - y);
}

void CAppTile::invalidateVisible(int x, int y, int width, int height) {
  // A tile falling in from above the board changes nothing that shows: on
  // the board it draws inside the board's clip, and only a flying tile
  // draws anywhere on the screen (the grid would count an area above the
  // screen to its top row).
  const int top = m_state == kFlying ? 0 : std::max<int>(0, m_pHost->layout(kLayoutBoardClipY));
  if (y + height < top) return;
  m_pHost->invalidate(x, y, width, height);
}

// Runs the fall first, then the state, then the animation, so a sequence chosen in the state step
// is already advanced in the same call.
void CAppTile::update() {
  if (!m_pHost) return;
  const int32_t dt = frameTicks();
  bool countdownEnded = false;

  if (m_falling) {
    // The speed is added once a call and is not scaled by the frame time. Steps too small to
    // change the pixel row still add up in m_logicalY.
    m_logicalY = static_cast<uint32_t>(static_cast<int32_t>(m_logicalY) + m_fallSpeed);
    const int py = m_pHost->yToPixels(static_cast<int32_t>(m_logicalY));
    if (py != m_y) {
      // Called before and after the move, so that both the place left and the place reached are
      // repainted.
      invalidateArea();
      m_y = static_cast<int16_t>(py);
      if (m_y >= m_targetY) {
        // The last step may overshoot. The tile is put exactly on its target and the logical place
        // is taken again from there, so the two agree at rest.
        m_y = m_targetY;
        m_logicalY = static_cast<uint32_t>(m_pHost->yToLogical(m_y));
        m_falling = 0;
        m_pHost->playSample(kSoundLand, 16);
      }
      invalidateArea();
    }
    m_pHost->resetIdleFrames();
  }

  switch (m_state) {
    case kMarked:
      // Repainted each frame because the strength of the red glow is handed to draw and may differ
      // from one frame to the next.
      invalidateArea();
      break;
    case kCountdown:
      countDown(&m_counter, dt);
      // Zero is not yet the end: at 20 ticks a frame, 650 is down to 10 after 32 frames and ends
      // at -10 on the 33rd.
      if (m_counter < 0) {
        m_state = kRest;
        makeFire();
        countdownEnded = true;
      }
      invalidateArea();
      break;
    case kShaking:
      // For a timed tile the counter holds the shake time left. Running out does not end the state
      // here; the tile shakes until another method changes its state.
      if (m_timed) countDown(&m_counter, dt);
      // The difference of two draws: with draws of 0 or 1 it is -1, 0 or 1, which fits the
      // one-pixel margin of invalidateArea.
      m_shakeX = static_cast<int8_t>(static_cast<int>(m_pHost->random(2)) - static_cast<int>(m_pHost->random(2)));
      m_shakeY = static_cast<int8_t>(static_cast<int>(m_pHost->random(2)) - static_cast<int>(m_pHost->random(2)));
      invalidateArea();
      break;
    case kBurning:
      countDown(&m_burnTime, dt);
      // Here zero does end it: 80 ticks at 20 a frame are over on the fourth frame.
      if (m_burnTime <= 0) m_state = kDone;
      invalidateArea();
      break;
    case kFlying: {
      invalidateArea();
      // Each frame covers half of the distance left, rounded toward zero, so the tile slows down
      // as it nears its goal. From 100 the steps are 50, 25, 12, 6, 3, 1 and 0: it stops 3 pixels
      // short, in the seventh update.
      const int16_t hx = static_cast<int16_t>(m_flyDX / 2);
      const int16_t hy = static_cast<int16_t>(m_flyDY / 2);
      if (hx != 0) m_x = static_cast<int16_t>(m_x + hx);
      if (hy != 0) m_y = static_cast<int16_t>(m_y + hy);
      m_flyDX = hx;
      m_flyDY = hy;
      // The logical place follows the flight, since that is the one serialize writes.
      m_logicalX = static_cast<uint32_t>(m_pHost->xToLogical(m_x));
      m_logicalY = static_cast<uint32_t>(m_pHost->yToLogical(m_y));
      invalidateArea();
      if (hx == 0 && hy == 0) {
        m_state = kDone;
        m_pHost->playSample(kSoundArrive, 16);
      }
      break;
    }
    case kChangeScheduled:
      m_changeTime += static_cast<uint32_t>(dt);
      if (m_changeTime > m_changeDelay) {
        // The new letter and its value count from the start of the change animation, while draw
        // still shows the animation in place of the face.
        applyLetter(m_newLetter);
        m_state = kChangingLetter;
        m_anim.setSequence(8);
        invalidateArea();
      }
      break;
    case kChangingLetter:
      if (m_anim.isFinished()) {
        // changeLetter remembered in m_marked whether the tile carried a burn mark, so the mark
        // comes back after the change.
        m_state = m_marked ? kMarked : kRest;
        setKindAnimation();
        invalidateArea();
      }
      break;
    case kChangingKind:
      if (m_anim.isFinished()) {
        // The state has to change first: setKindAnimation would otherwise choose the kind-change
        // row again.
        m_state = kRest;
        setKindAnimation();
        invalidateArea();
      }
      break;
    default:
      break;
  }
  // Relies on the numeric order of the states. What remains is marked, countdown, scheduled change
  // and the two change animations; a state numbered in between would be included too.
  if (m_state >= kMarked && m_state <= kChangingKind && m_state != kShaking && m_state != kBurning &&
      m_state != kFlying) {
    m_pHost->resetIdleFrames();
  }

  // A range over the enumerators' numbers, 1 to 5: it takes in fire and kBonus4 as well as the
  // three named tiers, and leaves out plain (0) and burnt (6). These are the kinds whose glow is
  // drawn at a varying strength.
  if (m_kind >= kBonus1 && m_kind <= kBonus3) {
    const int inset = m_pHost->layout(kLayoutGlowInset);
    const int grow = m_pHost->layout(kLayoutGlowGrow);
    invalidateVisible(m_x - inset, m_y - inset, m_width + grow, m_height + grow);
  }

  if (m_anim.advance(m_pHost)) {
    invalidateVisible(m_x + m_shakeX, m_y + m_shakeY, m_anim.getWidth(m_pHost), m_anim.getHeight(m_pHost));
  }

  // Last: the screen may remove this tile from inside the call.
  if (countdownEnded && m_pScreen) m_pScreen->tileCountdownEnded(this);
}

void CAppTile::draw(int glow) {
  if (!m_pHost) return;
  glow = std::clamp(glow, 0, 255);
  int gx, gy, gw, gh;
  glowRect(kImageGlowBonus, &gx, &gy, &gw, &gh);
  // Without a usable glow image the tile's own rectangle decides whether to draw.
  if (gw <= 0 || gh <= 0) {
    gx = m_x;
    gy = m_y;
    gw = m_width;
    gh = m_height;
  }
  if (!m_pHost->isDirty(gx, gy, gw, gh)) return;
  if (m_state == kFlying) {
    m_pHost->drawBlob(flyingImage(m_kind), m_x, m_y, 0, 255);
    return;
  }
  if (m_state == kChangingLetter || m_state == kChangingKind) {
    m_anim.draw(m_pHost, m_x + m_shakeX, m_y + m_shakeY);
    return;
  }
  drawFace(glow);
}

// Has two paths, kept compositions and direct drawing, which must agree in order and offsets: a
// change to the look of a plain face belongs in both. A burnt tile shows no red glow even in a
// marked state.
void CAppTile::drawFace(int glow) {
  const bool burn = m_kind != kBurnt && showsBurn(m_state);
  // A face without a burn mark, selection or cursor is images only: it is
  // drawn from compositions that the host keeps, the tile and its glow in
  // one (a composition for each strength of the glow), the letter and the
  // value mark in another.
  if (!burn && !m_selected && !m_cursor && m_anim.alpha() == 255) {
    // The largest batch is four layers: the frame, two glyphs for Q and the value mark. A glowing
    // kind sends two first and then at most three.
    AppFaceLayer layers[CAppFaceCache::kMaxLayers];
    int count = 0;
    const int sx = m_shakeX;
    const int sy = m_shakeY;
    if (m_anim.count() > 0) {
      // The image number is signed; its size is dropped to the plain id here, and the drawing
      // flags come separately from drawFlags.
      const uint16_t frame = static_cast<uint16_t>(std::abs(m_anim.currentImage()));
      // The frame draws only where dirty, as CAnimFrames::draw decides.
      if (m_pHost->isDirty(m_x + sx, m_y + sy, m_pHost->blobWidth(frame), m_pHost->blobHeight(frame))) {
        layers[count++] = AppFaceLayer{frame, static_cast<int16_t>(sx), static_cast<int16_t>(sy),
                                       m_anim.drawFlags()};
      }
    }
    int gx, gy, gw, gh;
    if (m_kind == kBonus1 || m_kind == kBonus2 || m_kind == kBonus3 || m_kind == kBonus4) {
      glowRect(kImageGlowBonus, &gx, &gy, &gw, &gh);
      // The bonus glow is drawn at half strength and stays put while the tile shakes; the fire
      // glow below takes full strength and moves with the shake.
      layers[count++] = AppFaceLayer{kImageGlowBonus, static_cast<int16_t>(gx - m_x), static_cast<int16_t>(gy - m_y),
                                     0, static_cast<uint8_t>(std::clamp(glow / 2, 0, 255))};
    } else if (m_kind == kFire) {
      glowRect(kImageGlowFire, &gx, &gy, &gw, &gh);
      layers[count++] = AppFaceLayer{kImageGlowFire, static_cast<int16_t>(gx - m_x + sx),
                                     static_cast<int16_t>(gy - m_y + sy), 0, static_cast<uint8_t>(std::clamp(glow, 0, 255))};
    }
    const bool glows = m_kind == kBonus1 || m_kind == kBonus2 || m_kind == kBonus3 || m_kind == kBonus4 ||
                       m_kind == kFire;
    if (glows && count > 0) {
      m_pHost->drawLayers(layers, count, m_x, m_y);
      count = 0;
    }
    count += letterLayers(layers + count, sx, sy);
    // The value mark ignores the shake, unlike the letter.
    if (const uint16_t value = valueImage()) layers[count++] = AppFaceLayer{value, 0, 0, 0};
    m_pHost->drawLayers(layers, count, m_x, m_y);
    return;
  }
  int gx, gy, gw, gh;
  // Drawn before the frame so that it lies behind the tile, while the kind's own glow further down
  // goes on top.
  if (burn) {
    glowRect(kImageGlowFire, &gx, &gy, &gw, &gh);
    m_pHost->drawBlob(kImageGlowFire, gx, gy, 0, glow);
  }
  const int sx = m_x + m_shakeX;
  const int sy = m_y + m_shakeY;
  m_anim.draw(m_pHost, sx, sy);
  if (m_kind == kBonus1 || m_kind == kBonus2 || m_kind == kBonus3 || m_kind == kBonus4) {
    glowRect(kImageGlowBonus, &gx, &gy, &gw, &gh);
    m_pHost->drawBlob(kImageGlowBonus, gx, gy, 0, glow / 2);
  } else if (m_kind == kFire) {
    glowRect(kImageGlowFire, &gx, &gy, &gw, &gh);
    m_pHost->drawBlob(kImageGlowFire, gx + m_shakeX, gy + m_shakeY, 0, glow);
  }
  if (burn) m_pHost->fillRect(m_x, m_y, m_width, m_height, kAppBlendAdditive, glow, kRed);
  if (m_selected) m_pHost->fillRect(m_x + 2, m_y + 2, m_width - 4, m_height - 4, 0, kSelectionAlpha, kWhite);

  // The letter follows the red and white fills so that they do not tint it, and the cursor frame
  // comes last, above everything else.
  AppFaceLayer letters[2];
  const int n = letterLayers(letters, m_shakeX, m_shakeY);
  for (int i = 0; i < n; ++i) m_pHost->drawBlob(letters[i].id, m_x + letters[i].x, m_y + letters[i].y, 0, 255);
  if (const uint16_t value = valueImage()) m_pHost->drawBlob(value, m_x, m_y, 0, 255);
  if (m_cursor) m_pHost->drawFrame(m_x, m_y, m_width, m_height, kCursorThickness, 255, kYellow);
}

// Offsets are from the tile's corner; callers add m_x and m_y. Q and its u are centred as one
// word: with a tile 60 wide, glyphs of 30 and 14 and an overlap of 4, the pair is 40 wide, Q
// starts at 10 and u at 36.
int CAppTile::letterLayers(AppFaceLayer* out, int sx, int sy) const {
  const uint16_t glyph = static_cast<uint16_t>(kImageLetters + m_letterIndex);
  const int gy0 = sy + m_pHost->layout(kLayoutLetterY);
  const int glyphW = m_pHost->blobWidth(glyph);
  if (m_letter == u'Q') {
    const int uW = m_pHost->blobWidth(kImageSmallU);
    const int overlap = m_pHost->layout(kLayoutQOverlap);
    const int total = glyphW + uW - overlap;
    const int left = sx + (m_width - total) / 2;
    out[0] = AppFaceLayer{glyph, static_cast<int16_t>(left), static_cast<int16_t>(gy0), 0};
    out[1] = AppFaceLayer{kImageSmallU, static_cast<int16_t>(left + glyphW - overlap), static_cast<int16_t>(gy0), 0};
    return 2;
  }
  out[0] = AppFaceLayer{glyph, static_cast<int16_t>(sx + (m_width - glyphW) / 2), static_cast<int16_t>(gy0), 0};
  return 1;
}

// Tested from the highest threshold down, so a value of 7 fails the first test and gets the middle
// mark. Callers take 0 as no mark to draw.
uint16_t CAppTile::valueImage() const {
  if (m_value >= 8) return kImageValueHigh;
  if (m_value >= 5) return kImageValueMid;
  if (m_value >= 2) return kImageValueLow;
  return 0;
}

void CAppTile::drawMarker() {
  if (!m_pHost || !m_markerShown) return;
  if (!m_pHost->isDirty(m_x, m_y, m_width, m_height)) return;
  m_pHost->drawBlob(static_cast<uint16_t>(kImageMarker + m_markerDir), m_markerX, m_markerY, 0, 255);
}

bool CAppTile::contains(int px, int py) const {
  return px >= m_x && px <= m_x + m_width && py >= m_y && py <= m_y + m_height;
}

void CAppTile::setSelected(bool on) {
  invalidateArea();
  m_selected = on ? 1 : 0;
  // The marker goes with the selection; m_markerDir keeps the last direction.
  if (!on) m_markerShown = 0;
  invalidateArea();
}

// Directions 0 to 3 centre the marker across the left or right edge, 0 and 1 at the top and 2 and
// 3 at the far end; 4 and 5 centre it on the top and bottom edges. For a tile 40 wide and a marker
// of 10 by 10, direction 4 gives m_x + 15 and m_y - 5.
void CAppTile::placeMarker() {
  if (!m_pHost) return;
  const uint16_t image = static_cast<uint16_t>(kImageMarker + m_markerDir);
  const int mw = m_pHost->blobWidth(image);
  const int mh = m_pHost->blobHeight(image);
  const int w = m_width;
  int mx = m_x;
  int my = m_y;
  switch (m_markerDir) {
    case 0: mx = m_x - mw / 2; my = m_y; break;
    case 1: mx = m_x + w - mw / 2; my = m_y; break;
    case 2: mx = m_x + w - mw / 2; my = m_y + w - mh; break;
    case 3: mx = m_x - mw / 2; my = m_y + w - mh; break;
    case 4: mx = m_x + (w - mw) / 2; my = m_y - mh / 2; break;
    default: mx = m_x + (w - mw) / 2; my = m_y + w - mh / 2; break;
  }
  m_markerX = static_cast<int16_t>(mx);
  m_markerY = static_cast<int16_t>(my);
}

void CAppTile::showMarker(uint32_t d) {
  // The parameter is unsigned, so a negative direction such as -1 arrives as a huge number and
  // hides the marker too.
  if (d > 5) {
    hideMarker();
    return;
  }
  // Marks the tile's rectangle dirty, which is the one drawMarker tests; the marker's own
  // rectangle, part of it outside the tile, is added below.
  invalidateArea();
  m_markerDir = d;
  m_markerShown = 1;
  placeMarker();
  if (m_pHost) {
    const uint16_t image = static_cast<uint16_t>(kImageMarker + d);
    m_pHost->invalidate(m_markerX, m_markerY, m_pHost->blobWidth(image), m_pHost->blobHeight(image));
  }
}

void CAppTile::hideMarker() {
  if (m_markerShown && m_pHost) {
    const uint16_t image = static_cast<uint16_t>(kImageMarker + m_markerDir);
    m_pHost->invalidate(m_markerX, m_markerY, m_pHost->blobWidth(image), m_pHost->blobHeight(image));
  }
  m_markerShown = 0;
}

void CAppTile::setCursor(bool on) {
  m_cursor = on ? 1 : 0;
  invalidateArea();
}

void CAppTile::changeLetter(char16_t letter, uint32_t delay) {
  if (m_kind == kFire || !isLetter(letter)) return;
  // Read before the state is overwritten, or the burn mark would be lost.
  m_marked = m_state == kMarked ? 1 : 0;
  m_state = kChangeScheduled;
  m_kind = kPlain;
  // Only stored here: update applies it once the delay has passed, or settle applies it at once.
  m_newLetter = letter;
  m_changeDelay = delay;
  m_changeTime = 0;
  // A letter change costs one step of what m_counter holds, for example from 2 to 1 on a marked
  // kBonus2 tile.
  if (m_counter > 0) --m_counter;
}

// The new kind counts at once; sequence 9 covers the change, and update returns to rest and the
// kind's own row when it has finished.
void CAppTile::setKind(uint32_t kind) {
  if (kind >= kKindCount) return;
  m_state = kChangingKind;
  m_kind = kind;
  m_anim.setSequence(9);
  invalidateArea();
}

// Switches without the change animation that setKind plays and leaves the state alone.
void CAppTile::makeFire() {
  m_kind = kFire;
  setKindAnimation();
}

void CAppTile::makeBurnt() {
  m_kind = kBurnt;
  setKindAnimation();
}

void CAppTile::mark() {
  // Marking again must not refill the resistance that isBurnt has already used up.
  if (m_state == kMarked) return;
  // Ends a fall and applies a waiting letter first. It also rewrites the state, so it has to come
  // before the mark is set.
  settle();
  m_state = kMarked;
  m_marked = 1;
  m_counter = burnResistance(m_kind);
}

void CAppTile::clearMark() {
  m_state = kRest;
  m_marked = 0;
  invalidateArea();
}

// Not a plain query: a call uses up one step of resistance. A marked kBonus2 tile starts at 2,
// answers 0 twice and then 1. A timed tile that shakes is passed over, since its counter holds
// time and not steps.
int32_t CAppTile::isBurnt() {
  if (m_timed && m_state == kShaking) return 0;
  if (m_counter < 1) return 1;
  --m_counter;
  return 0;
}

// An untimed tile gets 0, so isBurnt lets the burn through at the first call while it shakes.
void CAppTile::startShake() {
  m_state = kShaking;
  m_counter = m_timed ? kTimedShakeTicks : 0;
}

// Replaces any resistance left in the shared counter.
void CAppTile::startCountdown() {
  m_counter = kCountdownTicks;
  m_state = kCountdown;
}

void CAppTile::burnUp() {
  m_state = kBurning;
  // Burning has its own timer, apart from m_counter; the saved record does not carry it.
  m_burnTime = kBurnTicks;
}

void CAppTile::flyAway() {
  const int tx = m_pHost ? m_pHost->layout(kLayoutMothX) + m_pHost->layout(kLayoutFlyDX) : 0;
  const int ty = m_pHost ? m_pHost->layout(kLayoutMothY) + m_pHost->layout(kLayoutFlyDY) : 0;
  // The distance is fixed here and update halves it. With the goal at 20 and the tile at 220 it is
  // -200, and the first step is -100.
  m_flyDX = static_cast<int16_t>(tx - m_x);
  m_flyDY = static_cast<int16_t>(ty - m_y);
  setSelected(false);
  hideMarker();
  // Set last: setSelected must still repaint the tile under its old state, as invalidateVisible
  // uses a different upper limit for a flying tile.
  m_state = kFlying;
}

// Adds to the target and not to the current place, so a tile still falling gets the further rows
// on top of its earlier goal. With a target of 100, a height of 40 and a gap of 2, two rows give
// 184.
void CAppTile::startFall(int rows, int16_t speed) {
  m_falling = 1;
  if (m_pHost) m_logicalY = static_cast<uint32_t>(m_pHost->yToLogical(m_y));
  m_fallSpeed = speed;
  const int gap = m_pHost ? m_pHost->layout(kLayoutRowGap) : 0;
  m_targetY = static_cast<int16_t>(m_targetY + rows * (m_height + gap));
}

// Cuts short what is going on: the tile jumps to its target, a waiting letter is applied without
// animation, and states other than shaking fall back to marked or rest, which also drops a running
// countdown.
void CAppTile::settle() {
  invalidateArea();
  m_y = m_targetY;
  if (m_pHost) m_logicalY = static_cast<uint32_t>(m_pHost->yToLogical(m_y));
  m_falling = 0;
  if (m_state == kChangeScheduled) applyLetter(m_newLetter);
  if (m_state != kShaking) m_state = m_marked ? kMarked : kRest;
  setKindAnimation();
  invalidateArea();
}

// Puts the tile at rest place and current place alike and reads the image sizes again. It
// invalidates nothing, so the caller has to see to the repaint.
void CAppTile::setPosition(int x, int y) {
  if (m_pHost) {
    m_width = static_cast<int16_t>(m_pHost->blobWidth(kImageTile));
    m_height = static_cast<int16_t>(m_pHost->blobHeight(kImageTile));
  }
  m_homeX = static_cast<int16_t>(x);
  m_targetY = static_cast<int16_t>(y);
  m_x = static_cast<int16_t>(x);
  m_y = static_cast<int16_t>(y);
  if (m_pHost) {
    m_logicalX = static_cast<uint32_t>(m_pHost->xToLogical(x));
    m_logicalY = static_cast<uint32_t>(m_pHost->yToLogical(y));
  }
  if (m_markerShown) placeMarker();
}

void CAppTile::setKindAnimation() { m_anim.setSequence(m_state == kChangingKind ? 9 : kindRow(m_kind)); }

// The record, big-endian, 45 bytes: u32 logical x, u32 logical y, u32 logical
// rest x, u32 logical rest y, u32 kind, u32 state, u16 letter, u16 letter
// index, u8 value, u16 width, u16 height, u8 column, u16 0, u16 fly dy,
// u16 fly dx, u32 counter, u8 timed flag. Pixel positions follow from the
// logical ones.
int32_t CAppTile::serialize(ZVFStream* stream) {
  // The host is needed for converting between logical and pixel places; without one the rest place
  // is written as 0.
  bindHost();
  const bool reading = stream->mode == ZVFStream::kRecordRead || stream->mode == ZVFStream::kMemoryRead;
  // Locals carry the record both ways: a write sends these copies, and a read fills them and
  // touches the members only after the checks, so a failed read changes nothing.
  uint32_t logicalX = m_logicalX;
  uint32_t logicalY = m_logicalY;
  uint32_t restX = m_pHost ? static_cast<uint32_t>(m_pHost->xToLogical(m_homeX)) : 0;
  uint32_t restY = m_pHost ? static_cast<uint32_t>(m_pHost->yToLogical(m_targetY)) : 0;
  uint32_t kind = m_kind;
  uint32_t state = m_state;
  uint16_t letter = m_letter;
  uint16_t index = m_letterIndex;
  uint8_t value = m_value;
  uint16_t width = static_cast<uint16_t>(m_width);
  uint16_t height = static_cast<uint16_t>(m_height);
  uint8_t column = m_column;
  uint16_t zero = 0;
  uint16_t flyDY = static_cast<uint16_t>(m_flyDY);
  uint16_t flyDX = static_cast<uint16_t>(m_flyDX);
  uint32_t counter = static_cast<uint32_t>(m_counter);
  uint8_t timed = m_timed;
  int status;
  // The order of the calls is the record's format, for reading and writing alike. The chain stops
  // at the first negative status.
  if ((status = ZVFStream::transferU32(stream, &logicalX, 1, 1)) < 0 ||
      (status = ZVFStream::transferU32(stream, &logicalY, 1, 1)) < 0 ||
      (status = ZVFStream::transferU32(stream, &restX, 1, 1)) < 0 ||
      (status = ZVFStream::transferU32(stream, &restY, 1, 1)) < 0 ||
      (status = ZVFStream::transferU32(stream, &kind, 1, 1)) < 0 ||
      (status = ZVFStream::transferU32(stream, &state, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &letter, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &index, 1, 1)) < 0 ||
      (status = ZVFStream::transferU8(stream, &value, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &width, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &height, 1, 1)) < 0 ||
      (status = ZVFStream::transferU8(stream, &column, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &zero, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &flyDY, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &flyDX, 1, 1)) < 0 ||
      (status = ZVFStream::transferU32(stream, &counter, 1, 1)) < 0 ||
      (status = ZVFStream::transferU8(stream, &timed, 1, 1)) < 0) {
    return status;
  }
  if (reading) {
    // Every value that selects an image, a table entry or a board column is
    // checked before any of them takes effect.
    const char16_t c = static_cast<char16_t>(letter);
    // State 1 is a gap in the enumeration, so the upper bound alone would let it through.
    if (kind >= kKindCount || state > kDone || state == 1 || !isLetter(c) || index != c - u'A' ||
        column > 6) {
      return kZVFailed;
    }
    m_logicalX = logicalX;
    m_logicalY = logicalY;
    m_kind = kind;
    m_state = state;
    applyLetter(c);
    // After applyLetter, which has just set the letter's own value: the saved value has the last
    // word.
    m_value = value;
    // The waiting letter and its delay are not in the record, so a tile saved with a change
    // scheduled changes to its present letter as soon as time passes.
    m_newLetter = c;
    m_width = static_cast<int16_t>(width);
    m_height = static_cast<int16_t>(height);
    m_column = column;
    m_flyDY = static_cast<int16_t>(flyDY);
    m_flyDX = static_cast<int16_t>(flyDX);
    m_counter = static_cast<int32_t>(counter);
    m_timed = timed ? 1 : 0;
    m_marked = state == kMarked ? 1 : 0;
    m_falling = 0;
    m_changeTime = 0;
    m_changeDelay = 0;
    m_selected = 0;
    if (m_pHost) {
      // The pixel places are worked out for the present screen mode, which may differ from the one
      // the tile was saved in.
      m_x = static_cast<int16_t>(m_pHost->xToPixels(static_cast<int32_t>(logicalX)));
      m_y = static_cast<int16_t>(m_pHost->yToPixels(static_cast<int32_t>(logicalY)));
      m_homeX = static_cast<int16_t>(m_pHost->xToPixels(static_cast<int32_t>(restX)));
      m_targetY = static_cast<int16_t>(m_pHost->yToPixels(static_cast<int32_t>(restY)));
    }
  }
  // Comes after the new place is set, since the marker is positioned from it.
  if (m_markerShown) placeMarker();
  if (reading) setKindAnimation();
  return 0;
}
