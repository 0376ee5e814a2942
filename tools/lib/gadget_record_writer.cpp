/*
 * Builds a form's gadget list as one growing byte buffer, through chained calls that each append a
 * record. Every public append method first calls header(), which notes where the record starts,
 * writes the common fields and counts it, and then adds the fields of its type. records() later
 * uses the noted starts to cut the buffer into the pieces that writeForm takes. A nested list is
 * built in a writer of its own and copied whole into its parent's record.
 */
#include "tools/lib/gadget_record_writer.h"

namespace qmtools {

namespace {

void rgb(ByteWriter& w, const Rgb& c) { w.u8(c.red).u8(c.green).u8(c.blue); }

void imageSet(ByteWriter& w, const ImageSetRecord& s) {
  w.u16(s.left).u16(s.middle).u16(s.right).u8(s.alpha);
}

// Adds 17 bytes: four image ids, three alphas and two colours. Lists, tables and scrolling texts
// share it, so a change here shifts the fields or the size of all three.
void scrollLook(ByteWriter& w, const ScrollLookRecord& s) {
  w.u16(s.up).u16(s.upPressed).u16(s.down).u16(s.downPressed).u8(s.arrowAlpha);
  w.u8(s.trackAlpha);
  rgb(w, s.track);
  w.u8(s.thumbAlpha);
  rgb(w, s.thumb);
}

// Adds 27 bytes: the text, three 7-byte image sets, the font and the minimum width. With the
// 22-byte header this makes the 49 bytes of a button. maxValue is left to spinner(), as a button
// has no such field.
void buttonFields(ByteWriter& w, const ButtonRecord& r) {
  w.u16(r.text);
  imageSet(w, r.normal);
  imageSet(w, r.pressed);
  imageSet(w, r.focused);
  w.u16(r.font).u16(r.minWidth);
}

}  // namespace

// Has to run before any field of the record is written, because the buffer size at this moment is
// the record's start. The anchor ids are written for unanchored axes too, which keeps the header
// at 22 bytes and the offsets in records() fixed.
void GadgetListWriter::header(const GadgetHeader& h, uint8_t type) {
  starts_.push_back(out_.size());
  out_.u16(h.id).u8(type);
  out_.u8(h.x.flags).u16(h.x.anchorId).u16(h.x.value);
  out_.u8(h.y.flags).u16(h.y.anchorId).u16(h.y.value);
  out_.u8(h.alignment).u16(h.up).u16(h.right).u16(h.down).u16(h.left);
  ++count_;
}

GadgetListWriter& GadgetListWriter::button(const GadgetHeader& h, const ButtonRecord& r) {
  header(h, 1);
  buttonFields(out_, r);
  return *this;
}

GadgetListWriter& GadgetListWriter::spinner(const GadgetHeader& h, const ButtonRecord& r) {
  header(h, 13);
  buttonFields(out_, r);
  // The one byte that sets a spinner apart from a button's layout, giving 50 bytes in place of 49.
  out_.u8(r.maxValue);
  return *this;
}

GadgetListWriter& GadgetListWriter::sliderbar(const GadgetHeader& h, const SliderbarRecord& r) {
  header(h, 2);
  out_.u16(r.track).u8(r.trackAlpha).u16(r.focusedTrack).u8(r.focusedTrackAlpha);
  out_.u16(r.thumb).u8(r.step);
  return *this;
}

GadgetListWriter& GadgetListWriter::label(const GadgetHeader& h, const LabelRecord& r) {
  header(h, 3);
  out_.u16(r.text).u16(r.width).u16(r.height).u16(r.font);
  return *this;
}

GadgetListWriter& GadgetListWriter::checkbox(const GadgetHeader& h, const CheckboxRecord& r) {
  header(h, 4);
  out_.u16(r.text).u16(r.radioGroup).u16(r.box).u16(r.checked).u8(r.alpha);
  out_.u16(r.focusedBox).u16(r.focusedChecked).u8(r.focusedAlpha);
  out_.u16(r.gap).u16(r.textWidth).u16(r.height).u16(r.font).u8(r.flags);
  return *this;
}

GadgetListWriter& GadgetListWriter::textEntry(const GadgetHeader& h, const TextEntryRecord& r) {
  header(h, 5);
  out_.u16(r.text).u16(r.capacity).u16(r.width);
  imageSet(out_, r.frame);
  imageSet(out_, r.focusedFrame);
  out_.u16(r.caret).u8(r.filter).u16(r.font);
  return *this;
}

GadgetListWriter& GadgetListWriter::keyboard(const GadgetHeader& h, const KeyboardRecord& r) {
  header(h, 6);
  out_.u8(r.columns).u8(r.rows).u16(r.cellWidth).u16(r.cellHeight).u16(r.font);
  // A negative keyCount means the real number of keys. Any other value changes just this byte: the
  // loop below still writes all of r.keys, so count and content can be made to differ on purpose.
  out_.u8(static_cast<uint8_t>(r.keyCount < 0 ? r.keys.size() : r.keyCount));
  for (const KeyRecord& k : r.keys) {
    out_.u8(k.column).u8(k.row).u8(k.character).u8(k.shifted);
    out_.u16(k.normal).u8(k.normalAlpha).u16(k.highlighted).u8(k.highlightedAlpha);
    out_.u16(k.pressed).u8(k.pressedAlpha);
  }
  return *this;
}

GadgetListWriter& GadgetListWriter::graphic(const GadgetHeader& h, const GraphicRecord& r) {
  header(h, 7);
  out_.u16(r.blob).u8(r.alpha).u16(r.width).u16(r.height);
  return *this;
}

GadgetListWriter& GadgetListWriter::link(const GadgetHeader& h, const LinkRecord& r) {
  header(h, 8);
  out_.u16(r.width).u16(r.font);
  rgb(out_, r.underline);
  rgb(out_, r.focusedUnderline);
  rgb(out_, r.pressedUnderline);
  out_.u16(r.text).u16(r.url).u16(r.noUrlText);
  return *this;
}

GadgetListWriter& GadgetListWriter::list(const GadgetHeader& h, const ListRecord& r) {
  header(h, 9);
  out_.u16(r.width).u16(r.height).u8(r.frameAlpha);
  rgb(out_, r.frame);
  out_.u8(r.backgroundAlpha);
  rgb(out_, r.background);
  out_.u8(r.selectionAlpha);
  rgb(out_, r.selection);
  out_.u8(r.flags).u16(r.minRowHeight);
  scrollLook(out_, r.scroll);
  return *this;
}

GadgetListWriter& GadgetListWriter::timer(const GadgetHeader& h, const TimerRecord& r) {
  header(h, 10);
  out_.u16(r.width).u16(r.height).u16(r.font).u32(r.startSeconds).u8(r.unused);
  out_.u16(r.token).u16(r.templateText);
  return *this;
}

GadgetListWriter& GadgetListWriter::scrollText(const GadgetHeader& h, const ScrollTextRecord& r) {
  header(h, 11);
  out_.u16(r.text).u16(r.width).u16(r.height).u16(r.font).u8(r.frameAlpha);
  rgb(out_, r.frame);
  out_.u8(r.backgroundAlpha);
  rgb(out_, r.background);
  scrollLook(out_, r.scroll);
  return *this;
}

GadgetListWriter& GadgetListWriter::table(const GadgetHeader& h, const TableRecord& r) {
  header(h, 12);
  out_.u16(r.width).u16(r.height).u8(r.frameAlpha);
  rgb(out_, r.frame);
  out_.u8(r.backgroundAlpha);
  rgb(out_, r.background);
  out_.u8(r.selectionAlpha);
  rgb(out_, r.selection);
  scrollLook(out_, r.scroll);
  out_.u8(r.flags).u8(r.visibleRows).u16(r.font);
  // Works as in keyboard(): columnCount replaces the count byte but not the columns that follow, 3
  // bytes apiece.
  out_.u8(static_cast<uint8_t>(r.columnCount < 0 ? r.columns.size() : r.columnCount));
  for (const ColumnRecord& c : r.columns) out_.u8(c.widthPercent).u8(c.alignment).u8(c.flags);
  return *this;
}

// The children become part of this record's body. They add nothing to this writer's count or
// starts, so the parent counts as one gadget and records() keeps it in one piece.
GadgetListWriter& GadgetListWriter::nested(const GadgetHeader& h, const NestedHandlerRecord& r,
                                           const GadgetListWriter& children) {
  header(h, 14);
  for (uint16_t image : r.border) out_.u16(image);
  out_.u8(r.borderAlpha).u16(r.titleFont).u8(r.titleAlpha).u16(r.title).u8(r.fillAlpha);
  rgb(out_, r.fill);
  out_.u16(r.width).u16(r.height);
  // Here the count takes two bytes, unlike the one-byte counts of keys and columns. An explicit
  // childCount again leaves the bytes that follow untouched.
  out_.u16(static_cast<uint16_t>(r.childCount < 0 ? children.count() : r.childCount));
  out_.bytes(children.bytes());
  return *this;
}

GadgetListWriter& GadgetListWriter::divider(const GadgetHeader& h, const DividerRecord& r) {
  header(h, 15);
  imageSet(out_, r.images);
  return *this;
}

GadgetListWriter& GadgetListWriter::raw(const GadgetHeader& h, uint8_t type,
                                        const std::vector<uint8_t>& body) {
  // The type byte is not checked against the body, and the record is counted even when the type is
  // 0.
  header(h, type);
  out_.bytes(body);
  return *this;
}

// Reads back the header fields written by header(), at the same offsets, and keeps the rest as the
// body. writeGadgetRecord() writes the same layout, so it reproduces the original bytes of a
// record.
std::vector<GadgetRecordFields> GadgetListWriter::records() const {
  const std::vector<uint8_t>& b = out_.data();
  auto u16 = [&b](size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); };
  std::vector<GadgetRecordFields> out;
  for (size_t i = 0; i < starts_.size(); ++i) {
    const size_t at = starts_[i];
    // A record runs up to the next start, or to the end of the buffer for the last one. For a
    // label (30 bytes) followed by a divider (29), the starts are 0 and 30, so the bodies are
    // bytes 22 to 29 and 52 to 58.
    const size_t end = i + 1 < starts_.size() ? starts_[i + 1] : b.size();
    GadgetRecordFields r;
    r.id = u16(at);
    r.type = b[at + 2];
    r.horizontalFlags = b[at + 3];
    r.horizontalAnchor = u16(at + 4);
    r.x = u16(at + 6);
    r.verticalFlags = b[at + 8];
    r.verticalAnchor = u16(at + 9);
    r.y = u16(at + 11);
    r.alignment = b[at + 13];
    // Index order is up, right, down, left, as header() wrote them: offsets 14, 16, 18 and 20.
    for (int d = 0; d < 4; ++d) r.neighbours[d] = u16(at + 14 + 2 * d);
    r.body.assign(b.begin() + static_cast<long>(at + 22), b.begin() + static_cast<long>(end));
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace qmtools
