/*
 * Plays a queue of commands that set, move, fade and time a text inside a clipped box. tick()
 * leads to update(), which adds the frame's time to m_elapsed, lets runHead() work out the first
 * command's state at that time and drops the command once its duration has passed. m_posX, m_posY
 * and m_value hold the state from which the running command starts; m_textX, m_textY and
 * m_textAlpha hold what is shown meanwhile. After a reset the alpha is 0, so a text stays
 * invisible until a fade raises it.
 */
#include "widgets/zvf_gadget_marquee.h"

#include <algorithm>
#include <climits>

#include "framework/zvf_application.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_metrics.h"
#include "framework/zvf_stream.h"

namespace {

// Longest text the marquee keeps (the stream's u16 length, terminator
// included).
constexpr uint32_t kMaxStoredChars = 0xFFFF;

// Null stays null, and an empty text becomes a lone terminator. At most 65534 characters are
// copied, so that the length with the terminator still fits in 16 bits.
std::unique_ptr<char16_t[]> copyBounded(const char16_t* text) {
  if (!text) return nullptr;
  uint32_t n = 0;
  while (n < kMaxStoredChars - 1 && text[n]) ++n;
  auto copy = std::make_unique<char16_t[]>(n + 1);
  std::copy(text, text + n, copy.get());
  copy[n] = 0;
  return copy;
}

// Uses the same bound as copyBounded(), so the length written matches the copy; 0 means no text
// and 1 an empty one.
uint16_t textLength(const char16_t* text) {
  if (!text) return 0;
  uint32_t n = 0;
  while (n < kMaxStoredChars - 1 && text[n]) ++n;
  return static_cast<uint16_t>(n + 1);
}

bool isReading(const ZVFStream* s) { return s->mode == ZVFStream::kRecordRead || s->mode == ZVFStream::kMemoryRead; }

// A text field: u16 length with the terminator (0: none), then the
// characters. A read checks the length against what is left before it
// allocates, and terminates what it read.
int transferText(ZVFStream* s, std::unique_ptr<char16_t[]>* text) {
  uint16_t length = isReading(s) ? 0 : textLength(text->get());
  int status = ZVFStream::transferU16(s, &length, 1, 1);
  if (status < 0) return status;
  if (length == 0) {
    if (isReading(s)) text->reset();
    return 0;
  }
  if (isReading(s)) {
    // The first test keeps the subtraction from passing below zero. A character takes two bytes: 9
    // bytes left hold 4, so a length of 5 is refused.
    if (s->position > s->size || (s->size - s->position) / 2 < length) return ZVFStream::kPastEnd;
    auto read = std::make_unique<char16_t[]>(length);
    status = ZVFStream::transferWideText(s, length, read.get(), 1);
    if (status < 0) return status;
    read[length - 1] = 0;
    *text = std::move(read);
    return 0;
  }
  // Writing or measuring: the characters, the terminator included.
  std::unique_ptr<char16_t[]> copy = copyBounded(text->get());
  return ZVFStream::transferWideText(s, length, copy.get(), 1);
}

}  // namespace

CZVFGadgetMarquee::CZVFGadgetMarquee() : CZVFGadgetMarquee(nullptr) {}

CZVFGadgetMarquee::CZVFGadgetMarquee(CZVFObject* owner) : CZVFGadget(owner) { setName("gdtMrq"); }

CZVFGadgetMarquee::~CZVFGadgetMarquee() { clearCommands(); }

int32_t CZVFGadgetMarquee::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0) return status;
  // Empties the queue and the text but leaves font and size alone, so with a null record the
  // earlier ones stay.
  reset();
  if (record) {
    copyPlacement(*record);
    m_width = record->marquee.width;
    m_height = record->marquee.height;
    m_font = record->marquee.font;
  }
  remeasure();
  layout();
  return 0;
}

void CZVFGadgetMarquee::layout() {
  CZVFGadget::layout();
  InvalidateGadget();
  placeAtAnchors(m_width, m_height);
  InvalidateGadget();
}

int32_t CZVFGadgetMarquee::frameTicks() {
  // The frame metrics' time between frames (the step clamps it); the frame
  // period (5 ticks) without an application or metrics.
  const CZVFMetrics* metrics = m_pApp ? m_pApp->metrics() : nullptr;
  return metrics ? static_cast<int32_t>(metrics->frameTime()) : 5;
}

int CZVFGadgetMarquee::measureText(const char16_t* text, uint16_t font) {
  // The whole text: the font manager counts at most maxChars characters.
  return m_pFontManager ? m_pFontManager->getTextWidth(text, font, INT_MAX) : 0;
}

