// CAppSpriteHost: what the game screen's small drawn objects (tiles, their
// animations, the mascot, the floating score, the battery and the clock)
// need from the application: the frame time, the dirty grid, blob sizes and
// drawing, sounds, random values, the screen layout and the logical units.
//
// The default works over an application and its services; a test double
// overrides what it records. The objects find the application through their
// owners and take the shared default host of it (forApplication) unless a
// host was set on them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "game/app_face_cache.h"

class CZVFApplication;

class CAppSpriteHost {
 public:
  explicit CAppSpriteHost(CZVFApplication* app = nullptr);
  virtual ~CAppSpriteHost();

  CAppSpriteHost(const CAppSpriteHost&) = delete;
  CAppSpriteHost& operator=(const CAppSpriteHost&) = delete;

  // The one default host, bound to app (rebound when asked with another).
  static CAppSpriteHost* forApplication(CZVFApplication* app);

  CZVFApplication* application() const { return m_pApp; }

  // The time between the last two frames in ticks, unclamped; each caller
  // clamps it as it needs.
  virtual int32_t frameTicks();
  // Entry `index` of the current mode's screen layout; 0 outside it.
  virtual int16_t layout(int index);
  virtual int32_t xToLogical(int32_t px);
  virtual int32_t xToPixels(int32_t units);
  virtual int32_t yToLogical(int32_t px);
  virtual int32_t yToPixels(int32_t units);
  // Frames keep being drawn while something moves.
  virtual void resetIdleFrames();

  virtual int blobWidth(uint16_t id);
  virtual int blobHeight(uint16_t id);
  virtual bool pointInBlob(uint16_t id, int bx, int by, int px, int py);
  virtual void invalidate(int x, int y, int width, int height);
  virtual bool isDirty(int x, int y, int width, int height);
  virtual void drawBlob(uint16_t id, int x, int y, uint16_t flags, int alpha);
  // The layers drawn in order, each at (x, y) plus its offset, as drawBlob
  // would draw them one by one; the application's host draws a composition
  // of them that it keeps (CAppFaceCache).
  virtual void drawLayers(const AppFaceLayer* layers, int count, int x, int y);
  // Forgets the kept compositions: called before the blob sets they were
  // made from go, and after new ones came.
  void forgetLayers();
  virtual void fillRect(int x, int y, int width, int height, uint16_t flags, int alpha, uint16_t colour);
  virtual void drawFrame(int x, int y, int width, int height, int thickness, int alpha, uint16_t colour);
  virtual void pushClip(int x, int y, int width, int height);
  virtual void popClip();
  virtual int textWidth(const char16_t* text, uint16_t font, int maxChars);
  virtual int fontHeight(uint16_t font);
  virtual void drawText(const char16_t* text, int x, int y, int width, int align, uint16_t font, int alpha);

  virtual void playSample(uint16_t id, uint16_t priority);
  virtual uint32_t random(uint32_t n);
  // Battery charge in percent, 0..100.
  virtual int batteryPercent();
  // The current local time as the platform formats it, without seconds.
  virtual void currentTime(char16_t* buffer, int size);

 private:
  CZVFApplication* m_pApp;
  std::unique_ptr<CAppFaceCache> m_pFaces;
  // The clock's text changes once a minute: the last one formatted.
  int m_timeKey = -1;
  char16_t m_timeText[16] = {};
};

// Blend flag of fills (additive light).
constexpr uint16_t kAppBlendAdditive = 0x4000;
// Drawing flag of a blob mirrored left to right.
constexpr uint16_t kAppMirror = 0x1000;
