/*
 * Moves a tick count towards a target and shows it in whole seconds, in place of a token inside a
 * template. setValue loads both times, tick advances the current one by the frame time, and
 * rebuildText copies the template into the base class text and replaces the token there, so the
 * template keeps its token for the next rebuild. Once the times meet, a later tick sends one
 * control event and stops.
 */
#include "widgets/zvf_gadget_timer.h"

#include <cstring>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_metrics.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget_handler.h"
#include "widgets/zvf_gadget_text_state.h"

namespace {

constexpr const char* kSource = "zvf_gadget_timer";
constexpr int kMetricsLine = 73;
constexpr uint16_t kNodeVersion = 1;
constexpr uint8_t kCountUp = 1;
constexpr char16_t kDefaultToken[] = u"#TIMER#";

// A null result means either no text or no memory; rebuildText does nothing while the template or
// token is null.
std::unique_ptr<char16_t[]> copyOf(const char16_t* text) {
  if (!text) return nullptr;
  const size_t n = ZVFWStrLen(text);
  std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[n + 1]);
  if (copy) {
    std::memcpy(copy.get(), text, n * sizeof(char16_t));
    copy[n] = 0;
  }
  return copy;
}

}  // namespace

CZVFGadgetTimer::CZVFGadgetTimer()
    : m_templateBuffer(copyOf(kDefaultToken)), m_tokenBuffer(copyOf(kDefaultToken)) {
  setName("gdtTmr");
}

CZVFObject* CZVFGadgetTimer::create() { return new (std::nothrow) CZVFGadgetTimer(); }

int32_t CZVFGadgetTimer::serializeNode(ZVSaveSection* section) {
  ZVSerializeU8(section, "m_flags", &m_flags, 0, kNodeVersion);
  ZVSerializeU32(section, "m_currentTime", &m_currentTime, 0, kNodeVersion);
  ZVSerializeU32(section, "m_targetTime", &m_targetTime, 0, kNodeVersion);
  ZVSerializeU8(section, "m_running", &m_running, 0, kNodeVersion);
  ZVSerializeStringPtr(section, "m_templateBuffer", &m_templateBuffer, kDefaultToken, kNodeVersion);
  ZVSerializeStringPtr(section, "m_tokenBuffer", &m_tokenBuffer, kDefaultToken, kNodeVersion);
  ZVSerializeStringPtr(section, "m_pText", &m_pText, nullptr, kNodeVersion);
  return CZVFGadget::serializeNode(section);
}

int32_t CZVFGadgetTimer::transfer(ZVFStream* stream) {
  int r = ZVFStream::transferU32(stream, &m_currentTime, 1, 1);
  if (r < 0) return r;
  r = ZVFStream::transferU32(stream, &m_targetTime, 1, 1);
  if (r < 0) return r;
  r = ZVFStream::transferU8(stream, &m_running, 1, 1);
  if (r < 0) return r;
  const bool reading = ZVFStreamReads(stream);
  // While no text is shown yet both lengths are written as 0.
  std::unique_ptr<char16_t[]> none;
  const bool shown = m_pText != nullptr;
  // keepOnEmpty is set, so reading a length of 0 leaves the present template and token in place.
  r = ZVFTransferGadgetText(stream, reading || shown ? &m_templateBuffer : &none, 1, 0, true);
  if (r < 0) return r;
  r = ZVFTransferGadgetText(stream, reading || shown ? &m_tokenBuffer : &none, 1, 0, true);
  if (r < 0) return r;
  if (reading) {
    // Any stored value other than 0 counts as running.
    m_running = m_running ? 1 : 0;
    // A stopped timer shows the time it was restored with, not its start.
    rebuildText();
    layout();
  }
  return 0;
}

int32_t CZVFGadgetTimer::serializeLegacy(ZVFStream* stream) { return transfer(stream); }

int32_t CZVFGadgetTimer::serialize(ZVFStream* stream) {
  const int32_t r = transfer(stream);
  if (r < 0) return r;
  return CZVFGadget::serialize(stream);
}

