// CAppFloatingScore: a score text that rises from where a word was made,
// holds, then fades; the game screen deletes it once it has faded (isGone).
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CAppSpriteHost;
class CZVFApplication;

class CAppFloatingScore : public CZVFObject {
 public:
  static constexpr int kMaxChars = 19;
  static constexpr uint16_t kFont = 154;
  static constexpr int kLayoutScreenWidth = 137;
  static constexpr int kLayoutTextHeight = 135;
  static constexpr int32_t kHoldTicks = 80;
  static constexpr int32_t kRisePerFrame = 64;  // logical units
  static constexpr int kFadePerFrame = 10;

  explicit CAppFloatingScore(CZVFObject* owner = nullptr);
  ~CAppFloatingScore() override;

  void setHost(CAppSpriteHost* host) { m_pHost = host; }
  // Copies at most 19 characters; a text that would cross the right edge
  // moves left to end at it. -50 without an application or host.
  int32_t init(const char16_t* text, int x, int y);
  void update();
  void draw();
  bool isGone() const { return m_opacity < 100; }

  // u32 logical x, u32 logical y, the text as 20 wide characters and u16
  // opacity. A read terminates the text and holds the opacity to 0..255.
  int32_t serialize(ZVFStream* stream) override;

  const char16_t* text() const { return m_text; }
  int x() const { return m_x; }
  int y() const { return m_y; }
  int opacity() const { return m_opacity; }
  int textWidth() const { return m_textWidth; }

 private:
  bool bindHost();
  void invalidateArea();

  CZVFApplication* m_pApp = nullptr;
  CAppSpriteHost* m_pHost = nullptr;
  char16_t m_text[kMaxChars + 1] = {};
  uint32_t m_logicalX = 0;
  uint32_t m_logicalY = 0;
  int16_t m_x = 0;
  int16_t m_y = 0;
  int16_t m_opacity = 255;
  int32_t m_holdTime = kHoldTicks;
  int32_t m_textWidth = 0;
};