int CZVFGadgetMarquee::fontHeight(uint16_t font) {
  return m_pFontManager ? m_pFontManager->getImageHeight(font) : 0;
}

int CZVFGadgetMarquee::layoutValue(int index) {
  return ZVFCurrentLayout && index >= 0 && index < 140 ? ZVFCurrentLayout[index] : 0;
}

void CZVFGadgetMarquee::drawLine(const char16_t* text, int x, int y, int width, int align, uint16_t font,
                                 int alpha) {
  if (m_pFontManager) m_pFontManager->drawTextLine(text, x, y, width, align, font, alpha);
}

void CZVFGadgetMarquee::beginClip(const ZVFRect& r) {
  if (!m_pGraphics) return;
  // Flushed before the clip changes, so that drawing still queued is not cut by the new rectangle.
  // endClip() flushes so that the marquee's own text is drawn while the clip still holds.
  m_pGraphics->flush();
  m_pGraphics->setClipRect(r);
}

void CZVFGadgetMarquee::endClip() {
  if (!m_pGraphics) return;
  m_pGraphics->flush();
  m_pGraphics->resetClip();
}

void CZVFGadgetMarquee::keepDrawing() {
  if (m_pApp) m_pApp->setIdleFrames(0);
}

void CZVFGadgetMarquee::setSize(int16_t width, int16_t height) {
  m_width = width;
  m_height = height;
  // Only the size of m_rect changes; its corner stays until layout() places the marquee by its
  // anchors again.
  m_rect.width = width;
  m_rect.height = height;
  remeasure();
}

void CZVFGadgetMarquee::setFont(uint16_t font) {
  m_font = font;
  remeasure();
}

void CZVFGadgetMarquee::setText(const char16_t* text) {
  // Copied before the old text goes, so a caller may pass the marquee's own text.
  std::unique_ptr<char16_t[]> copy = copyBounded(text);
  m_pText = std::move(copy);
  remeasure();
}

void CZVFGadgetMarquee::remeasure() {
  if (m_pText && m_font != 0xFFFF) {
    m_textWidth = static_cast<uint16_t>(std::max(0, measureText(m_pText.get(), m_font)));
    m_textHeight = static_cast<uint16_t>(std::max(0, fontHeight(m_font)));
  } else {
    m_textWidth = 0;
    m_textHeight = 0;
  }
  // Positions run from 0 to 2048 over the box plus one text width on both sides. With width 240
  // and text width 60 the range is -60 to 300: 1024 gives 180 - 30 - 60 = 90, which is centred, 0
  // gives -90, out of view on the left, and 2048 gives 270, out of view on the right.
  m_minX = static_cast<int16_t>(-m_textWidth);
  m_maxX = static_cast<int16_t>(m_width + m_textWidth);
  m_minY = static_cast<int16_t>(-m_textHeight);
  m_maxY = static_cast<int16_t>(m_height + m_textHeight);
  m_textX = static_cast<int16_t>(int64_t{m_maxX - m_minX} * m_posX / 2048 - m_textWidth / 2 + m_minX);
  m_textY = static_cast<int16_t>(int64_t{m_maxY - m_minY} * m_posY / 2048 - m_textHeight / 2 + m_minY);
  // A new measurement restarts the running command and goes back to the last settled alpha.
  m_elapsed = 0;
  m_textAlpha = m_value;
  InvalidateGadget();
}

void CZVFGadgetMarquee::addCommand(uint32_t command, uint32_t a, uint32_t b) {
  ZVFMarqueeCommand c;
  c.command = command;
  switch (command) {
    case ZVFMarqueeCommand::kWait: c.duration = a; break;
    case ZVFMarqueeCommand::kFade:
      c.duration = a;
      c.value = static_cast<uint8_t>(std::min<uint32_t>(b, 255));
      break;
    // A move covers 1024, half the range, so from the middle one move takes the text out of view
    // and the opposite one brings it back.
    case ZVFMarqueeCommand::kMoveLeft: c.duration = a; c.dx = -1024; break;
    case ZVFMarqueeCommand::kMoveUp: c.duration = a; c.dy = -1024; break;
    case ZVFMarqueeCommand::kMoveRight: c.duration = a; c.dx = 1024; break;
    case ZVFMarqueeCommand::kMoveDown: c.duration = a; c.dy = 1024; break;
    case ZVFMarqueeCommand::kSetFont: c.font = static_cast<uint16_t>(a); break;
    case ZVFMarqueeCommand::kReset: break;
    default: return;  // set text goes through addTextCommand; others do not exist
  }
  m_commands.push_back(std::move(c));
}

