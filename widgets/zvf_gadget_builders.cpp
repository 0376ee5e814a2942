/*
 * Turns a run of packed gadget records into gadgets attached to a handler. ZVFLoadGadgetList walks
 * the run: it measures a record with ZVFGadgetRecordLength, children included, and then hands it
 * to the builder of its type. The builders read at fixed offsets without checking bounds, so the
 * measuring has to come first. They gather the fields in a GadgetInitRecord, with texts kept in a
 * local Texts until addGadget has returned. A nested handler is added in the same way and then
 * loads its own children through ZVFLoadGadgetList, one level deeper.
 */
#include "widgets/zvf_gadget_builders.h"

#include <memory>
#include <new>
#include <string>

#include "framework/zvf_application.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_resource_manager.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_palette.h"
#include "widgets/zvf_gadget_handler.h"

namespace {

// Entries of the screen-layout table of a mode.
constexpr uint16_t kLayoutEntries = 140;
// Column, row, character and shifted byte, then three pairs of image id and alpha: 4 + 3 * 3 = 13.
constexpr size_t kKeyBytes = 13;
constexpr size_t kColumnBytes = 3;
// The header and own fields of a nested handler, up to and including the child count at 52. The
// children start right behind, so type 14 in the length table has to hold the same number.
constexpr size_t kNestedBytes = 54;

// Reads the fields of one record whose length has been checked.
struct Rec {
  // Borrowed, with no length beside it: an offset past the measured record would be read
  // unnoticed.
  const uint8_t* p;
  uint8_t u8(size_t at) const { return p[at]; }
  uint16_t u16(size_t at) const { return zv::loadU16(p + at); }
  uint32_t u32(size_t at) const { return zv::loadU32(p + at); }
  int16_t layout(size_t at) const { return ZVFLayoutValue(u16(at)); }
  int16_t layoutOrAuto(size_t at) const { return ZVFLayoutValueOrAuto(u16(at)); }
  uint16_t colour(size_t at) const { return CZVFGraphics::packColour(p[at], p[at + 1], p[at + 2]); }
  uint8_t paletteColour(size_t at) const {
    return static_cast<uint8_t>(ZVRGBToPaletteIndex(p[at], p[at + 1], p[at + 2]));
  }
  // Takes 7 bytes: three image ids and one alpha.
  ZVFImageSet imageSet(size_t at) const {
    return ZVFImageSet{u16(at), u16(at + 2), u16(at + 4), u8(at + 6)};
  }
  // Takes 8 bytes: two pairs of one byte and a three-byte colour.
  ZVFBoxColours box(size_t at) const {
    return ZVFBoxColours{u8(at), colour(at + 1), u8(at + 4), colour(at + 5)};
  }
  // Takes 17 bytes, so a list record that has it at 41 ends at 58.
  ZVFScrollLook scroll(size_t at) const {
    return ZVFScrollLook{u16(at), u16(at + 2), u16(at + 4), u16(at + 6), u8(at + 8),
                         u8(at + 9), colour(at + 10), u8(at + 13), colour(at + 14)};
  }
};

// The texts of one record, alive until its gadget has been added.
class Texts {
 public:
  // Without an application there are no resources, and fetch then answers null for any id.
  explicit Texts(const CZVFGadgetHandler* handler)
      : m_resources(handler->application() ? handler->application()->resources() : nullptr) {}
  // The string's text, or null for 0xFFFF, a missing or an empty string.
  const char16_t* fetch(uint16_t stringId) {
    if (stringId == 0xFFFF || !m_resources || m_used == kSlots) return nullptr;
    const uint16_t n = m_resources->getStringLength(stringId);
    if (n == 0) return nullptr;
    std::u16string& s = m_slots[m_used];
    // Zero-filled with one unit more for the terminator, so that a getString that writes nothing
    // is seen as an empty text below.
    s.assign(size_t{n} + 1, u'\0');
    m_resources->getString(stringId, s.data(), static_cast<uint16_t>(n + 1));
    if (s[0] == 0) return nullptr;
    // A slot is used up only by a real text. The slots are a fixed array, so pointers handed out
    // earlier stay valid while later texts are fetched.
    ++m_used;
    return s.c_str();
  }

