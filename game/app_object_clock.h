// CAppObjectClock: the game screen's clock, the local time without seconds
// and without an am/pm mark, centred on its background image. Embedded in
// the game screen; stores nothing. Main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CAppSpriteHost;
class CZVFApplication;

class CAppObjectClock : public CZVFObject {
 public:
  static constexpr uint16_t kImageBackground = 384;
  static constexpr uint16_t kFont = 0;
  static constexpr int kMaxChars = 10;

  explicit CAppObjectClock(CZVFObject* owner = nullptr);
  ~CAppObjectClock() override;

  void setHost(CAppSpriteHost* host) { m_pHost = host; }
  void place(int x, int y);
  // Every frame: invalidates the clock's area when the time it would show
  // differs from the time drawn last, so an idle screen stays idle.
  void refresh();
  void draw();
  // The time as drawn: at most 10 characters, " pm", " am", " PM" and
  // " AM" removed. Writes the terminator; size is at least 1.
  void formatTime(char16_t* out, int size);

  bool isVisible() const { return m_visible != 0; }
  int x() const { return m_x; }
  int y() const { return m_y; }

 private:
  bool bindHost();

  CZVFApplication* m_pApp = nullptr;
  CAppSpriteHost* m_pHost = nullptr;
  uint8_t m_visible = 0;
  int16_t m_x = 0;
  int16_t m_y = 0;
  // The text drawn last; empty before the first draw.
  char16_t m_shown[kMaxChars + 1] = {};
};
