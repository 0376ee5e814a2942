/*
 * Shows a single image, using the gadget's value as the image id. Both init and setValue end in
 * layout, which sizes the rectangle from the requested size or the image's own and then anchors
 * it. draw centres the image in the rectangle it is given and never scales it.
 */
#include "widgets/zvf_gadget_graphic.h"

#include <new>

#include "framework/zvf_graphics.h"
#include "framework/zvf_stream.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_gadget_text_state.h"

namespace {
constexpr uint16_t kNodeVersion = 1;
}  // namespace

CZVFGadgetGraphic::CZVFGadgetGraphic() {
  setName("gdtGrphc");
  m_value = 0xFFFF;
}

CZVFObject* CZVFGadgetGraphic::create() { return new (std::nothrow) CZVFGadgetGraphic(); }

int32_t CZVFGadgetGraphic::serializeNode(ZVSaveSection* section) {
  CZVFGadget::serializeNode(section);
  ZVSerializeU32(section, "m_value", &m_value, 0xFFFF, kNodeVersion);
  return 0;
}

int32_t CZVFGadgetGraphic::serializeLegacy(ZVFStream* stream) {
  // The transfer goes through a local so that a value read in is applied by setValue, which also
  // lays out and repaints; when writing, the member stays untouched.
  uint32_t v = m_value;
  const int r = ZVFStream::transferU32(stream, &v, 1, 1);
  if (r < 0) return r;
  // Blob ids are 16 bits: a larger stored value shows nothing.
  if (ZVFStreamReads(stream)) setValue(v > 0xFFFF ? 0xFFFF : v);
  return 0;
}

int32_t CZVFGadgetGraphic::serialize(ZVFStream* stream) {
  // The value comes before the base state in the stream, and reading relies on the same order.
  const int32_t r = serializeLegacy(stream);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

int32_t CZVFGadgetGraphic::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0 || !record) return status;
  copyPlacement(*record);
  copyFocusFields(*record);
  m_value = record->graphic.blobId;
  m_imageAlpha = record->graphic.alpha;
  // The cast turns -1 into 0xFFFF, which layout takes as "use the image's own width"; the height
  // works alike.
  m_requestedWidth = static_cast<uint16_t>(record->graphic.width);
  m_requestedHeight = static_cast<uint16_t>(record->graphic.height);
  layout();
  return 0;
}

void CZVFGadgetGraphic::layout() {
  CZVFGadget::layout();
  // Without an image the previous size stays, and only the anchoring below is redone.
  if (m_value != 0xFFFF && m_pGraphics) {
    const uint16_t blob = static_cast<uint16_t>(m_value);
    m_rect.width = static_cast<int16_t>(m_requestedWidth != 0xFFFF ? m_requestedWidth
                                                                   : m_pGraphics->getBlobWidth(blob));
    m_rect.height = static_cast<int16_t>(
        m_requestedHeight != 0xFFFF ? m_requestedHeight : m_pGraphics->getBlobHeight(blob));
  }
  placeAtAnchors(m_rect.width, m_rect.height);
}

void CZVFGadgetGraphic::setValue(uint32_t blobId) {
  // Invalidated before and after, because the new image may cover a different area than the old
  // one.
  InvalidateGadget();
  m_value = blobId;
  layout();
  InvalidateGadget();
}

void CZVFGadgetGraphic::draw(const ZVFRect& r, int drawAlpha) {
  if (m_value == 0xFFFF || !m_pGraphics || !IsGadgetDirty()) return;
  const uint16_t blob = static_cast<uint16_t>(m_value);
  const int w = m_pGraphics->getBlobWidth(blob);
  const int h = m_pGraphics->getBlobHeight(blob);
  if (w == 0 || h == 0) return;
  // An image larger than the rectangle hangs over on both sides: width 60 in 40 starts at -10.
  m_pGraphics->drawBlob(blob, r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, 0,
                        ZVFFadeAlpha(m_imageAlpha, drawAlpha));
}
