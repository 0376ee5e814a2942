// IAppControls: what the control-settings and key-capture screens ask of
// the hardware-controls service (the names of an action's keys, key states,
// polling, assigning a key, the default map). The screens work only through
// this, and refuse to open while the application has no controls service.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class CZVFApplication;

class IAppControls {
 public:
  virtual ~IAppControls() = default;
  // The names of the keys mapped to the action ("A/Up"), or the text for no
  // key; always terminated within capacity.
  virtual void getActionKeyNames(char16_t* buffer, size_t capacity, uint8_t action) = 0;
  // Every key reads as up until it is pressed again.
  virtual void clearKeyStates() = 0;
  // The controls manager reads the keys.
  virtual void poll() = 0;
  // 0 up, 2 pressed, 3 down, 4 held since the manager started.
  virtual uint8_t getKeyState(uint16_t key) = 0;
  // Maps the key to the action; exclusive: the action leaves its other
  // keys. 2 for a key that cannot be assigned.
  virtual int32_t assignAction(uint8_t action, uint16_t key, bool exclusive) = 0;
  // The default key map of the controls manager.
  virtual void setDefaults() = 0;
};

// The controls of the application's hardware-controls service, or null
// while it has none (the game creates none).
IAppControls* AppControlsOf(const CZVFApplication* app);
// Tests stand in their own controls (null: back to the service's).
void AppSetControlsForTesting(IAppControls* controls);
