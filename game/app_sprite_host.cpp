/*
 * Gives sprites one place to reach drawing, text, sound, layout, battery and clock. Most calls go
 * to a service of the current application, and where that service is absent they do nothing or
 * return a neutral value such as 0, so sprites need no tests of their own. A single shared host
 * serves the callers of forApplication and follows the application passed last. It keeps two
 * caches between calls: the composed layers and the formatted time.
 */
#include "game/app_sprite_host.h"

#include "framework/zvf_application.h"
#include "framework/zvf_audio_manager.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_metrics.h"
#include "platform/zv_battery.h"
#include "platform/zv_blob.h"
#include "platform/zv_date_time.h"
#include "platform/zv_system.h"

CAppSpriteHost::CAppSpriteHost(CZVFApplication* app) : m_pApp(app) {}

CAppSpriteHost::~CAppSpriteHost() = default;

// The static host is made on the first call and lives until the program ends, so callers must not
// delete it. A call with another application redirects pointers handed out earlier too, as they
// point to the same object.
CAppSpriteHost* CAppSpriteHost::forApplication(CZVFApplication* app) {
  static CAppSpriteHost host;
  // Another application: the compositions of the last one go with its
  // pipe, which is gone or never to be flushed into them again.
  if (host.m_pApp != app) host.m_pFaces.reset();
  host.m_pApp = app;
  return &host;
}

// The frame metrics' time between frames; callers clamp it to their own range.
// Without an application or metrics the frame period (5 ticks) stands in.
int32_t CAppSpriteHost::frameTicks() {
  const CZVFMetrics* metrics = m_pApp ? m_pApp->metrics() : nullptr;
  return metrics ? static_cast<int32_t>(metrics->frameTime()) : 5;
}

// Indices run from 0 to 139; anything else, or no current layout, reads as 0.
int16_t CAppSpriteHost::layout(int index) {
  return ZVFCurrentLayout && index >= 0 && index < 140 ? ZVFCurrentLayout[index] : 0;
}

// Without an application a pixel counts as 128 units: 3 pixels give 384 units and 384 units give 3
// pixels. The division drops the fraction towards zero, so 100 and -100 units both give 0.
int32_t CAppSpriteHost::xToLogical(int32_t px) { return m_pApp ? m_pApp->xToLogical(px) : px * 128; }
int32_t CAppSpriteHost::xToPixels(int32_t units) { return m_pApp ? m_pApp->xToPixels(units) : units / 128; }
int32_t CAppSpriteHost::yToLogical(int32_t px) { return m_pApp ? m_pApp->yToLogical(px) : px * 128; }
int32_t CAppSpriteHost::yToPixels(int32_t units) { return m_pApp ? m_pApp->yToPixels(units) : units / 128; }

void CAppSpriteHost::resetIdleFrames() {
  if (m_pApp) m_pApp->setIdleFrames(0);
}

int CAppSpriteHost::blobWidth(uint16_t id) {
  return m_pApp && m_pApp->graphics() ? m_pApp->graphics()->getBlobWidth(id) : 0;
}

int CAppSpriteHost::blobHeight(uint16_t id) {
  return m_pApp && m_pApp->graphics() ? m_pApp->graphics()->getBlobHeight(id) : 0;
}

// Needs no application: the test goes straight to the platform function, with the blob's position
// first and the point second.
bool CAppSpriteHost::pointInBlob(uint16_t id, int bx, int by, int px, int py) {
  return ZVCheckForPointInBlob(id, bx, by, px, py) != 0;
}

void CAppSpriteHost::invalidate(int x, int y, int width, int height) {
  if (m_pApp && m_pApp->graphics()) m_pApp->graphics()->invalidateRect(x, y, width, height);
}

// Without graphics nothing counts as dirty.
bool CAppSpriteHost::isDirty(int x, int y, int width, int height) {
  return m_pApp && m_pApp->graphics() && m_pApp->graphics()->isRectDirty(x, y, width, height);
}

void CAppSpriteHost::drawBlob(uint16_t id, int x, int y, uint16_t flags, int alpha) {
  if (m_pApp && m_pApp->graphics()) m_pApp->graphics()->drawBlob(id, x, y, flags, alpha);
}

// Tries the cached composition first, creating the cache on first use. If there are no graphics or
// the cache's draw returns false, the layers are drawn one by one in array order, so later ones
// lie over earlier ones. Layer positions are offsets: a layer at 5 in a face at x 20 is drawn at
// 25.
void CAppSpriteHost::drawLayers(const AppFaceLayer* layers, int count, int x, int y) {
  CZVFGraphics* g = m_pApp ? m_pApp->graphics() : nullptr;
  if (g) {
    if (!m_pFaces) m_pFaces = std::make_unique<CAppFaceCache>();
    if (m_pFaces->draw(g, layers, count, x, y)) return;
  }
  for (int i = 0; i < count; ++i) {
    drawBlob(layers[i].id, x + layers[i].x, y + layers[i].y, layers[i].flags, layers[i].alpha);
  }
}

