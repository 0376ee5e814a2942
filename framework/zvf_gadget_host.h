// CZVFGadgetHost: what a form asks of the holder of its widgets. The form
// creates one root holder when it loads, sizes and places it on the client
// area, lets it build the gadgets from the description's records, and
// routes ticks, keys, pens, text, drawing and saved state through it.
//
// The widget library's root gadget handler (CZVFGadgetHandler) is the holder
// of a form with widgets; it installs itself with setFactory. Without it
// create() makes a holder that holds no gadget and takes no input (type id
// 19 all the same), so forms load, draw and save without widgets; tests set
// recording holders. The holder is an interface beside the object tree: the
// object that implements it is a CZVFObject owned by the form.
#pragma once

#include <cstdint>

#include "framework/zvf_dirty_grid.h"
#include "framework/zvf_object.h"

// What a gadget reports to its form (CZVFForm::onControl); only the fields
// of the event's kind are set.
struct ZVFControlEvent {
  uint16_t gadgetId = 0;
  uint32_t kind = 0;  // 1 button pressed, 2 slider, 4 check box, 5 text, 9 list, 10 timer, 12 table, 13 spinner
  uint8_t sliderValue = 0;
  uint16_t radioGroup = 0xFFFF;
  uint8_t checkValue = 0;
  uint16_t rowIndex = 0;
  uint16_t rowGadgetId = 0;
  CZVFGadget* rowGadget = nullptr;
  uint16_t tableRow = 0;
  uint8_t spinnerValue = 0;
};

// The kind of a pressed button's control event.
constexpr uint32_t kZVFControlButton = 1;

class CZVFGadgetHost {
 public:
  using Factory = CZVFGadgetHost* (*)(CZVFObject* owner);

  // A new root holder owned by owner (the form), or null when memory runs out.
  static CZVFGadgetHost* create(CZVFObject* owner);
  // Replaces what create() makes; null gives back the holder without gadgets.
  static void setFactory(Factory factory);

  virtual ~CZVFGadgetHost() = default;

  // Set-up without a record; 0 or a failure.
  virtual int32_t init() = 0;
  virtual void removeAllGadgets() = 0;
  // The size of the gadget area; height 0xFFFF follows the gadgets.
  virtual void setSize(int16_t width, int16_t height) = 0;
  // The root handler's screen corner (the form's client corner).
  virtual void setOrigin(int16_t x, int16_t y) = 0;
  virtual void layout() = 0;
  // Builds count gadgets from the records (size bytes); inset, colour and
  // alpha are the description's values that apply to every gadget.
  virtual int32_t loadGadgetRecords(uint16_t count, const uint8_t* records, uint32_t size,
                                    int16_t inset, uint16_t highlightColour,
                                    uint8_t highlightAlpha) = 0;
  // 0xFFFF selects the first gadget in the focus order.
  virtual void selectGadget(uint16_t id) = 0;
  virtual uint16_t getSelectedGadgetId() const = 0;
  // The union of the gadgets' rectangles in content coordinates.
  virtual ZVFRect getChildrenBounds() const = 0;

  virtual void tick() = 0;
  // Answers 1 when a gadget took the event, 2 when it passes on; navigation
  // is 1 for the keys that move the focus.
  virtual int32_t handleKey(uint16_t key, uint8_t navigation) = 0;
  // Screen coordinates.
  virtual int32_t handlePen(int32_t phase, int16_t x, int16_t y) = 0;
  virtual int32_t handleTextInput(const char16_t* text) = 0;
  virtual void draw(uint8_t alpha) = 0;
  // The gadgets' saved state (the object's CZVFObject::serialize).
  virtual int32_t serialize(ZVFStream* stream) = 0;

  // Operations by gadget id; absent ids give null, 0 or -1.
  virtual CZVFGadget* getGadget(uint16_t id) = 0;
  virtual uint32_t getGadgetValue(uint16_t id) = 0;
  virtual const char16_t* getGadgetText(uint16_t id) = 0;
  virtual void setGadgetValue(uint16_t id, uint32_t value) = 0;
  virtual void setGadgetText(uint16_t id, const char16_t* text) = 0;
  virtual void replaceGadgetTextToken(uint16_t id, const char16_t* token, const char16_t* value) = 0;
  virtual void showGadget(uint16_t id, uint8_t visible) = 0;
  virtual int32_t removeGadget(uint16_t id) = 0;
};
