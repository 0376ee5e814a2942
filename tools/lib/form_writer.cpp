/*
 * Serialises form descriptions field by field into byte vectors. writeForm joins the header, the
 * optional block, the index and count words and the gadget records; a frame record is built
 * separately, for the caller to place in the block. The order of the writes is the format itself,
 * so moving one shifts the fields after it.
 */
#include "tools/lib/form_writer.h"

#include "tools/lib/byte_writer.h"

namespace qmtools {

namespace {

// Writes 20 bytes: 8 of single fields, then 6 for each image triple. That is why button A at 5
// puts button B at 25.
void writeButton(ByteWriter& w, const FrameButtonFields& b) {
  w.u8(b.enabled).u16(b.command).u16(b.text).u16(b.font).u8(b.alpha);
  for (uint16_t image : b.images) w.u16(image);
  for (uint16_t image : b.pressedImages) w.u16(image);
}

}  // namespace

std::vector<uint8_t> writeFormHeader(const FormHeaderFields& h) {
  ByteWriter w;
  for (uint16_t image : h.frameImages) w.u16(image);
  w.u8(h.frameAlpha);
  for (uint16_t image : h.titleBarImages) w.u16(image);
  w.u8(h.titleBarAlpha).u16(h.titleFont).u8(h.titleAlpha).u16(h.titleString);
  w.u8(h.backgroundAlpha).u8(h.background[0]).u8(h.background[1]).u8(h.background[2]);
  w.u8(h.gadgetAlpha).u8(h.gadgetColour[0]).u8(h.gadgetColour[1]).u8(h.gadgetColour[2]);
  w.u16(h.widthIndex).u16(h.heightIndex).u16(h.menuId).u16(h.flags);
  return w.take();
}

std::vector<uint8_t> writeFrameRecord(const FrameRecordFields& r) {
  ByteWriter w;
  w.u16(r.titleBarImage).u8(r.titleBarAlpha).u16(r.backgroundImage);
  writeButton(w, r.buttonA);
  writeButton(w, r.buttonB);
  return w.take();
}

std::vector<uint8_t> writeGadgetRecord(const GadgetRecordFields& g) {
  ByteWriter w;
  w.u16(g.id).u8(g.type).u8(g.horizontalFlags).u16(g.horizontalAnchor).u16(g.x);
  w.u8(g.verticalFlags).u16(g.verticalAnchor).u16(g.y).u8(g.alignment);
  for (uint16_t n : g.neighbours) w.u16(n);
  w.bytes(g.body);
  return w.take();
}

std::vector<uint8_t> writeForm(const FormFields& form) {
  ByteWriter w;
  w.bytes(writeFormHeader(form.header));
  // With bit 0 clear, form.block is ignored and the layout index sits at offset 45; with a 45-byte
  // block it moves to 45 + 2 + 45 = 92.
  if (form.header.flags & 1) {
    w.u16(static_cast<uint16_t>(form.block.size())).bytes(form.block);
  }
  w.u16(form.layoutIndex).u16(form.selectedGadget).u16(static_cast<uint16_t>(form.gadgets.size()));
  for (const GadgetRecordFields& g : form.gadgets) w.bytes(writeGadgetRecord(g));
  return w.take();
}

}  // namespace qmtools