int32_t CZVFGadgetTimer::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0) return status;
  if (!m_pApp) return kZVMissing;
  m_pMetrics = m_pApp->metrics();
  if (!m_pMetrics) {
    m_pApp->reportError(kSource, kMetricsLine, kZVMissing);
    return kZVMissing;
  }
  if (!record) return 0;
  const ZVFTimerFields& f = record->timer;
  copyLabelFields(*record, f.width, f.height, f.font);
  // With the flag clear, setValue below starts a countdown from the record's time.
  m_flags = 0;
  if (f.templateText) m_templateBuffer = copyOf(f.templateText);
  if (f.token) m_tokenBuffer = copyOf(f.token);
  // Seconds to ticks, held to what 32 bits keep.
  const uint64_t ticks = uint64_t{f.startSeconds} * 100;
  // 42949672 seconds still fit as 4294967200 ticks; one second more is held at 4294967295.
  setValue(ticks > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(ticks));
  rebuildText();
  // setValue's own layout ran before the text was rebuilt, so the size is worked out again.
  layout();
  return 0;
}

void CZVFGadgetTimer::setValue(uint32_t ticks) {
  if (m_flags & kCountUp) {
    m_currentTime = 0;
    m_targetTime = ticks;
  } else {
    m_targetTime = 0;
    m_currentTime = ticks;
  }
  // A value of 0 makes both times equal, so the timer does not start and sends no event.
  m_running = m_currentTime != m_targetTime ? 1 : 0;
  layout();
}

void CZVFGadgetTimer::rebuildText() {
  if (!m_templateBuffer || !m_tokenBuffer) return;
  InvalidateGadget();
  char16_t number[24];
  // The division drops part seconds: 299 ticks show 2, and 99 already show 0 while time remains.
  ZVFIntToWStr(number, m_currentTime / 100);
  // The base versions are named explicitly because this class's own overrides change the template,
  // not the shown text.
  CZVFGadget::setText(m_templateBuffer.get());
  CZVFGadget::replaceTextToken(m_tokenBuffer.get(), number);
}

void CZVFGadgetTimer::tick() {
  if (!m_running) return;
  // Tested before the step, so the final number is set one tick before the event goes out. While
  // the form is inactive m_running stays set and each tick tries again.
  if (m_currentTime == m_targetTime) {
    // The event waits while the form is paused or shows a menu.
    if (m_pHandler && IsOwningFormActive(m_pHandler)) {
      ZVFControlEvent event{};
      event.gadgetId = m_id;
      event.kind = kZVFControlTimer;
      // Cleared before sending, so a receiver that restarts the timer through setValue is not
      // stopped again afterwards.
      m_running = 0;
      SendControlEvent(m_pHandler, &event);
    }
    return;
  }
  const uint32_t d = m_pMetrics ? m_pMetrics->frameTime() : 0;
  if (m_flags & kCountUp) {
    // Comparing the remaining time with d avoids overflow and overshoot: the count lands exactly
    // on the target, which the equality test above relies on.
    m_currentTime = m_targetTime - m_currentTime > d ? m_currentTime + d : m_targetTime;
  } else {
    // With 5 ticks left and d = 8 the result is the target, not a wrapped negative number.
    m_currentTime = m_currentTime - m_targetTime > d ? m_currentTime - d : m_targetTime;
  }
  if (m_templateBuffer && m_tokenBuffer) {
    rebuildText();
    // The label's size may change with the number.
    if (m_pHandler) m_pHandler->layout(); else layout();
  }
}

void CZVFGadgetTimer::setText(const char16_t* text) {
  InvalidateGadget();
  // Only the template changes; the shown text follows at the next rebuildText. A null text removes
  // the template, and the timer then counts on without updating its text.
  m_templateBuffer = copyOf(text);
}

void CZVFGadgetTimer::setToken(const char16_t* token) { m_tokenBuffer = copyOf(token); }

// Replaces inside the template, so the change lasts through later rebuilds. It is built in a new
// buffer with room for one replacement, and the old template stays if memory runs out.
void CZVFGadgetTimer::replaceTextToken(const char16_t* token, const char16_t* replacement) {
  InvalidateGadget();
  if (!m_templateBuffer || !token || !replacement) return;
  const size_t capacity =
      size_t{ZVFWStrLen(m_templateBuffer.get())} + ZVFWStrLen(replacement) + 1;
  std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[capacity]);
  if (!buffer) return;
  ZVFWStrCopy(buffer.get(), m_templateBuffer.get());
  ZVFWStrReplace(buffer.get(), capacity, token, replacement);
  m_templateBuffer = std::move(buffer);
}