 private:
  static constexpr int kSlots = 3;
  CZVFResourceManager* m_resources;
  std::u16string m_slots[kSlots];
  int m_used = 0;
};

// The common start of the builders: id, type, position and neighbours come from the record, while
// inset and focus look come from the list's context.
GadgetInitRecord header(const CZVFGadgetHandler* handler, const uint8_t* record,
                        const ZVFGadgetListContext& c) {
  GadgetInitRecord init;
  ParseGadgetHeader(handler, record, &init);
  init.inset = c.inset;
  init.focusColour = c.focusColour;
  init.focusAlpha = c.focusAlpha;
  return init;
}

// The builder's end: the gadget goes to the handler, which owns it from
// then on; what addGadget answers does not stop the list.
void add(CZVFGadgetHandler* handler, const GadgetInitRecord& init, const char* className) {
  // The created gadget may be null here, for an unregistered class or a handler without an
  // application.
  handler->addGadget(&init, ZVFCreateGadget(handler->application(), className));
}

// Resolves the position codes 0xFFF0 to 0xFFFF by their low four bits. With an extent of 240 and
// whole = 2, 0xFFF1 gives 120, 0xFFF2 gives 240 and the other codes give 0.
int16_t halfOrWhole(uint16_t code, int16_t extent, uint8_t whole) {
  const uint8_t low = code & 0x0F;
  if (low == 1) return static_cast<int16_t>(extent >> 1);
  if (low == whole) return extent;
  return 0;
}

// The lengths of a nested handler's children as its load reads them: up to
// a type 0; 0 when one does not fit.
size_t nestedLength(const uint8_t* bytes, size_t length, int depth) {
  if (length < kNestedBytes) return 0;
  // Bounds the recursion through ZVFGadgetRecordLength, so deeply nested data cannot use up the
  // stack. The loader counts depth in the same way.
  if (depth + 1 > CZVFGadgetHandler::kMaxNesting) return 0;
  const uint16_t count = zv::loadU16(bytes + 52);
  size_t at = kNestedBytes;
  for (uint16_t i = 0; i < count; ++i) {
    // The subtraction cannot wrap, as a child is only added to at once it has been found to fit in
    // length - at.
    if (length - at < 3) return 0;
    // A type 0 ends the children where it stands.
    if (ZVFGadgetFixedLength(bytes[at + 2]) == 0) break;
    // A child may be a nested handler itself, which is then measured one level deeper.
    const size_t n = ZVFGadgetRecordLength(bytes + at, length - at, depth + 1);
    if (n == 0) return 0;
    at += n;
  }
  // The bytes of a type 0 child are not counted. An enclosing list with records still to read
  // meets them next and ends there too.
  return at;
}

}  // namespace

CZVFGadget* ZVFCreateGadget(CZVFApplication* app, const char* className) {
  if (!app) return nullptr;
  CZVFObject* object = CreateFormByName(app->factories(), className);
  // Gives null both for a null object and for one of another class; only the second has to be
  // deleted.
  CZVFGadget* gadget = dynamic_cast<CZVFGadget*>(object);
  if (object && !gadget) delete object;
  return gadget;
}

int16_t ZVFLayoutValue(uint16_t index) {
  // The index comes straight from the record, so it is checked before the table is read.
  if (!ZVFCurrentLayout || index >= kLayoutEntries) return 0;
  return ZVFCurrentLayout[index];
}

int16_t ZVFLayoutValueOrAuto(uint16_t index) {
  // The test has to come first: as a plain index 0xFFFF lies outside the table and would turn into
  // 0.
  return index == 0xFFFF ? kZVFAutoSize : ZVFLayoutValue(index);
}

size_t ZVFGadgetFixedLength(uint8_t type) {
  // Indexed by type. An entry has to match the last offset its builder reads: a button ends with
  // two bytes at 47, hence 49, and a spinner has one byte more, hence 50. Types 6, 12 and 14 go on
  // behind their fixed part.
  static constexpr size_t kLengths[16] = {0, 49, 31, 30, 45, 47, 31, 29, 41, 58, 37, 55, 60, 50, 54, 29};
  return type < 16 ? kLengths[type] : 0;
}