void CZVFGadgetMarquee::addTextCommand(std::unique_ptr<char16_t[]> text) {
  ZVFMarqueeCommand c;
  c.command = ZVFMarqueeCommand::kSetText;
  c.text = std::move(text);
  m_commands.push_back(std::move(c));
}

void CZVFGadgetMarquee::clearCommands() { m_commands.clear(); }

void CZVFGadgetMarquee::resetDisplay() {
  m_posX = 1024;
  m_posY = 1024;
  m_value = 0;
  m_textWidth = 0;
  m_textHeight = 0;
  m_elapsed = 0;
  m_textX = 0;
  m_textY = 0;
  m_textAlpha = 0;
  m_pText.reset();
  InvalidateGadget();
}

void CZVFGadgetMarquee::reset() {
  clearCommands();
  resetDisplay();
}

void CZVFGadgetMarquee::tick() { update(); }

void CZVFGadgetMarquee::runHead() {
  ZVFMarqueeCommand& c = m_commands.front();
  // Limited to the duration, so a late frame ends exactly on the target.
  const int64_t t = std::min(c.duration, m_elapsed);
  switch (c.command) {
    case ZVFMarqueeCommand::kFade: {
      const int target = c.value;
      // Blends from the settled m_value: from 0 to 200 over 100 ticks, 25 ticks in gives 50.
      // m_value changes only at the end, so the steps share one base and rounding does not add up.
      m_textAlpha = c.duration == 0
                        ? static_cast<uint8_t>(target)
                        : static_cast<uint8_t>(m_value + (target - m_value) * t / static_cast<int64_t>(c.duration));
      InvalidateGadget();
      if (m_elapsed >= c.duration) m_value = m_textAlpha;
      break;
    }
    case ZVFMarqueeCommand::kMoveLeft:
    case ZVFMarqueeCommand::kMoveUp:
    case ZVFMarqueeCommand::kMoveRight:
    case ZVFMarqueeCommand::kMoveDown: {
      const int64_t d = c.duration;
      // With m_posX 1024, dx -1024 and a duration of 40, 10 ticks give 768. For a box of 240 and a
      // text of 60 that is x = -60 + 135 = 75, so m_textX becomes 45.
      const int64_t px = m_posX + (d == 0 ? c.dx : c.dx * t / d);
      const int64_t py = m_posY + (d == 0 ? c.dy : c.dy * t / d);
      const int64_t x = m_minX + px * (m_maxX - m_minX) / 2048;
      const int64_t y = m_minY + py * (m_maxY - m_minY) / 2048;
      InvalidateGadget();
      m_textX = static_cast<int16_t>(x - m_textWidth / 2);
      m_textY = static_cast<int16_t>(y - m_textHeight / 2);
      InvalidateGadget();
      if (m_elapsed >= c.duration) {
        m_posX = static_cast<int16_t>(m_posX + c.dx);
        m_posY = static_cast<int16_t>(m_posY + c.dy);
      }
      break;
    }
    case ZVFMarqueeCommand::kSetFont:
      m_font = c.font;
      remeasure();
      break;
    case ZVFMarqueeCommand::kSetText: {
      std::unique_ptr<char16_t[]> copy = copyBounded(c.text.get());
      m_pText = std::move(copy);
      remeasure();
      break;
    }
    case ZVFMarqueeCommand::kReset:
      // Must be resetDisplay() and not reset(): update() still reads and removes the head of the
      // queue after this call, so the queue may not be cleared here.
      resetDisplay();
      break;
    default:
      break;
  }
}

void CZVFGadgetMarquee::update() {
  if (m_commands.empty()) return;
  keepDrawing();
  // A step counts as 1 to 50 ticks, so time moves on even when the frame time is 0, and a long
  // pause carries a command at most 50 ticks ahead.
  m_elapsed += static_cast<uint32_t>(std::clamp<int32_t>(frameTicks(), 1, 50));
  // Commands of duration 0 behind a finished one run in the same tick, so a change of font and
  // text shows at once; a timed one waits for the next tick. Time left over is dropped: 23 ticks
  // in a fade of 20 do not put 3 towards the next command.
  for (;;) {
    runHead();
    if (m_elapsed < m_commands.front().duration) break;
    m_elapsed = 0;
    m_commands.pop_front();
    if (m_commands.empty() || m_commands.front().duration != 0) break;
  }
}

