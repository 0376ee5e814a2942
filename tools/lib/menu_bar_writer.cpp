/*
 * Serialises filled-in menu records into byte vectors in one pass, with no seeking back and no
 * checking of values. Each function writes a fixed header that ends in the item count and then the
 * items, so the order of the chained calls is itself the binary layout.
 */
#include "tools/lib/menu_bar_writer.h"

#include "tools/lib/byte_writer.h"

namespace qmtools {

namespace {

void rgb(ByteWriter& w, const Rgb& c) { w.u8(c.red).u8(c.green).u8(c.blue); }

}  // namespace

std::vector<uint8_t> writeMenuList(const MenuListRecord& r) {
  ByteWriter w;
  w.u8(r.kind).u8(r.placement);
  w.u8(r.backgroundAlpha);
  rgb(w, r.background);
  w.u8(r.highlightAlpha);
  rgb(w, r.highlight);
  w.u8(r.dimAlpha);
  rgb(w, r.dim);
  w.u16(r.font).u8(r.textAlpha).u16(r.dimFont).u8(r.dimTextAlpha);
  for (uint16_t id : r.frame) w.u16(id);
  w.u8(r.frameAlpha).u16(r.arrowLeft).u16(r.arrowRight);
  // The count field is 16 bits wide while the loop writes every item, so a list must stay within
  // 65535 items; 65536 would be announced as 0.
  w.u16(static_cast<uint16_t>(r.items.size()));
  for (const MenuItemRecord& i : r.items) {
    w.u16(i.command).u16(i.text).u16(i.flags).u16(i.imageA).u16(i.imageB);
  }
  return w.take();
}

std::vector<uint8_t> writeButtonBar(const ButtonBarRecord& r) {
  ByteWriter w;
  w.u8(3).u8(r.placement);
  w.u8(r.backgroundAlpha).u16(r.background);
  w.u8(r.highlightAlpha).u16(r.highlight);
  w.u16(r.gapIndex).u8(r.dimAmount);
  w.u16(static_cast<uint16_t>(r.items.size()));
  for (const ButtonBarItemRecord& i : r.items) {
    w.u16(i.command).u16(i.caption).u16(i.flags);
    w.u16(i.icon).u8(i.iconAlpha);
    w.u16(i.captionFont).u8(i.captionAlpha);
    for (uint16_t id : i.images) w.u16(id);
    w.u8(i.imageAlpha);
    for (uint16_t id : i.pressedImages) w.u16(id);
    w.u8(i.pressedAlpha);
  }
  return w.take();
}

}  // namespace qmtools