size_t ZVFGadgetRecordLength(const uint8_t* bytes, size_t length, int depth) {
  // The type stands in the third byte, so fewer than three bytes cannot be a record.
  if (length < 3) return 0;
  const uint8_t type = bytes[2];
  const size_t fixed = ZVFGadgetFixedLength(type);
  // Has to stand before the switch, which reads the key or column count from the last byte of the
  // fixed part.
  if (fixed == 0 || length < fixed) return 0;
  switch (type) {
    case kZVFGadgetKeyboard: {
      // Three keys make 31 + 13 * 3 = 70 bytes. The count is one byte, so the sum cannot overflow.
      const size_t n = fixed + kKeyBytes * bytes[30];
      return n <= length ? n : 0;
    }
    case kZVFGadgetTable: {
      // Four columns make 60 + 3 * 4 = 72 bytes.
      const size_t n = fixed + kColumnBytes * bytes[59];
      return n <= length ? n : 0;
    }
    case kZVFGadgetNestedHandler:
      return nestedLength(bytes, length, depth);
    default:
      return fixed;
  }
}

void ParseGadgetHeader(const CZVFGadgetHandler* handler, const uint8_t* record,
                       GadgetInitRecord* init) {
  const Rec r{record};
  const ZVFRect& inner = handler->inner();
  init->id = r.u16(0);
  init->type = r.u8(2);
  // Reads the five bytes of one axis: flags, a two-byte anchor id and a two-byte value. The anchor
  // is reset first, so the fields a branch does not set keep their defaults.
  auto axis = [&r](ZVFGadgetAnchor* a, size_t flagsAt, int16_t extent, uint8_t whole) {
    const uint8_t flags = r.u8(flagsAt);
    const uint16_t v = r.u16(flagsAt + 3);
    *a = ZVFGadgetAnchor{};
    if (flags & 0x80) {
      a->anchored = 1;
      a->mode = flags & 0x0F;
      a->anchorId = r.u16(flagsAt + 1);
      // For an anchored axis the value is a layout index only; a code such as 0xFFF1 is outside
      // the table and gives an offset of 0.
      a->offset = ZVFLayoutValue(v);
    } else if ((v & 0xFFF0) == 0xFFF0) {
      a->position = halfOrWhole(v, extent, whole);
    } else {
      a->position = ZVFLayoutValue(v);
    }
  };
  // The horizontal axis lies at 3 to 7 and the vertical one at 8 to 12. The code for the whole
  // extent differs: 2 for the width, 4 for the height.
  axis(&init->hAnchor, 3, inner.width, 2);
  axis(&init->vAnchor, 8, inner.height, 4);
  const uint8_t align = r.u8(13);
  // Values other than 1 and 2 fall back to 0, so later code has three cases to deal with.
  init->alignment = align == 1 || align == 2 ? align : 0;
  for (int d = 0; d < 4; ++d) init->neighbours[d] = r.u16(14 + 2 * d);
}

// Shows the pattern of the builders: header, texts, fields, add. Texts is a local of the builder
// because the gadget's init reads the strings during add.
size_t BuildButton(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  Texts texts(handler);
  ZVFButtonFields& f = init.button;
  f.text = texts.fetch(r.u16(22));
  f.normal = r.imageSet(24);
  f.pressed = r.imageSet(31);
  f.focused = r.imageSet(38);
  f.font = r.u16(45);
  f.minWidth = r.layoutOrAuto(47);
  add(handler, init, "gdtButton");
  // The list loader advances by the length it measured itself and does not use this value.
  return ZVFGadgetFixedLength(kZVFGadgetButton);
}

// Shares the button's fields and offsets up to byte 48 and fills the same part of the init record;
// only the maximum at 49 is its own.
size_t BuildSpinner(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  Texts texts(handler);
  ZVFButtonFields& f = init.button;
  f.text = texts.fetch(r.u16(22));
  f.normal = r.imageSet(24);
  f.pressed = r.imageSet(31);
  f.focused = r.imageSet(38);
  f.font = r.u16(45);
  f.minWidth = r.layoutOrAuto(47);
  f.maxValue = r.u8(49);
  add(handler, init, "gdtSpinner");
  return ZVFGadgetFixedLength(kZVFGadgetSpinner);
}

