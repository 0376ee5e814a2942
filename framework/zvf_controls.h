// CZVFControls: the framework's hardware-controls service (type id 15). It
// owns the platform's controls manager, starts and stops it, hands it the
// window's key messages, and gives the control-settings screen what it
// needs: the names of the keys of an action, assignment with a guard
// against reserved keys, and a key's current state.
//
// The application holds it in its controls field; the application's
// system-message handler passes key-down and key-up messages to it and the
// application's shutdown stops it. The game's application creates none.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/zvf_object.h"

class ZVWindowsControlsManager;

class CZVFControls : public CZVFObject {
 public:
  // The longest key name, in characters (a string is cut to it).
  static constexpr size_t kNameLength = 20;
  // How many keys of one action getActionKeyNames names.
  static constexpr int32_t kNamedKeys = 5;
  // Room for the names of kNamedKeys keys, the slashes and the terminator.
  static constexpr size_t kNamesCapacity = kNamedKeys * (kNameLength + 1);

  explicit CZVFControls(CZVFObject* owner);
  // Stops the manager when it runs.
  ~CZVFControls() override;

  // Makes a Windows controls manager (or adopts `manager` when given, for
  // the tests' scripted keys), initialises it with the start-up
  // configuration and the application's default controls, and on Pocket
  // PC devices grabs every key. 0, -9 (reported) or the manager's failure.
  int32_t start(uint8_t flag, std::unique_ptr<ZVWindowsControlsManager> manager = nullptr);
  // Stops the manager (its keys released, its map saved) and deletes it. 0.
  int32_t stop(uint32_t argument = 0);
  void clearKeyStates();
  // down 1 for a key-down, 0 for a key-up message.
  void onKeyMessage(uint16_t key, uint32_t lParam, int32_t down);
  // 115, 131, 132, 145, 176, 177 and 179 can't be assigned and read as up.
  static bool isReservedKey(uint16_t key);
  // 0 without a manager, 2 for a reserved key (nothing changes), else the
  // manager's answer.
  int32_t assignAction(uint8_t action, uint16_t key, bool exclusive);
  // 0 before a start with a nonzero flag and for a reserved key, else the
  // manager's state of the key.
  uint8_t getKeyState(uint16_t key) const;
  // The names of the keys mapped to the action, the highest key first and
  // "/" between two, into buffer (capacity characters, always terminated);
  // string 25 when none is mapped; empty without a manager.
  char16_t* getActionKeyNames(char16_t* buffer, size_t capacity, uint8_t action) const;

  ZVWindowsControlsManager* manager() const { return m_pManager.get(); }
  uint8_t started() const { return m_started; }

 private:
  // The name of one key: its string, its character, or "Btn <code>".
  std::u16string keyName(uint16_t key) const;

  std::unique_ptr<ZVWindowsControlsManager> m_pManager;
  uint8_t m_started = 0;
};
