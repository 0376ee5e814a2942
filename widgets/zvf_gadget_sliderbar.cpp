/*
 * Turns key steps and pen positions into a percentage and draws it as a thumb over a track image.
 * Key and pen input both go through moveTo(), which clamps and invalidates, and then report(),
 * which tells the handler. A second number, m_valueAtPen, is what a cancel restores: setValue()
 * brings it level with m_value, while the moves of a drag leave it behind. layout() sizes the
 * gadget from its images, so init() fills in the image fields before calling it.
 */
#include "widgets/zvf_gadget_sliderbar.h"

#include <algorithm>
#include <new>

#include "framework/zvf_form_events.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_stream.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget_handler.h"

namespace {

constexpr uint16_t kNodeVersion = 1;
constexpr uint16_t kLeftKey = 37;
constexpr uint16_t kRightKey = 39;
constexpr int32_t kPenCancel = 64;

}  // namespace

CZVFGadgetSliderbar::CZVFGadgetSliderbar() {
  setName("gdtSdrbr");
  m_inFocusOrder = 1;
}

CZVFObject* CZVFGadgetSliderbar::create() { return new (std::nothrow) CZVFGadgetSliderbar(); }

int32_t CZVFGadgetSliderbar::serializeNode(ZVSaveSection* section) {
  ZVSerializeU32(section, "m_value", &m_value, 0, kNodeVersion);
  // The field is filled directly here, without passing through moveTo(), so the upper limit has to
  // be applied again.
  if (m_value > 100) m_value = 100;
  return CZVFGadget::serializeNode(section);
}

int32_t CZVFGadgetSliderbar::serializeLegacy(ZVFStream* stream) {
  // The local starts as the current value, so a write stores it and setValue() below puts the same
  // number back. A failed transfer returns before the gadget changes.
  uint32_t v = m_value;
  const int r = ZVFStream::transferU32(stream, &v, 1, 1);
  if (r < 0) return r;
  setValue(v);
  return 0;
}

int32_t CZVFGadgetSliderbar::serialize(ZVFStream* stream) {
  const int32_t r = serializeLegacy(stream);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

int32_t CZVFGadgetSliderbar::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0 || !record) return status;
  copyPlacement(*record);
  copyFocusFields(*record);
  const ZVFSliderbarFields& f = record->sliderbar;
  m_trackImage = f.trackImage;
  m_alphaNormal = f.trackAlpha;
  m_focusedTrackImage = f.focusedTrackImage;
  m_focusedAlpha = f.focusedTrackAlpha;
  m_thumbImage = f.thumbImage;
  m_step = f.step;
  layout();
  return 0;
}

int CZVFGadgetSliderbar::trackWidth() const {
  return m_pGraphics && m_trackImage != 0xFFFF ? m_pGraphics->getBlobWidth(m_trackImage) : 0;
}

// The thumb's centre travels the full track, so half a thumb sticks out at either end and the
// width leaves room for both halves. With a track of 200, a thumb of 20 and a border of 2 the
// width is 224: the track starts at 12, and the thumb spans 2 to 22 at value 0 and 202 to 222 at
// value 100.
void CZVFGadgetSliderbar::layout() {
  CZVFGadget::layout();
  int width = 0, height = 0;
  if (m_pGraphics) {
    const int thumbW = m_thumbImage != 0xFFFF ? m_pGraphics->getBlobWidth(m_thumbImage) : 0;
    const int trackH = m_trackImage != 0xFFFF ? m_pGraphics->getBlobHeight(m_trackImage) : 0;
    const int thumbH = m_thumbImage != 0xFFFF ? m_pGraphics->getBlobHeight(m_thumbImage) : 0;
    width = trackWidth() + thumbW;
    height = trackH > thumbH ? trackH : thumbH;
  }
  width += 2 * m_border;
  height += 2 * m_border;
  m_rect.width = static_cast<int16_t>(width);
  m_rect.height = static_cast<int16_t>(height);
  int x = m_hAnchor.position;
  // The anchor is the left edge, except that alignment 1 makes it the centre and 2 the right edge.
  if (m_alignment == 1) {
    x -= width / 2;
  } else if (m_alignment == 2) {
    x -= width;
  }
  m_rect.x = static_cast<int16_t>(x);
  m_rect.y = m_vAnchor.position;
  InvalidateGadget();
}