size_t BuildSliderbar(CZVFGadgetHandler* handler, const uint8_t* record,
                      const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  ZVFSliderbarFields& f = init.sliderbar;
  f.trackImage = r.u16(22);
  f.trackAlpha = r.u8(24);
  f.focusedTrackImage = r.u16(25);
  f.focusedTrackAlpha = r.u8(27);
  f.thumbImage = r.u16(28);
  f.step = r.u8(30);
  add(handler, init, "gdtSdrbr");
  return ZVFGadgetFixedLength(kZVFGadgetSliderbar);
}

size_t BuildLabel(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  Texts texts(handler);
  ZVFLabelFields& f = init.label;
  f.text = texts.fetch(r.u16(22));
  f.width = r.layoutOrAuto(24);
  f.height = r.layoutOrAuto(26);
  f.font = r.u16(28);
  add(handler, init, "gdtLbl");
  return ZVFGadgetFixedLength(kZVFGadgetLabel);
}

size_t BuildCheckbox(CZVFGadgetHandler* handler, const uint8_t* record,
                     const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  Texts texts(handler);
  ZVFCheckboxFields& f = init.checkbox;
  f.text = texts.fetch(r.u16(22));
  f.radioGroup = r.u16(24);
  f.boxImage = r.u16(26);
  f.checkedImage = r.u16(28);
  f.alpha = r.u8(30);
  f.focusedBoxImage = r.u16(31);
  f.focusedCheckedImage = r.u16(33);
  f.focusedAlpha = r.u8(35);
  // 0xFFFF means no gap here, not automatic as for the two lengths that follow: the checkbox adds
  // the gap straight into its width.
  f.gap = r.u16(36) == 0xFFFF ? int16_t{0} : r.layout(36);
  f.textWidth = r.layoutOrAuto(38);
  f.height = r.layoutOrAuto(40);
  f.font = r.u16(42);
  f.flags = r.u8(44);
  add(handler, init, "gdtChkBox");
  return ZVFGadgetFixedLength(kZVFGadgetCheckbox);
}

size_t BuildTextEntry(CZVFGadgetHandler* handler, const uint8_t* record,
                      const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  Texts texts(handler);
  ZVFTextEntryFields& f = init.textEntry;
  f.text = texts.fetch(r.u16(22));
  f.capacity = r.u16(24);
  // Has no automatic form: 0xFFFF is read as an index outside the table and gives 0.
  f.width = r.layout(26);
  f.frame = r.imageSet(28);
  f.focusedFrame = r.imageSet(35);
  f.caretImage = r.u16(42);
  f.filter = r.u8(44);
  f.font = r.u16(45);
  add(handler, init, "gdtTxtEnt");
  return ZVFGadgetFixedLength(kZVFGadgetTextEntry);
}

size_t BuildKeyboard(CZVFGadgetHandler* handler, const uint8_t* record,
                     const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  ZVFKeyboardFields& f = init.keyboard;
  f.columns = r.u8(22);
  f.rows = r.u8(23);
  f.cellWidth = r.layout(24);
  f.cellHeight = r.layout(26);
  f.font = r.u16(28);
  const uint8_t n = r.u8(30);
  f.keys.resize(n);
  for (uint8_t i = 0; i < n; ++i) {
    // Keys stand without gaps behind the fixed part, so key 2 starts at 31 + 26 = 57 and ends
    // before 70.
    const size_t at = ZVFGadgetFixedLength(kZVFGadgetKeyboard) + kKeyBytes * i;
    ZVFKeyboardKey& k = f.keys[i];
    k.column = r.u8(at);
    k.row = r.u8(at + 1);
    k.character = r.u8(at + 2);
    k.shifted = r.u8(at + 3);
    k.images[0] = r.u16(at + 4);
    k.alphas[0] = r.u8(at + 6);
    k.images[1] = r.u16(at + 7);
    k.alphas[1] = r.u8(at + 9);
    k.images[2] = r.u16(at + 10);
    k.alphas[2] = r.u8(at + 12);
  }
  add(handler, init, "gdtKybd");
  // Has to agree with the sum in ZVFGadgetRecordLength.
  return ZVFGadgetFixedLength(kZVFGadgetKeyboard) + kKeyBytes * n;
}