void CAppSpriteHost::forgetLayers() {
  // Empties the cache but keeps the object for the next drawLayers. The graphics pointer handed to
  // clear may be null.
  if (m_pFaces) m_pFaces->clear(m_pApp ? m_pApp->graphics() : nullptr);
}

void CAppSpriteHost::fillRect(int x, int y, int width, int height, uint16_t flags, int alpha,
                              uint16_t colour) {
  if (m_pApp && m_pApp->graphics()) m_pApp->graphics()->fillRect(x, y, width, height, flags, alpha, colour);
}

void CAppSpriteHost::drawFrame(int x, int y, int width, int height, int thickness, int alpha,
                               uint16_t colour) {
  if (m_pApp && m_pApp->graphics()) m_pApp->graphics()->drawFrame(x, y, width, height, thickness, alpha, colour);
}

// Drawing is queued and the clip applies when the queue is flushed: what
// was queued before a change of the clip is drawn under the old one first.
void CAppSpriteHost::pushClip(int x, int y, int width, int height) {
  if (!m_pApp || !m_pApp->graphics()) return;
  m_pApp->graphics()->flush();
  m_pApp->graphics()->pushClipRect(x, y, width, height);
}

// Skips on the same test as pushClip, so without graphics neither half of the pair touches the
// clip stack. Each push needs its own pop.
void CAppSpriteHost::popClip() {
  if (!m_pApp || !m_pApp->graphics()) return;
  m_pApp->graphics()->flush();
  m_pApp->graphics()->popClipRect();
}

int CAppSpriteHost::textWidth(const char16_t* text, uint16_t font, int maxChars) {
  return m_pApp && m_pApp->fontManager() ? m_pApp->fontManager()->getTextWidth(text, font, maxChars) : 0;
}

int CAppSpriteHost::fontHeight(uint16_t font) {
  return m_pApp && m_pApp->fontManager() ? m_pApp->fontManager()->getImageHeight(font) : 0;
}

void CAppSpriteHost::drawText(const char16_t* text, int x, int y, int width, int align, uint16_t font,
                              int alpha) {
  if (m_pApp && m_pApp->fontManager()) m_pApp->fontManager()->drawTextLine(text, x, y, width, align, font, alpha);
}

void CAppSpriteHost::playSample(uint16_t id, uint16_t priority) {
  if (m_pApp && m_pApp->audio()) m_pApp->audio()->playSample(id, 8, 0, 256, priority, false, nullptr);
}

uint32_t CAppSpriteHost::random(uint32_t n) { return ZVRandom(n); }

int CAppSpriteHost::batteryPercent() {
  ZVBatteryStatus status;
  ZVGetBatteryStatus(&status);
  // Caps the charge at 100, so a reading of 120 comes back as 100.
  return status.charge > 100 ? 100 : status.charge;
}

void CAppSpriteHost::currentTime(char16_t* buffer, int size) {
  // With no room even for the terminator the buffer is left untouched; otherwise it ends up
  // terminated.
  if (size <= 0) return;
  buffer[0] = 0;
  // Formatting asks the system for the user's time locale, which costs far
  // more than a frame may; the text without seconds is kept for its minute.
  ZVDateTime now;
  ZVGetDateTime(&now);
  // One number per minute. Each factor exceeds the largest value added after it (month below 13,
  // day below 32, minute of the day below 1440), so two different minutes cannot share a key.
  // 10:05 adds 605, and for the year 2024 the key is about 1.2 thousand million, which fits a
  // 32-bit int.
  const int key = ((now.year * 13 + now.month) * 32 + now.day) * 1440 + now.hour * 60 + now.minute;
  // The text is formatted anew just when the minute changes, so a change of the user's time format
  // shows from the next minute on.
  if (key != m_timeKey) {
    // Cleared first, so that the old minute's text cannot remain if formatting writes nothing. The
    // terminator set after the call bounds the copy loop.
    m_timeText[0] = 0;
    ZVFormatTime(m_timeText, sizeof m_timeText / sizeof m_timeText[0], false, now.hour, now.minute, now.second);
    m_timeText[sizeof m_timeText / sizeof m_timeText[0] - 1] = 0;
    m_timeKey = key;
  }
  int n = 0;
  // Copies at most size - 1 characters: a buffer of 5 takes "10:0" from "10:05", plus the
  // terminator.
  for (; n < size - 1 && m_timeText[n]; ++n) buffer[n] = m_timeText[n];
  buffer[n] = 0;
}