void CZVFGadgetSliderbar::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !m_pGraphics->isRectDirty(r)) return;
  // Image and alpha switch together; without a focused image the normal pair stays in use.
  const bool focusedTrack = m_focused && m_focusedTrackImage != 0xFFFF;
  const uint16_t track = focusedTrack ? m_focusedTrackImage : m_trackImage;
  const int alpha = ZVFFadeAlpha(focusedTrack ? m_focusedAlpha : m_alphaNormal, drawAlpha);
  const int tw = track != 0xFFFF ? m_pGraphics->getBlobWidth(track) : 0;
  const int th = track != 0xFFFF ? m_pGraphics->getBlobHeight(track) : 0;
  const int tx = r.x + (r.width - tw) / 2;
  if (track != 0xFFFF) m_pGraphics->drawBlob(track, tx, r.y + (r.height - th) / 2, 0, alpha);
  if (m_thumbImage != 0xFFFF) {
    const int w = m_pGraphics->getBlobWidth(m_thumbImage);
    const int h = m_pGraphics->getBlobHeight(m_thumbImage);
    const int x = tx + static_cast<int>(m_value) * tw / 100 - w / 2;
    m_pGraphics->drawBlob(m_thumbImage, x, r.y + (r.height - h) / 2, 0, alpha);
  }
}

void CZVFGadgetSliderbar::drawFocus(const ZVFRect& r) {
  if (m_focusedTrackImage == 0xFFFF) CZVFGadget::drawFocus(r);
}

// The signed 64-bit parameter lets a pen left of the track arrive as a negative number, and a
// large unsigned value arrive unwrapped, before the clamp.
void CZVFGadgetSliderbar::moveTo(int64_t value) {
  m_value = static_cast<uint32_t>(value < 0 ? 0 : (value > 100 ? 100 : value));
  InvalidateGadget();
}

void CZVFGadgetSliderbar::setValue(uint32_t value) {
  moveTo(value);
  m_valueAtPen = m_value;
}

void CZVFGadgetSliderbar::report() {
  ZVFControlEvent event{};
  event.gadgetId = m_id;
  event.kind = kZVFControlSlider;
  event.sliderValue = static_cast<uint8_t>(m_value);
  if (m_pHandler) SendControlEvent(m_pHandler, &event);
}

int32_t CZVFGadgetSliderbar::handleKey(uint16_t key, uint8_t navigation) {
  if (!navigation || (key != kLeftKey && key != kRightKey)) return kZVFNotHandled;
  const int64_t step = key == kLeftKey ? -int64_t{m_step} : int64_t{m_step};
  // Negative results stop at 0 before the unsigned cast, which would turn 10 - 25 into a huge
  // number that clamps to 100. The upper end is left to moveTo().
  setValue(static_cast<uint32_t>(std::max<int64_t>(0, int64_t{m_value} + step)));
  report();
  return kZVFHandled;
}

int32_t CZVFGadgetSliderbar::handlePen(int32_t phase, int16_t x, int16_t y) {
  // Tested before the position, so a cancel works wherever the pen is.
  if (phase == kPenCancel) {
    moveTo(m_valueAtPen);
    report();
    return kZVFHandled;
  }
  if (phase != kZVFPenDown && phase != kZVFPenUp && phase != kZVFPenMove) return kZVFNotHandled;
  if (!m_rect.holdsPen(x, y)) return kZVFNotHandled;
  const int tw = trackWidth();
  // With the track starting at 12 and 200 wide, a pen at 62 gives 50 * 100 / 200 = 25; a pen at 2,
  // over the thumb's overhang, gives -5, which moveTo() raises to 0.
  const int tx = m_rect.x + (m_rect.width - tw) / 2;
  // Without a track every point of the gadget is its middle.
  const int64_t value = tw > 0 ? int64_t{x - tx} * 100 / tw : 50;
  // The pen's own moves leave the value it went down at, so that a cancel
  // can return there; the value at pen follows once the pen is lifted.
  if (phase == kZVFPenDown) m_valueAtPen = m_value;
  moveTo(value);
  if (phase == kZVFPenUp) m_valueAtPen = m_value;
  report();
  return kZVFHandled;
}