void CZVFGadgetMarquee::draw(const ZVFRect& r, int drawAlpha) {
  beginClip(r);
  const char16_t* text = m_pText.get();
  if (text && m_font != 0xFFFF) {
    const int alpha = ZVFFadeAlpha(m_textAlpha, drawAlpha);
    // The first colon splits the text into two centred lines at fixed heights, which follow fades
    // but not moves. "Level 3: Go" gives "Level 3" and " Go", with the blank kept.
    const char16_t* colon = text;
    while (*colon && *colon != u':') ++colon;
    if (*colon == u':') {
      // Two lines, each copied into a bounded, terminated line.
      char16_t first[kLineChars + 1];
      char16_t second[kLineChars + 1];
      int n = 0;
      for (const char16_t* p = text; p < colon && n < kLineChars; ++p) first[n++] = *p;
      first[n] = 0;
      n = 0;
      for (const char16_t* p = colon + 1; *p && n < kLineChars; ++p) second[n++] = *p;
      second[n] = 0;
      drawLine(first, r.x, r.y + layoutValue(kLayoutFirstLineY), r.width, 1, m_font, alpha);
      drawLine(second, r.x, r.y + layoutValue(kLayoutSecondLineY), r.width, 1, m_font, alpha);
    } else {
      drawLine(text, r.x + m_textX, r.y + m_textY, m_textWidth, 0, m_font, alpha);
    }
  }
  endClip();
}

int32_t CZVFGadgetMarquee::serialize(ZVFStream* stream) {
  const bool reading = isReading(stream);
  // A read goes into locals and reaches the members only after the last command has come in, so a
  // failure part way leaves the marquee as it was.
  uint16_t posX = static_cast<uint16_t>(m_posX);
  uint16_t posY = static_cast<uint16_t>(m_posY);
  uint8_t value = m_value;
  uint16_t font = m_font;
  std::unique_ptr<char16_t[]> text = reading ? nullptr : copyBounded(m_pText.get());
  int status;
  if ((status = ZVFStream::transferU16(stream, &posX, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &posY, 1, 1)) < 0 ||
      (status = ZVFStream::transferU8(stream, &value, 1, 1)) < 0 ||
      (status = ZVFStream::transferU16(stream, &font, 1, 1)) < 0 || (status = transferText(stream, &text)) < 0) {
    return status;
  }
  uint16_t count = static_cast<uint16_t>(std::min<size_t>(m_commands.size(), 0xFFFF));
  if ((status = ZVFStream::transferU16(stream, &count, 1, 1)) < 0) return status;
  // The smallest command takes 17 bytes.
  if (reading && (stream->position > stream->size || (stream->size - stream->position) / 17 < count)) {
    // Two u32, one u8, three u16 and the u16 text length make the 17: 8 + 1 + 6 + 2. Checked
    // before the loop, so a count the stream cannot hold builds no commands.
    return ZVFStream::kPastEnd;
  }
  std::deque<ZVFMarqueeCommand> read;
  for (uint16_t i = 0; i < count; ++i) {
    ZVFMarqueeCommand copy;
    ZVFMarqueeCommand& c = reading ? copy : m_commands[i];
    uint32_t command = c.command;
    uint32_t duration = c.duration;
    uint8_t cvalue = c.value;
    uint16_t dx = static_cast<uint16_t>(c.dx);
    uint16_t dy = static_cast<uint16_t>(c.dy);
    uint16_t cfont = c.font;
    std::unique_ptr<char16_t[]> ctext = reading ? nullptr : copyBounded(c.text.get());
    if ((status = ZVFStream::transferU32(stream, &command, 1, 1)) < 0 ||
        (status = ZVFStream::transferU32(stream, &duration, 1, 1)) < 0 ||
        (status = ZVFStream::transferU8(stream, &cvalue, 1, 1)) < 0 ||
        (status = ZVFStream::transferU16(stream, &dx, 1, 1)) < 0 ||
        (status = ZVFStream::transferU16(stream, &dy, 1, 1)) < 0 ||
        (status = ZVFStream::transferU16(stream, &cfont, 1, 1)) < 0 ||
        (status = transferText(stream, &ctext)) < 0) {
      return status;
    }
    if (reading) {
      if (command > ZVFMarqueeCommand::kReset) return kZVFailed;
      copy.command = command;
      copy.duration = duration;
      copy.value = cvalue;
      copy.dx = static_cast<int16_t>(dx);
      copy.dy = static_cast<int16_t>(dy);
      copy.font = cfont;
      copy.text = std::move(ctext);
      read.push_back(std::move(copy));
    }
  }
  if (reading) {
    m_posX = static_cast<int16_t>(posX);
    m_posY = static_cast<int16_t>(posY);
    m_value = value;
    m_font = font;
    m_pText = std::move(text);
    m_commands = std::move(read);
    // The elapsed time is not stored: the first command starts again from its beginning, with the
    // position and alpha just read.
    remeasure();
  }
  return 0;
}
