#include "framework/zvf_form_description.h"

#include "platform/zv_byte_order.h"

namespace {

// Every gadget record begins with a header of this many bytes.
constexpr uint32_t kGadgetHeaderSize = 22;

bool validIndex(uint16_t index, bool noneAllowed) {
  if (index == ZVFFormDescription::kNone) return noneAllowed;
  return index < ZVFFormDescription::kLayoutEntries;
}

}  // namespace

int ZVFFormDescription::parse(const uint8_t* data, uint32_t size, ZVFFormDescription* out) {
  if (!data || !out || size < kHeaderSize) return -1;
  ZVFFormDescription& d = *out;
  d = ZVFFormDescription();
  for (int i = 0; i < 8; ++i) d.frameImages[i] = zv::loadU16(data + 2 * i);
  d.frameAlpha = data[16];
  for (int i = 0; i < 3; ++i) d.titleBarImages[i] = zv::loadU16(data + 17 + 2 * i);
  d.titleBarAlpha = data[23];
  d.titleFont = zv::loadU16(data + 24);
  d.titleAlpha = data[26];
  d.titleString = zv::loadU16(data + 27);
  d.backgroundAlpha = data[29];
  for (int i = 0; i < 3; ++i) d.background[i] = data[30 + i];
  d.gadgetAlpha = data[33];
  for (int i = 0; i < 3; ++i) d.gadgetColour[i] = data[34 + i];
  d.widthIndex = zv::loadU16(data + 37);
  d.heightIndex = zv::loadU16(data + 39);
  d.menuId = zv::loadU16(data + 41);
  d.flags = zv::loadU16(data + 43);

  // The standard core reads its client size from the layout table; the
  // full-screen core takes the screen's and ignores both indices.
  if (!d.fullScreen() && (!validIndex(d.widthIndex, false) || !validIndex(d.heightIndex, true))) {
    return -1;
  }

  uint32_t at = kHeaderSize;
  if (d.hasBlock()) {
    if (size - at < 2) return -1;
    d.blockLength = zv::loadU16(data + at);
    at += 2;
    if (size - at < d.blockLength) return -1;
    if (d.fullScreen() && d.blockLength < kFrameRecordSize) return -1;
    d.block = d.blockLength ? data + at : nullptr;
    at += d.blockLength;
  }

  if (size - at < 6) return -1;
  d.layoutIndex = zv::loadU16(data + at);
  d.selectedGadget = zv::loadU16(data + at + 2);
  d.gadgetCount = zv::loadU16(data + at + 4);
  at += 6;
  if (!validIndex(d.layoutIndex, true)) return -1;

  d.gadgetBytes = size - at;
  d.gadgets = d.gadgetBytes ? data + at : nullptr;
  // Each record is at least its header; the gadget builders check the rest.
  if (static_cast<uint64_t>(d.gadgetCount) * kGadgetHeaderSize > d.gadgetBytes) return -1;
  return 0;
}
