// CAppUserForm: the hidden player form ("frmuser", form 1190). It stays open
// under every screen while a player is active and holds what belongs to the
// player beside the screens: the name, the chosen game mode, the tutorial
// and hint settings, the resume flag and one saved game per mode.
//
// Being an ordinary form it is saved with the stack of screens into the
// player's USER database (a Kfrm record, CZVFFormHandler::saveForms); its
// saved games travel beside it as two kpSV resources, id = slot = mode:
//
// kpSV record, big-endian:
//   0  u32 checksum (ZVComputePrefsChecksum over bytes 4 to the end)
//   4  u16 n, the saved game's length in bytes (0 for an empty slot)
//   6  n bytes: the game screen's form state (CZVFForm::saveStateToStream
//      into a memory stream of version 4)
// Both records are written also for empty slots (6 bytes each).
//
// The form's own payload in its Kfrm record: u8 mode, u8 tutorial, u8 hints
// (the resume flag is not kept). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/zvf_form.h"

class CZVFApplication;
class CZVFFormHandler;

class CAppUserForm : public CZVFForm {
 public:
  static constexpr uint16_t kFormId = 1190;
  static constexpr int kSlotCount = 2;  // one saved game per game mode
  static constexpr uint16_t kStreamVersion = 4;
  static constexpr int kNameSize = 11;  // 10 characters and the terminator
  // The header of a kpSV record: checksum and length.
  static constexpr uint32_t kSlotHeaderSize = 6;
  // A slot's length is a u16 in its record.
  static constexpr uint32_t kMaxSavedLength = 0xFFFF;

  CAppUserForm();
  ~CAppUserForm() override;

  // The base load, then the application and its form handler (-50 when
  // either is missing).
  int32_t load(uint16_t formId, uint32_t userData) override;
  void activate(int32_t active) override;
  int32_t onTick() override;

  // Empties a slot (nothing for a slot outside 0..1).
  void freeSavedGame(int slot);
  // Measures the form's state and keeps it in the slot: 0; -9 when memory
  // runs out; -1 for a bad slot, no form, or a state that does not fit the
  // record's u16 length; or the stream's failure. On any failure the slot
  // keeps its previous game.
  int32_t storeSavedGame(int slot, CZVFForm* form);
  // Reads the slot's game into the form (CZVFForm::loadStateFromStream): -1
  // for an empty or bad slot, or the read's failure (the slot keeps its
  // game). On success with freeAfterwards set, the slot is emptied.
  int32_t restoreSavedGame(int slot, CZVFForm* form, bool freeAfterwards);
  bool hasSavedGame(int slot) const;
  uint16_t savedLength(int slot) const;
  const uint8_t* savedGame(int slot) const;

  // Name empty, mode 0, tutorial 1, resume 0, hints 1, both slots empty.
  void reset();
  // Writes the stack of screens (this form and its saved games with them)
  // into the database of player index: 0, -1 for an index without a
  // database name, or the form handler's failure. The file is replaced in
  // one rename; a failure leaves the previous save as it was.
  int32_t saveUser(int index);
  // The name becomes this form's and player index's in the preferences,
  // then saveUser(index). -1 for an invalid index or name.
  int32_t renameUser(int index, const char16_t* name);
  // reset; the name of player index from the preferences becomes this
  // form's; saveUser(index). -1 for an invalid index.
  int32_t importUser(int index);

  // u8 mode, u8 tutorial, u8 hints; with a database in the stream, the two
  // kpSV records are written or read (a missing or damaged record: -1).
  int32_t serialize(ZVFStream* stream) override;
  // u16 length and the slot's bytes. Reading replaces the slot only when
  // the whole slot was read; -9 when memory runs out.
  int32_t serializeSlot(int slot, ZVFStream* stream);

  const char16_t* userName() const { return m_userName; }
  // Copies at most 10 characters.
  void setUserName(const char16_t* name);
  uint8_t mode() const { return m_mode; }
  // 0 turn mode, 1 timed mode; others are ignored.
  void setMode(uint8_t mode) {
    if (mode < kSlotCount) m_mode = mode;
  }
  bool tutorial() const { return m_tutorial != 0; }
  void setTutorial(bool on) { m_tutorial = on ? 1 : 0; }
  bool resume() const { return m_resume != 0; }
  void setResume(bool on) { m_resume = on ? 1 : 0; }
  uint8_t hints() const { return m_hints; }
  void setHints(uint8_t hints) { m_hints = hints; }

 private:
  struct SlotData {
    uint16_t length = 0;
    std::unique_ptr<uint8_t[]> bytes;
  };
  // u16 length and the bytes, into data; the length is checked against the
  // stream before anything is allocated.
  int32_t readSlot(ZVFStream* stream, SlotData* data);
  void takeSlot(int slot, SlotData* data);
  int32_t transferSlotRecords(ZVFStream* stream, bool reading);
  int32_t writeSlotRecord(int slot, ZVFStream* stream);
  int32_t readSlotRecord(int slot, ZVFStream* stream, SlotData* out);

  CZVFApplication* m_pApp = nullptr;
  CZVFFormHandler* m_pFormHandler = nullptr;
  char16_t m_userName[kNameSize] = {};
  uint16_t m_savedLength[kSlotCount] = {};
  std::unique_ptr<uint8_t[]> m_savedGame[kSlotCount];
  uint8_t m_mode = 0;
  uint8_t m_tutorial = 1;
  uint8_t m_resume = 0;
  uint8_t m_hints = 1;
};
