// CZVFMinimise: the on-screen close button (type id 10, owner the
// application). It takes the pen before the forms; pressed and released
// inside its rectangle it asks the application to quit. The look is the
// game's (CAppMinimise).
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CZVFMinimise : public CZVFObject {
 public:
  explicit CZVFMinimise(CZVFApplication* owner);

  // Called by the application's rendering after the forms.
  virtual void draw() = 0;
  // 1 when the button took the pen, 2 when it passes on to the forms.
  virtual int32_t handlePen(int32_t phase, int16_t x, int16_t y);

  bool isPressed() const { return m_pressed != 0; }
  int16_t x() const { return m_x; }
  int16_t y() const { return m_y; }
  int16_t width() const { return m_width; }
  int16_t height() const { return m_height; }

 protected:
  void setRect(int16_t x, int16_t y, int16_t width, int16_t height);
  CZVFGraphics* graphics() const { return m_pGraphics; }

 private:
  // The far edges count as inside.
  bool contains(int16_t x, int16_t y) const;
  void invalidate();

  CZVFGraphics* m_pGraphics = nullptr;
  uint8_t m_pressed = 0;
  int16_t m_x = 0;
  int16_t m_y = 0;
  int16_t m_width = 0;
  int16_t m_height = 0;
};