size_t BuildGraphic(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  ZVFGraphicFields& f = init.graphic;
  f.blobId = r.u16(22);
  f.alpha = r.u8(24);
  f.width = r.layoutOrAuto(25);
  f.height = r.layoutOrAuto(27);
  add(handler, init, "gdtGrphc");
  return ZVFGadgetFixedLength(kZVFGadgetGraphic);
}

size_t BuildURL(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  Texts texts(handler);
  ZVFLinkFields& f = init.link;
  f.width = r.layoutOrAuto(22);
  f.font = r.u16(24);
  // The three underlines are reduced to palette indexes, unlike the packed colours of lists and
  // tables. Each takes three bytes of the record.
  f.underline = r.paletteColour(26);
  f.focusedUnderline = r.paletteColour(29);
  f.pressedUnderline = r.paletteColour(32);
  // The three texts use up the slots of Texts; a fourth would come back null.
  f.text = texts.fetch(r.u16(35));
  f.url = texts.fetch(r.u16(37));
  f.noUrlText = texts.fetch(r.u16(39));
  add(handler, init, "gdtURL");
  return ZVFGadgetFixedLength(kZVFGadgetURL);
}

size_t BuildList(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  ZVFListFields& f = init.list;
  // Width and height of a list are plain layout values; only the row height below may be
  // automatic.
  f.width = r.layout(22);
  f.height = r.layout(24);
  f.box = r.box(26);
  f.selectionAlpha = r.u8(34);
  f.selectionColour = r.colour(35);
  f.flags = r.u8(38);
  f.minRowHeight = r.layoutOrAuto(39);
  f.scroll = r.scroll(41);
  add(handler, init, "gdtLst");
  return ZVFGadgetFixedLength(kZVFGadgetList);
}

size_t BuildTimer(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  Texts texts(handler);
  ZVFTimerFields& f = init.timer;
  f.width = r.layoutOrAuto(22);
  f.height = r.layoutOrAuto(24);
  f.font = r.u16(26);
  f.startSeconds = r.u32(28);
  f.unused = r.u8(32);
  f.token = texts.fetch(r.u16(33));
  f.templateText = texts.fetch(r.u16(35));
  add(handler, init, "gdtTmr");
  return ZVFGadgetFixedLength(kZVFGadgetTimer);
}

size_t BuildScrollText(CZVFGadgetHandler* handler, const uint8_t* record,
                       const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  Texts texts(handler);
  ZVFScrollTextFields& f = init.scrollText;
  f.text = texts.fetch(r.u16(22));
  f.width = r.layoutOrAuto(24);
  f.height = r.layoutOrAuto(26);
  f.font = r.u16(28);
  f.box = r.box(30);
  f.scroll = r.scroll(38);
  add(handler, init, "gdtSclTxt");
  return ZVFGadgetFixedLength(kZVFGadgetScrollText);
}

size_t BuildTable(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  ZVFTableFields& f = init.table;
  f.width = r.layout(22);
  // The height may be automatic, the width may not.
  f.height = r.layoutOrAuto(24);
  f.box = r.box(26);
  f.selectionAlpha = r.u8(34);
  f.selectionColour = r.colour(35);
  f.scroll = r.scroll(38);
  f.flags = r.u8(55);
  f.visibleRows = r.u8(56);
  f.font = r.u16(57);
  const uint8_t n = r.u8(59);
  f.columns.resize(n);
  for (uint8_t i = 0; i < n; ++i) {
    const size_t at = ZVFGadgetFixedLength(kZVFGadgetTable) + kColumnBytes * i;
    // The entry is filled in reverse: the third byte of the column goes to its first member and
    // the first byte to its last.
    f.columns[i] = ZVFTableColumnEntry{r.u8(at + 2), r.u8(at + 1), r.u8(at)};
  }
  add(handler, init, "gdtTable");
  return ZVFGadgetFixedLength(kZVFGadgetTable) + kColumnBytes * n;
}

size_t BuildDivider(CZVFGadgetHandler* handler, const uint8_t* record, const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  init.divider.images = r.imageSet(22);
  add(handler, init, "gdtDvdr");
  return ZVFGadgetFixedLength(kZVFGadgetDivider);
}

