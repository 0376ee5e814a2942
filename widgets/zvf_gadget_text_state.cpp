/*
 * Moves an owned text to or from a stream, in the direction given by the stream's mode. A read
 * builds a separate buffer and hands it over only at the end, so a failure leaves the caller's old
 * text in place.
 */
#include "widgets/zvf_gadget_text_state.h"

#include <new>

#include "framework/zvf_forward.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"

bool ZVFStreamReads(const ZVFStream* stream) {
  return stream->mode == ZVFStream::kRecordRead || stream->mode == ZVFStream::kMemoryRead;
}

int ZVFTransferGadgetText(ZVFStream* stream, std::unique_ptr<char16_t[]>* text,
                          uint16_t minVersion, uint16_t capacity, bool keepOnEmpty) {
  if (!ZVFStreamReads(stream)) {
    uint16_t n = *text ? static_cast<uint16_t>(ZVFWStrLen(text->get()) + 1) : 0;
    int r = ZVFStream::transferU16(stream, &n, 1, minVersion);
    if (r < 0 || n == 0) return r < 0 ? r : 0;
    return ZVFStream::transferWideText(stream, n, text->get(), minVersion);
  }
  uint16_t n = 0;
  int r = ZVFStream::transferU16(stream, &n, 1, minVersion);
  if (r < 0) return r;
  if (n == 0) {
    if (!keepOnEmpty) text->reset();
    return 0;
  }
  // The position is compared first because the unsigned subtraction would wrap. Each character
  // takes two bytes, so n = 5 needs 10 left.
  if (stream->position > stream->size || stream->size - stream->position < uint32_t{n} * 2) {
    return ZVFStream::kPastEnd;
  }
  std::unique_ptr<char16_t[]> stored(new (std::nothrow) char16_t[size_t{n} + 1]);
  if (!stored) return kZVNoMemory;
  r = ZVFStream::transferWideText(stream, n, stored.get(), minVersion);
  if (r < 0) return r;
  // The stored characters need not hold their terminator where the length
  // says: the copy ends at the length (and at the capacity) in any case.
  stored[n] = 0;
  // n counts the terminator: "HELLO" has n = 6, and capacity 3 cuts it to "HEL".
  if (capacity != 0 && n > capacity) stored[capacity] = 0;
  *text = std::move(stored);
  return 0;
}
