// The records that a form's hooks receive: form events, keys and pens.
#pragma once

#include <cstdint>

// Kinds of ZVFFormEvent.
enum ZVFFormEventKind : uint32_t {
  kZVFFormLoaded = 0,         // data: the unread rest of the description's block
  kZVFFormRemoving = 1,       // the form is about to be removed from the stack
  kZVFFormResumed = 2,        // active (the top form, or the program reactivated)
  kZVFFormPaused = 3,         // inactive
  kZVFFormBeforeDraw = 4,     // sent by the pre-draw query of every frame
  kZVFFormBeforeSave = 5,     // before the stack of forms is saved
  kZVFFormAfterSave = 6,      // after it was saved
  kZVFFormBeforeRestore = 7,  // before the form's saved state is read
  kZVFFormAfterRestore = 8,   // after it was read successfully
  kZVFFormGadgetFocus = 9,    // value: the gadget that gained the focus
};

struct ZVFFormEvent {
  uint32_t kind = 0;
  uint16_t value = 0;        // the gadget id for kind 9
  uint16_t dataLength = 0;   // kind 0
  const uint8_t* data = nullptr;  // kind 0; valid during the call only
};

struct ZVFKeyEvent {
  uint16_t key = 0;
  uint16_t modifier = 0;
  uint32_t flags = 0;  // 1 for a navigation key
};

// Pen phases.
enum : uint32_t {
  kZVFPenUp = 0,
  kZVFPenDown = 1,
  kZVFPenMove = 2,
};

// The top bit of a pen event's flags: the event is meant for the raw hook
// (CZVFForm::onPenRaw) alone.
constexpr uint32_t kZVFPenRawOnly = 0x80000000u;

struct ZVFPenEvent {
  uint32_t phase = 0;
  int16_t x = 0;  // relative to the client area's corner
  int16_t y = 0;
  uint32_t flags = 0;
};
