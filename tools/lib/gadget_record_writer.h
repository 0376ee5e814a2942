// The writer of the gadget list of a form description (kFRM): one record per
// gadget, big-endian, each a 22-byte header followed by the fields of its
// type. Field values are written as given (layout indexes, string ids, blob
// ids, RGB bytes); nothing is looked up.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/byte_writer.h"
#include "tools/lib/form_writer.h"

namespace qmtools {

// One axis of a gadget's position.
struct GadgetAxis {
  uint8_t flags = 0;      // bit 7 anchored; low nibble the anchor mode
  uint16_t anchorId = 0;  // written only when anchored
  uint16_t value = 0;     // a layout index, or a code 0xFFF0..0xFFFF

  // The layout value at an index.
  static GadgetAxis at(uint16_t layoutIndex) { return GadgetAxis{0, 0, layoutIndex}; }
  // A code 0xFFF0 | low: x 1 half / 2 whole inner width; y 1 half / 4 whole
  // inner height; anything else 0.
  static GadgetAxis code(uint8_t low) {
    return GadgetAxis{0, 0, static_cast<uint16_t>(0xFFF0 | (low & 0x0F))};
  }
  // An edge of another gadget plus the layout value at offsetIndex.
  static GadgetAxis anchored(uint16_t anchorId, uint8_t mode, uint16_t offsetIndex) {
    return GadgetAxis{static_cast<uint8_t>(0x80 | (mode & 0x0F)), anchorId, offsetIndex};
  }
};

struct GadgetHeader {
  uint16_t id = 0;
  GadgetAxis x;
  GadgetAxis y;
  uint8_t alignment = 0;  // 1 centre, 2 right, else left
  uint16_t up = 0xFFFF;
  uint16_t right = 0xFFFF;
  uint16_t down = 0xFFFF;
  uint16_t left = 0xFFFF;
};

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

struct ImageSetRecord {
  uint16_t left = 0xFFFF;
  uint16_t middle = 0xFFFF;
  uint16_t right = 0xFFFF;
  uint8_t alpha = 255;
};

// The arrows and the scroll bar of lists, tables and scrolling texts.
struct ScrollLookRecord {
  uint16_t up = 0xFFFF, upPressed = 0xFFFF, down = 0xFFFF, downPressed = 0xFFFF;
  uint8_t arrowAlpha = 255;
  uint8_t trackAlpha = 0;
  Rgb track;
  uint8_t thumbAlpha = 0;
  Rgb thumb;
};

// Types 1 (button, 49 bytes) and 13 (spinner, 50 bytes with maxValue).
struct ButtonRecord {
  uint16_t text = 0xFFFF;
  ImageSetRecord normal, pressed, focused;
  uint16_t font = 0xFFFF;
  uint16_t minWidth = 0xFFFF;  // layout index or 0xFFFF
  uint8_t maxValue = 0;        // spinner only
};

struct SliderbarRecord {  // type 2, 31 bytes
  uint16_t track = 0xFFFF;
  uint8_t trackAlpha = 255;
  uint16_t focusedTrack = 0xFFFF;
  uint8_t focusedTrackAlpha = 255;
  uint16_t thumb = 0xFFFF;
  uint8_t step = 1;
};

struct LabelRecord {  // type 3, 30 bytes
  uint16_t text = 0xFFFF;
  uint16_t width = 0xFFFF;
  uint16_t height = 0xFFFF;
  uint16_t font = 0xFFFF;
};

struct CheckboxRecord {  // type 4, 45 bytes
  uint16_t text = 0xFFFF;
  uint16_t radioGroup = 0xFFFF;
  uint16_t box = 0xFFFF, checked = 0xFFFF;
  uint8_t alpha = 255;
  uint16_t focusedBox = 0xFFFF, focusedChecked = 0xFFFF;
  uint8_t focusedAlpha = 255;
  uint16_t gap = 0xFFFF, textWidth = 0xFFFF, height = 0xFFFF;
  uint16_t font = 0xFFFF;
  uint8_t flags = 0;
};

struct TextEntryRecord {  // type 5, 47 bytes
  uint16_t text = 0xFFFF;
  uint16_t capacity = 16;
  uint16_t width = 0;  // layout index
  ImageSetRecord frame, focusedFrame;
  uint16_t caret = 0xFFFF;
  uint8_t filter = 0;
  uint16_t font = 0xFFFF;
};

struct KeyRecord {  // 13 bytes
  uint8_t column = 0, row = 0, character = 0, shifted = 0;
  uint16_t normal = 0xFFFF;
  uint8_t normalAlpha = 255;
  uint16_t highlighted = 0xFFFF;
  uint8_t highlightedAlpha = 255;
  uint16_t pressed = 0xFFFF;
  uint8_t pressedAlpha = 255;
};

struct KeyboardRecord {  // type 6, 31 + 13 per key
  uint8_t columns = 0, rows = 0;
  uint16_t cellWidth = 0, cellHeight = 0;  // layout indexes
  uint16_t font = 0xFFFF;
  std::vector<KeyRecord> keys;
  int keyCount = -1;  // the count byte written; -1: keys.size()
};

struct GraphicRecord {  // type 7, 29 bytes
  uint16_t blob = 0xFFFF;
  uint8_t alpha = 255;
  uint16_t width = 0xFFFF, height = 0xFFFF;
};

struct LinkRecord {  // type 8, 41 bytes
  uint16_t width = 0xFFFF;
  uint16_t font = 0xFFFF;
  Rgb underline, focusedUnderline, pressedUnderline;
  uint16_t text = 0xFFFF, url = 0xFFFF, noUrlText = 0xFFFF;
};

struct ListRecord {  // type 9, 58 bytes
  uint16_t width = 0, height = 0;  // layout indexes
  uint8_t frameAlpha = 0;
  Rgb frame;
  uint8_t backgroundAlpha = 0;
  Rgb background;
  uint8_t selectionAlpha = 0;
  Rgb selection;
  uint8_t flags = 0;
  uint16_t minRowHeight = 0xFFFF;
  ScrollLookRecord scroll;
};

struct TimerRecord {  // type 10, 37 bytes
  uint16_t width = 0xFFFF, height = 0xFFFF;
  uint16_t font = 0xFFFF;
  uint32_t startSeconds = 0;
  uint8_t unused = 0;
  uint16_t token = 0xFFFF, templateText = 0xFFFF;
};

struct ScrollTextRecord {  // type 11, 55 bytes
  uint16_t text = 0xFFFF;
  uint16_t width = 0xFFFF, height = 0xFFFF;
  uint16_t font = 0xFFFF;
  uint8_t frameAlpha = 0;
  Rgb frame;
  uint8_t backgroundAlpha = 0;
  Rgb background;
  ScrollLookRecord scroll;
};

struct ColumnRecord {  // 3 bytes, in record order
  uint8_t widthPercent = 0, alignment = 0, flags = 0;
};

struct TableRecord {  // type 12, 60 + 3 per column
  uint16_t width = 0;  // layout index
  uint16_t height = 0xFFFF;
  uint8_t frameAlpha = 0;
  Rgb frame;
  uint8_t backgroundAlpha = 0;
  Rgb background;
  uint8_t selectionAlpha = 0;
  Rgb selection;
  ScrollLookRecord scroll;
  uint8_t flags = 0;
  uint8_t visibleRows = 1;
  uint16_t font = 0xFFFF;
  std::vector<ColumnRecord> columns;
  int columnCount = -1;  // the count byte written; -1: columns.size()
};

struct NestedHandlerRecord {  // type 14, 54 + its child records
  uint16_t border[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t borderAlpha = 0;
  uint16_t titleFont = 0xFFFF;
  uint8_t titleAlpha = 0;
  uint16_t title = 0xFFFF;
  uint8_t fillAlpha = 0;
  Rgb fill;
  uint16_t width = 0xFFFF, height = 0xFFFF;
  int childCount = -1;  // the count written; -1: the children's count
};

struct DividerRecord {  // type 15, 29 bytes
  ImageSetRecord images;
};

// Appends records in order and counts them (the form description holds the
// count apart from the list).
class GadgetListWriter {
 public:
  GadgetListWriter& button(const GadgetHeader& h, const ButtonRecord& r);
  GadgetListWriter& sliderbar(const GadgetHeader& h, const SliderbarRecord& r);
  GadgetListWriter& label(const GadgetHeader& h, const LabelRecord& r);
  GadgetListWriter& checkbox(const GadgetHeader& h, const CheckboxRecord& r);
  GadgetListWriter& textEntry(const GadgetHeader& h, const TextEntryRecord& r);
  GadgetListWriter& keyboard(const GadgetHeader& h, const KeyboardRecord& r);
  GadgetListWriter& graphic(const GadgetHeader& h, const GraphicRecord& r);
  GadgetListWriter& link(const GadgetHeader& h, const LinkRecord& r);
  GadgetListWriter& list(const GadgetHeader& h, const ListRecord& r);
  GadgetListWriter& timer(const GadgetHeader& h, const TimerRecord& r);
  GadgetListWriter& scrollText(const GadgetHeader& h, const ScrollTextRecord& r);
  GadgetListWriter& table(const GadgetHeader& h, const TableRecord& r);
  GadgetListWriter& spinner(const GadgetHeader& h, const ButtonRecord& r);
  GadgetListWriter& nested(const GadgetHeader& h, const NestedHandlerRecord& r,
                           const GadgetListWriter& children);
  GadgetListWriter& divider(const GadgetHeader& h, const DividerRecord& r);
  // A header of any type byte followed by the given bytes, counted as a
  // record (type 0 ends a list; lying records for the tests).
  GadgetListWriter& raw(const GadgetHeader& h, uint8_t type, const std::vector<uint8_t>& body);

  uint16_t count() const { return count_; }
  const std::vector<uint8_t>& bytes() const { return out_.data(); }
  size_t size() const { return out_.size(); }
  // The records as the form writer takes them (FormFields::gadgets): each
  // header's fields and the rest of the record as its body.
  std::vector<GadgetRecordFields> records() const;

 private:
  void header(const GadgetHeader& h, uint8_t type);

  ByteWriter out_;
  uint16_t count_ = 0;
  std::vector<size_t> starts_;  // offset of each record
};

}  // namespace qmtools
