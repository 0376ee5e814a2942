// ZVWindowsControlsManager: the controls manager over the system's
// asynchronous key state, with a table of 256 virtual-key codes.
//
// Key states: 0 up, 2 pressed (a key message came and no poll has seen it
// yet), 3 down, 4 already held when the manager started (ignored until it
// has been released once). The key map lives in the settings tree under
// CTL / ZVWindowsControlsManager, one u8 key "K<code>" (version 0) for each
// mapped key. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "platform/zv_controls_manager.h"

class ZVWindowsControlsManager : public ZVControlsManager {
 public:
  // The system's answer for a key: bit 15 down, bit 0 pressed since the last
  // query (GetAsyncKeyState).
  using KeyQuery = int16_t (*)(int virtualKey);

  static constexpr const char* kSectionName = "ZVWindowsControlsManager";

  // query: the key state source (the system's by default); deviceType: the
  // device family code (this device's when 0).
  explicit ZVWindowsControlsManager(KeyQuery query = nullptr, uint16_t deviceType = 0);

  // The base's, then: the map cleared, the key states cleared but for the
  // keys held at this moment (state 4; never keys 0-4 and 33), both action
  // bit sets cleared, and load. 0.
  int32_t init(const CTLStartupConfig* config, ZVDefaultControlsFn defaults) override;
  // Clears the map, calls the application's defaults and applies the
  // manager's own when they answer 2 (or when there are none). Their answer.
  int32_t setDefaults() override;
  // The defaults, then the stored map: without one (the first run) the
  // defaults stay; with one, its keys are the map and a key it lacks is
  // unmapped, as save leaves unmapped keys out.
  int32_t load() override;
  int32_t save() override;
  void poll() override;
  int32_t hasDirectionKeys() override { return 1; }
  int32_t queryFlag() override { return 0; }
  // 38, 40, 193, 194, 195, 196, 13, 37, 39 for 0-8; 255 past them.
  uint16_t getDefaultKey(int index) override;
  // A key above 255 is ignored. With the phone-keypad flag the key's keypad
  // partner gets the action too.
  void assignKey(uint16_t key, uint8_t action) override;
  int32_t assignAction(uint8_t action, uint16_t key, bool exclusive) override;
  uint16_t findKey(uint8_t action) override;
  int32_t findKeys(uint8_t action, int32_t maximum, uint16_t* keys) override;
  uint8_t getKeyState(uint16_t key) override;
  void grabAllKeys() override;
  void releaseAllKeys() override;
  // 5 on SmartPhone devices, 4 on all others.
  void selectProfile() override;

  // Every key state to 0.
  void resetKeyStates();
  // A key-down message (down 1) of 193-196 or 13 marks the key pressed, so
  // that a press shorter than the time between two polls still counts once.
  void onKeyMessage(uint16_t key, uint32_t lParam, int32_t down);

  // The phone keypad's partner of a key from the registry (0: none).
  static uint16_t phoneKeypadPartner(uint16_t key);
  // Whether the registry holds either of the keypad mappings.
  static bool hasPhoneKeypadMapping();
  void setPhoneKeypad(bool on) { m_phoneKeypad = on ? 1 : 0; }

  uint8_t actionOf(uint16_t key) const { return key < 256 ? m_keyMap[key] : kNoAction; }
  uint16_t deviceType() const { return m_deviceType; }

 private:
  int16_t query(int key) const;
  void applyManagerDefaults();

  KeyQuery m_query;
  uint16_t m_deviceType;
  std::array<uint8_t, 256> m_keyMap{};
  std::array<uint8_t, 256> m_keyStates{};
  uint8_t m_phoneKeypad = 0;
};
