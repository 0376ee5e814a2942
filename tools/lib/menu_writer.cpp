/*
 * Serialises the quick menu and the full-screen menu front to back, the call order being the field
 * order. The quick menu has a fixed size: 4 header bytes and two 11-byte buttons make 26.
 */
#include "tools/lib/menu_writer.h"

#include "tools/lib/byte_writer.h"

namespace qmtools {
namespace {

void button(ByteWriter& w, const QuickMenuButtonFields& b) {
  w.u16(b.caption).u16(b.command).u8(b.flags).u16(b.pressedImage).u8(b.pressedAlpha).u16(b.image).u8(b.alpha);
}

void rgb(ByteWriter& w, const Rgb& c) { w.u8(c.red).u8(c.green).u8(c.blue); }

}  // namespace

std::vector<uint8_t> writeQuickMenu(const QuickMenuFields& menu) {
  ByteWriter w;
  w.u8(0).u8(menu.cornerFlags).u16(menu.font);
  button(w, menu.first);
  button(w, menu.second);
  return w.take();
}

std::vector<uint8_t> writeFullScreenMenu(const FullScreenMenuFields& menu) {
  ByteWriter w;
  w.u8(4).u8(menu.placement).u8(menu.alpha);
  rgb(w, menu.background);
  w.u8(menu.highlightAlpha);
  rgb(w, menu.highlight);
  w.u8(menu.dimAlpha);
  rgb(w, menu.dim);
  w.u16(menu.font).u8(menu.textAlpha).u16(menu.dimFont).u8(menu.dimTextAlpha);
  for (uint16_t id : menu.frame) w.u16(id);
  w.u8(menu.frameAlpha).u16(menu.markerSize).u16(menu.marker);
  // The count must precede the rows and is cut to 16 bits, so more than 65535 rows would no longer
  // match it.
  w.u16(static_cast<uint16_t>(menu.rows.size()));
  for (const FullScreenRowFields& r : menu.rows) w.u16(r.command).u16(r.text).u16(r.flags).u16(r.imageA).u16(r.imageB);
  return w.take();
}

}  // namespace qmtools
