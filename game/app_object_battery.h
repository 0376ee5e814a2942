// CAppObjectBattery: the game screen's battery gauge, an empty gauge image
// with the full one drawn over it as far as the charge goes. Embedded in the
// game screen; stores nothing. Main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CAppSpriteHost;
class CZVFApplication;

class CAppObjectBattery : public CZVFObject {
 public:
  static constexpr uint16_t kImageEmpty = 385;
  static constexpr uint16_t kImageFull = 386;

  explicit CAppObjectBattery(CZVFObject* owner = nullptr);
  ~CAppObjectBattery() override;

  void setHost(CAppSpriteHost* host) { m_pHost = host; }
  void place(int x, int y);
  // Every frame: reads the charge again; a changed fill invalidates.
  void refresh();
  void draw();

  bool isVisible() const { return m_visible != 0; }
  int fillWidth() const { return m_fillWidth; }

 private:
  bool bindHost();
  int16_t computeFill();

  CZVFApplication* m_pApp = nullptr;
  CAppSpriteHost* m_pHost = nullptr;
  uint8_t m_visible = 0;
  int16_t m_fillWidth = 0;
  int16_t m_x = 0;
  int16_t m_y = 0;
};
