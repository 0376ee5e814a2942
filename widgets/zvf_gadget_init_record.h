// GadgetInitRecord: what a builder hands to a new gadget's init, in host
// order and already converted (layout indexes looked up into pixels, colours
// packed to RGB565 or palette indexes, texts fetched). The header part is
// common to every gadget; each gadget class reads the group of fields of its
// own record type and ignores the rest.
//
// Texts point into buffers of the builder that live until addGadget
// returns: a gadget copies what it keeps. The keyboard may take its key
// array over (move it out of the record).
#pragma once

#include <cstdint>
#include <vector>

#include "widgets/zvf_widgets_forward.h"

// How one axis of a gadget's position is held.
struct ZVFGadgetAnchor {
  int16_t position = 0;   // the resolved x or y; the fixed one when not anchored
  uint8_t anchored = 0;   // follows another gadget's edge
  uint16_t anchorId = 0;  // the gadget it follows
  // Horizontal: 1 centre, 2 right edge, else left edge. Vertical: 1 centre,
  // 4 bottom edge, else top edge.
  uint8_t mode = 0;
  int16_t offset = 0;     // pixels added to the anchor's edge
};

// Record types of the gadget list.
enum : uint32_t {
  kZVFGadgetButton = 1,
  kZVFGadgetSliderbar = 2,
  kZVFGadgetLabel = 3,
  kZVFGadgetCheckbox = 4,
  kZVFGadgetTextEntry = 5,
  kZVFGadgetKeyboard = 6,
  kZVFGadgetGraphic = 7,
  kZVFGadgetURL = 8,
  kZVFGadgetList = 9,
  kZVFGadgetTimer = 10,
  kZVFGadgetScrollText = 11,
  kZVFGadgetTable = 12,
  kZVFGadgetSpinner = 13,
  kZVFGadgetNestedHandler = 14,
  kZVFGadgetDivider = 15,
};

// Value of a "layout or 0xFFFF" field that asks for the automatic size.
constexpr int16_t kZVFAutoSize = static_cast<int16_t>(0xFFFF);

// Three images drawn as left end, tiled middle and right end, with one alpha.
struct ZVFImageSet {
  uint16_t left = 0xFFFF;
  uint16_t middle = 0xFFFF;
  uint16_t right = 0xFFFF;
  uint8_t alpha = 255;
};

// Frame and background of the boxes of list, table and scrolling text.
struct ZVFBoxColours {
  uint8_t frameAlpha = 0;
  uint16_t frameColour = 0;  // RGB565
  uint8_t backgroundAlpha = 0;
  uint16_t backgroundColour = 0;  // RGB565
};

// Arrows and scroll bar of list, table and scrolling text.
struct ZVFScrollLook {
  uint16_t upImage = 0xFFFF;
  uint16_t upPressedImage = 0xFFFF;
  uint16_t downImage = 0xFFFF;
  uint16_t downPressedImage = 0xFFFF;
  uint8_t arrowAlpha = 255;
  uint8_t trackAlpha = 0;
  uint16_t trackColour = 0;  // RGB565
  uint8_t thumbAlpha = 0;
  uint16_t thumbColour = 0;  // RGB565
};

// One key of the on-screen keyboard.
struct ZVFKeyboardKey {
  uint8_t column = 0;      // of the key's first (top-left) cell
  uint8_t row = 0;
  uint8_t character = 0;   // sent when neither or both of shift and caps are on
  uint8_t shifted = 0;     // sent when exactly one is on; 0: the same as character
  uint16_t images[3] = {0xFFFF, 0xFFFF, 0xFFFF};  // normal, highlighted, pressed
  uint8_t alphas[3] = {255, 255, 255};
};

// One table column as the record gives it, its three bytes handed on in
// reverse order: the record's last byte (flags) first.
struct ZVFTableColumnEntry {
  uint8_t flags = 0;         // record byte 2
  uint8_t alignment = 0;     // record byte 1
  uint8_t widthPercent = 0;  // record byte 0
};

// Types 1 (button) and 13 (spinner: left is the decrement arrow, right the
// increment arrow).
struct ZVFButtonFields {
  const char16_t* text = nullptr;
  ZVFImageSet normal;
  ZVFImageSet pressed;
  ZVFImageSet focused;
  uint16_t font = 0xFFFF;
  int16_t minWidth = kZVFAutoSize;  // pixels, or 0xFFFF for none
  uint8_t maxValue = 0;             // spinner only
};

struct ZVFSliderbarFields {
  uint16_t trackImage = 0xFFFF;
  uint8_t trackAlpha = 255;
  uint16_t focusedTrackImage = 0xFFFF;
  uint8_t focusedTrackAlpha = 255;
  uint16_t thumbImage = 0xFFFF;
  uint8_t step = 0;
};

struct ZVFLabelFields {
  const char16_t* text = nullptr;
  int16_t width = kZVFAutoSize;
  int16_t height = kZVFAutoSize;
  uint16_t font = 0xFFFF;
};

