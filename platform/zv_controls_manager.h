// ZVControlsManager: maps hardware keys to the game's actions (0-31, 255
// none). Only the part an application's default-controls callback uses is
// declared so far; the Windows manager with its key table, polling and
// stored key map is still to come (nothing in the game creates one).
#pragma once

#include <cstdint>

class ZVControlsManager {
 public:
  static constexpr uint32_t kKeypadProfile = 5;

  virtual ~ZVControlsManager() = default;

  virtual int32_t hasDirectionKeys() = 0;
  // The key at a position of the list of configurable keys; 255 past it.
  virtual uint16_t getDefaultKey(int index) = 0;
  virtual void assignKey(uint16_t key, uint8_t action) = 0;

  // 5 on a numeric keypad device, 4 on all others.
  uint32_t keyProfile() const { return m_keyProfile; }

 protected:
  uint32_t m_keyProfile = 4;
};
