// CZVFFormHandler: the stack of open forms (type id 7; owner the UI root).
// The top form receives input; every form is ticked from the top down and
// drawn from the bottom up each frame; a form is closed by marking it and
// removed by the next tick, so that no form disappears while one of its own
// events runs. The stack can be saved into a player's database as Kfrm
// records and rebuilt from them at the next start.
//
// Kfrm record (resource type Kfrm, ids 0, 1, 2 ... from the bottom form up),
// big-endian:
//   0  u32 checksum (ZVComputePrefsChecksum over bytes 4 to the end)
//   4  u16 format version, 1 to 4; the stream version of the form state
//   6  u16 form id
//   8  char[10] form class name, zero-padded: the factory list's key
//   18 u16 language of the handler that wrote it
//   20 the form state (CZVFForm::saveStateToStream)
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/zvf_object.h"

class CZVFRsrcDatabase;

class CZVFFormHandler : public CZVFObject {
 public:
  static constexpr uint16_t kNone = 0xFFFF;
  static constexpr uint16_t kRecordVersion = 4;
  static constexpr uint32_t kRecordHeaderSize = 20;

  // Takes the interface language of the moment for the saved records.
  explicit CZVFFormHandler(CZVFObject* owner);
  // Marks and removes every form.
  ~CZVFFormHandler() override;

  // Pushes and loads a form; the handler owns it from here on, also when it
  // fails (it is then deleted). 0, -9 without a form or memory, or the
  // form's load failure (the stack is unchanged).
  int32_t openForm(uint16_t formId, CZVFForm* form, uint32_t userData);
  // Marks the forms from the top down to the top-most form of that id (and
  // that form when inclusive); every form when none has the id.
  void closeFormsUntil(uint16_t formId, bool inclusive = false);
  void closeAllForms();
  // Top-down search; null when no form has the id.
  CZVFForm* findForm(uint16_t formId) const;
  // kNone when no form is open.
  uint16_t getTopFormId() const;
  CZVFForm* getTopForm() const;

  // To the top form; 2 without forms.
  int32_t handleKey(uint32_t key, uint32_t modifier, uint32_t flags);
  int32_t handlePen(int32_t phase, int16_t x, int16_t y, uint32_t flags);
  int32_t handleTextInput(const char16_t* text);
  // Every form, top to bottom.
  void activate(int32_t active);
  // Removes the forms marked closing and ticks the others, top to bottom.
  void tick();
  // The pre-draw query from the top down, then the drawing from the bottom up.
  void updateAndDraw();
  // Unlinks and deletes one form now; nothing for a form not on the stack.
  void removeForm(CZVFForm* form);

  // Writes the stack as Kfrm records into the player's USER database: the
  // new database is built whole in memory and replaces the old file in one
  // atomic write, so a failure leaves the previous database (and its saved
  // games) as it was. 0, the database's failure, or -10 when a record
  // failed.
  int32_t saveForms(uint32_t creator, std::u16string_view name);
  // Rebuilds the stack from the Kfrm records of the database. 0 when every
  // record was restored (also when there were none); after a failed record,
  // 4 when the form keepFormId is open (every other form is removed), else
  // -4 (every form is marked closing). A failure to open the database is
  // returned as it came, with nothing changed.
  int32_t restoreForms(uint32_t creator, std::u16string_view name, bool deleteAfterwards,
                       uint16_t keepFormId);

  uint16_t language() const { return m_language; }
  uint32_t formCount() const;
  // The form at a depth from the bottom (0) up, or null.
  CZVFForm* formAt(uint32_t indexFromBottom) const;

 private:
  struct Node {
    CZVFForm* form = nullptr;
    Node* above = nullptr;  // toward the top; null for the top
    Node* below = nullptr;  // null for the bottom
  };

  Node* nodeOf(const CZVFForm* form) const;
  void unlink(Node* node);
  void sendToAll(uint32_t kind);
  // One Kfrm record of a form, with id; 0 or a failure.
  int32_t saveRecord(CZVFRsrcDatabase& db, CZVFForm* form, uint16_t id);
  // One record of the restore; 0 or a failure, and 1 at the end of the records.
  int32_t restoreRecord(CZVFRsrcDatabase& db, uint16_t id);
  bool quittingOrRestarting() const;

  uint16_t m_language = 0;
  Node* m_top = nullptr;
  Node* m_bottom = nullptr;
};