struct ZVFCheckboxFields {
  const char16_t* text = nullptr;
  uint16_t radioGroup = 0xFFFF;
  uint16_t boxImage = 0xFFFF;
  uint16_t checkedImage = 0xFFFF;
  uint8_t alpha = 255;
  uint16_t focusedBoxImage = 0xFFFF;
  uint16_t focusedCheckedImage = 0xFFFF;
  uint8_t focusedAlpha = 255;
  int16_t gap = 0;  // a record value of 0xFFFF gives 0
  int16_t textWidth = kZVFAutoSize;
  int16_t height = kZVFAutoSize;
  uint16_t font = 0xFFFF;
  uint8_t flags = 0;  // bit 0 slide mode
};

struct ZVFTextEntryFields {
  const char16_t* text = nullptr;
  uint16_t capacity = 0;  // characters
  int16_t width = 0;
  ZVFImageSet frame;
  ZVFImageSet focusedFrame;
  uint16_t caretImage = 0xFFFF;
  uint8_t filter = 0;
  uint16_t font = 0xFFFF;
};

struct ZVFKeyboardFields {
  uint8_t columns = 0;
  uint8_t rows = 0;
  int16_t cellWidth = 0;
  int16_t cellHeight = 0;
  uint16_t font = 0xFFFF;
  std::vector<ZVFKeyboardKey> keys;
};

struct ZVFGraphicFields {
  uint16_t blobId = 0xFFFF;
  uint8_t alpha = 255;
  int16_t width = kZVFAutoSize;
  int16_t height = kZVFAutoSize;
};

struct ZVFLinkFields {
  int16_t width = kZVFAutoSize;
  uint16_t font = 0xFFFF;
  uint8_t underline = 0;  // palette indexes
  uint8_t focusedUnderline = 0;
  uint8_t pressedUnderline = 0;
  const char16_t* text = nullptr;
  const char16_t* url = nullptr;
  const char16_t* noUrlText = nullptr;
};

struct ZVFListFields {
  int16_t width = 0;
  int16_t height = 0;
  ZVFBoxColours box;
  uint8_t selectionAlpha = 0;
  uint16_t selectionColour = 0;
  uint8_t flags = 0;  // bit 1 scroll bar
  int16_t minRowHeight = kZVFAutoSize;
  ZVFScrollLook scroll;
};

struct ZVFTimerFields {
  int16_t width = kZVFAutoSize;
  int16_t height = kZVFAutoSize;
  uint16_t font = 0xFFFF;
  uint32_t startSeconds = 0;
  uint8_t unused = 0;
  const char16_t* token = nullptr;
  const char16_t* templateText = nullptr;
};

struct ZVFScrollTextFields {
  const char16_t* text = nullptr;
  int16_t width = kZVFAutoSize;
  int16_t height = kZVFAutoSize;
  uint16_t font = 0xFFFF;
  ZVFBoxColours box;
  ZVFScrollLook scroll;
};

struct ZVFTableFields {
  int16_t width = 0;
  int16_t height = kZVFAutoSize;
  ZVFBoxColours box;
  uint8_t selectionAlpha = 0;
  uint16_t selectionColour = 0;
  ZVFScrollLook scroll;
  uint8_t flags = 0;
  uint8_t visibleRows = 0;
  uint16_t font = 0xFFFF;
  std::vector<ZVFTableColumnEntry> columns;
};

struct ZVFNestedHandlerFields {
  uint16_t borderImages[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t borderAlpha = 0;
  uint16_t titleFont = 0xFFFF;
  uint8_t titleAlpha = 0;
  uint16_t titleId = 0xFFFF;
  uint8_t fillAlpha = 0;
  uint16_t fillColour = 0;  // RGB565
  int16_t width = kZVFAutoSize;
  int16_t height = kZVFAutoSize;  // 0xFFFF: fit to the children
};

struct ZVFDividerFields {
  ZVFImageSet images;
};

// The marquee is not built from a form record; the screen that makes one
// fills these.
struct ZVFMarqueeFields {
  int16_t width = 0;
  int16_t height = 0;
  uint16_t font = 0xFFFF;
};

struct GadgetInitRecord {
  uint16_t id = kZVFNoGadget;
  uint32_t type = 0;
  ZVFGadgetAnchor hAnchor;
  ZVFGadgetAnchor vAnchor;
  uint32_t alignment = 0;  // 0 left, 1 centre, 2 right
  // The form-wide values: gadget inset, focus colour (RGB565), focus alpha.
  uint16_t inset = 0;
  uint16_t focusColour = 0;
  uint8_t focusAlpha = 0;
  uint16_t neighbours[4] = {kZVFNoGadget, kZVFNoGadget, kZVFNoGadget, kZVFNoGadget};

  // The fields of the record's own type.
  ZVFButtonFields button;  // types 1 and 13
  ZVFSliderbarFields sliderbar;
  ZVFLabelFields label;
  ZVFCheckboxFields checkbox;
  ZVFTextEntryFields textEntry;
  ZVFKeyboardFields keyboard;
  ZVFGraphicFields graphic;
  ZVFLinkFields link;
  ZVFListFields list;
  ZVFTimerFields timer;
  ZVFScrollTextFields scrollText;
  ZVFTableFields table;
  ZVFNestedHandlerFields handler;
  ZVFDividerFields divider;
  ZVFMarqueeFields marquee;
};
