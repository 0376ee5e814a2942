// ZVControlsManager: maps the device's hardware keys to the game's actions
// and turns the keys held down into a set of action bits at each poll.
// Actions are 0-31 (a larger number can be stored but never sets a bit);
// 255 is no action. Keys are virtual-key codes 0-255.
//
// ZVWindowsControlsManager (zv_windows_controls_manager.h) is the one
// implementation; the framework's hardware-controls service owns it. Main
// thread only.
#pragma once

#include <cstdint>

struct CTLStartupConfig;
class ZVControlsManager;

// The application's default controls: assigns the default key of each
// action. Answering 2 asks the manager to apply its own defaults as well.
using ZVDefaultControlsFn = int32_t (*)(ZVControlsManager* manager);

class ZVControlsManager {
 public:
  static constexpr uint32_t kKeypadProfile = 5;
  static constexpr uint8_t kNoAction = 255;

  virtual ~ZVControlsManager() = default;

  // Stores the callback and selects the key profile; 0.
  virtual int32_t init(const CTLStartupConfig* config, ZVDefaultControlsFn defaults);
  // Releases the keys and saves the map; 0.
  virtual int32_t stop();
  // Calls the application's default controls; their answer (0 without them).
  virtual int32_t setDefaults();
  // Applies the defaults, then reads the stored map over them; 0.
  virtual int32_t load() = 0;
  // Writes the map into the settings tree; 0, or -1 without a settings file.
  virtual int32_t save() = 0;
  // Reads the keys and rebuilds the action bits.
  virtual void poll() = 0;
  // The previous bits become the current ones; the current ones `bits`.
  virtual void setActionBits(uint32_t bits);
  virtual int32_t hasDirectionKeys() = 0;
  virtual int32_t queryFlag() = 0;
  // The key at a position of the list of configurable keys; 255 past it.
  virtual uint16_t getDefaultKey(int index) = 0;
  virtual void assignKey(uint16_t key, uint8_t action) = 0;
  // With `exclusive`, every key mapped to the action loses it first; then
  // the key maps to it. 0, or -1 for a key above 255 (nothing changes).
  virtual int32_t assignAction(uint8_t action, uint16_t key, bool exclusive) = 0;
  // The lowest key mapped to the action, 0 when none.
  virtual uint16_t findKey(uint8_t action) = 0;
  // The keys mapped to the action in increasing order, at most `maximum`
  // of them, into keys; their count.
  virtual int32_t findKeys(uint8_t action, int32_t maximum, uint16_t* keys) = 0;
  // 0 up, 2 pressed and not yet polled, 3 down, 4 held since the manager
  // started; 0 for a key above 255.
  virtual uint8_t getKeyState(uint16_t key) = 0;
  // Takes every hardware key for the program, and gives them back; nothing
  // here.
  virtual void grabAllKeys() {}
  virtual void releaseAllKeys() {}
  virtual void selectProfile() = 0;

  uint32_t actionBits() const { return m_actionBits; }
  uint32_t previousActionBits() const { return m_previousActionBits; }
  // 5 on a numeric keypad device, 4 on all others.
  uint32_t keyProfile() const { return m_keyProfile; }

 protected:
  uint32_t m_actionBits = 0;
  uint32_t m_previousActionBits = 0;
  uint32_t m_keyProfile = 4;
  ZVDefaultControlsFn m_pDefaults = nullptr;
  const CTLStartupConfig* m_pConfig = nullptr;
};