// Differs from the other builders in going on after the gadget is added: the children are loaded
// into it, so it has to be in place first.
size_t BuildNestedHandler(CZVFGadgetHandler* handler, const uint8_t* record, size_t length,
                          const ZVFGadgetListContext& c) {
  const Rec r{record};
  GadgetInitRecord init = header(handler, record, c);
  ZVFNestedHandlerFields& f = init.handler;
  for (int i = 0; i < 8; ++i) f.borderImages[i] = r.u16(22 + 2 * i);
  f.borderAlpha = r.u8(38);
  f.titleFont = r.u16(39);
  f.titleAlpha = r.u8(41);
  f.titleId = r.u16(42);
  f.fillAlpha = r.u8(44);
  f.fillColour = r.colour(45);
  f.width = r.layoutOrAuto(48);
  f.height = r.layoutOrAuto(50);
  const uint16_t count = r.u16(52);

  // The new handler's init sizes and lays it out, so its inner area is
  // known before its children are read.
  CZVFGadgetHandler* nested = new (std::nothrow) CZVFGadgetHandler(handler);
  // A failed allocation stops before addGadget. After a negative answer nested is not touched
  // again, since it was handed over with the call.
  const bool added = nested && handler->addGadget(&init, nested) >= 0;
  if (!added) {
    // Its children have nowhere to go; the list goes on after them.
    return length;
  }
  // Children inherit the inset and focus look. The depth has to grow as it does in nestedLength,
  // or measuring and loading would disagree on the limit.
  ZVFGadgetListContext inner = c;
  inner.depth = c.depth + 1;
  // Not evaluated: the measured length stops short of a type 0, so the inner load runs out of
  // bytes there and sets the flag although the list ended normally.
  bool broken = false;
  // The measured length is at least 54, so the subtraction cannot wrap, and the children cannot
  // read into the record that follows.
  const size_t consumed =
      ZVFLoadGadgetList(nested, count, record + kNestedBytes, length - kNestedBytes, inner, &broken);
  // A handler that fits its children knows its height once they are there.
  nested->layout();
  return kNestedBytes + consumed;
}

size_t ZVFLoadGadgetList(CZVFGadgetHandler* handler, uint16_t count, const uint8_t* bytes,
                         size_t length, const ZVFGadgetListContext& c, bool* broken) {
  *broken = false;
  // With no bytes left, a null list with a count above 0 is reported as broken instead of being
  // read.
  if (!bytes) length = 0;
  size_t at = 0;
  for (uint16_t i = 0; i < count; ++i) {
    if (length - at >= 3 && ZVFGadgetFixedLength(bytes[at + 2]) == 0) break;  // type 0 ends the list
    // Measures children, keys and columns too. The type 0 test has to come before, because such a
    // record also measures 0 and would pass for a broken one.
    const size_t n = ZVFGadgetRecordLength(bytes + at, length - at, c.depth);
    if (n == 0) {
      *broken = true;
      break;
    }
    const uint8_t* record = bytes + at;
    switch (record[2]) {
      case kZVFGadgetButton: BuildButton(handler, record, c); break;
      case kZVFGadgetSliderbar: BuildSliderbar(handler, record, c); break;
      case kZVFGadgetLabel: BuildLabel(handler, record, c); break;
      case kZVFGadgetCheckbox: BuildCheckbox(handler, record, c); break;
      case kZVFGadgetTextEntry: BuildTextEntry(handler, record, c); break;
      case kZVFGadgetKeyboard: BuildKeyboard(handler, record, c); break;
      case kZVFGadgetGraphic: BuildGraphic(handler, record, c); break;
      case kZVFGadgetURL: BuildURL(handler, record, c); break;
      case kZVFGadgetList: BuildList(handler, record, c); break;
      case kZVFGadgetTimer: BuildTimer(handler, record, c); break;
      case kZVFGadgetScrollText: BuildScrollText(handler, record, c); break;
      case kZVFGadgetTable: BuildTable(handler, record, c); break;
      case kZVFGadgetSpinner: BuildSpinner(handler, record, c); break;
      // Needs n as well, because the record's own fields do not tell where its children end.
      case kZVFGadgetNestedHandler: BuildNestedHandler(handler, record, n, c); break;
      case kZVFGadgetDivider: BuildDivider(handler, record, c); break;
      default: break;
    }
    // Advances by the measured length whether or not a gadget came of it. A label of 30 bytes and
    // a graphic of 29 put the next record at 59.
    at += n;
  }
  return at;
}
