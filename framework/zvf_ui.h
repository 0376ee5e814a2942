// CZVFUI: the UI root (type id 6; owner the application), the one object
// between the application and the screens. It owns the form handler, turns
// the window's key, character and input-method messages into keys and text
// for the top form, handles the volume keys, and forwards ticks, drawing,
// pens and activation. Main thread only.
#pragma once

#include <cstdint>

#include "framework/zvf_object.h"

class CZVFUI : public CZVFObject {
 public:
  // The composition text holds at most this many characters.
  static constexpr int kCompositionCapacity = 99;
  // One press of a volume key moves the master gain (0-256) by a quarter.
  static constexpr int kGainStep = 64;

  // Takes the device type (high byte family: 3 Pocket PC, 4 SmartPhone; low
  // byte OS generation).
  explicit CZVFUI(CZVFObject* owner);
  // Marks every form for closing and deletes the form handler with them.
  ~CZVFUI() override;

  // Creates the form handler: 0, or -9 (reported) without memory.
  int32_t startUp();

  void tick();
  void draw();
  int32_t handlePen(int32_t phase, int16_t x, int16_t y, uint32_t flags);
  // 1 while the application's load screen is up; else the top form's answer.
  int32_t handleKey(uint32_t key, uint32_t modifier, uint32_t flags);
  void activate(int32_t active);
  // Window messages 256 to 271: keys, characters and the input method; 2
  // for any other.
  int32_t handleSystemEvent(const ZVSystemEvent* event);

  CZVFFormHandler* formHandler() const { return m_pFormHandler; }
  uint32_t deviceFamily() const { return m_deviceFamily; }
  void setDeviceFamily(uint32_t deviceType) { m_deviceFamily = deviceType; }
  bool enterPending() const { return m_enterPending != 0; }
  // The soft key whose character is still to be swallowed, 0 for none.
  uint16_t softKeyPending() const { return m_softKeyPending; }
  const char16_t* compositionText() const { return m_composition; }
  bool compositionActive() const { return m_compositionActive != 0; }

 private:
  int32_t keyDown(uint32_t key);
  int32_t keyUp(uint32_t key);
  int32_t character(uint32_t c);
  int32_t endComposition();
  int32_t composition(intptr_t lParam);
  void changeGain(int delta);
  bool isSmartPhone() const { return (m_deviceFamily >> 8) == 4; }
  bool isPocketPC() const { return (m_deviceFamily >> 8) == 3; }

  uint8_t m_enterPending = 0;
  // Remembers which soft key went down, so that only its own character is
  // swallowed and its key-up ends the wait.
  uint16_t m_softKeyPending = 0;
  uint32_t m_deviceFamily = 0;
  char16_t m_composition[kCompositionCapacity + 1] = {};
  uint8_t m_compositionActive = 0;
  CZVFFormHandler* m_pFormHandler = nullptr;
};
