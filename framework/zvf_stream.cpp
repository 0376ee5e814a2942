/*
 * Moves fields between memory and a versioned big-endian stream, or only counts their bytes. Each
 * field operation hands the shared walk, transfer, a small function that moves one element;
 * transfer checks version, mode and space and advances the position. Record modes go through the
 * database's accessors, memory modes assemble the bytes here. Since the position carries over from
 * call to call, reader and writer must name the same fields in the same order.
 */
#include "framework/zvf_stream.h"

#include "framework/zvf_database.h"

namespace {

// The common walk of every field operation: move(i, offset) moves element i,
// of width W, at that offset in the stream's mode.
template <uint32_t W, typename Move>
int transfer(ZVFStream* s, uint32_t count, uint16_t minVersion, Move move) {
  // Tested before the mode, so measuring leaves out the same fields as writing does at that
  // version. On reading, the caller's values stay untouched.
  if (minVersion > s->version) return ZVFStream::kVersionMismatch;
  if (count == 0) return 0;
  if (s->mode > ZVFStream::kMemoryWrite) return -1;
  if (s->mode == ZVFStream::kMeasure) {
    // Three 32-bit values add 12 bytes; neither buffer nor size is consulted.
    s->position += W * count;
    return 0;
  }
  if ((s->mode == ZVFStream::kRecordRead || s->mode == ZVFStream::kRecordWrite) && !s->database) {
    return ZVFStream::kNoDatabase;
  }
  int result = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Checked for each element, with a 64-bit sum so that a position near the 32-bit limit cannot
    // wrap past the test. With size 10 and position 4, the first 4-byte value moves, then 8 + 4
    // exceeds 10 and the walk stops at position 8.
    if (!s->buffer || static_cast<uint64_t>(s->position) + W > s->size) return ZVFStream::kPastEnd;
    result = move(i, s->position);
    s->position += W;
  }
  return s->mode == ZVFStream::kRecordWrite ? result : 0;
}

}  // namespace

int ZVFStream::transferU8(ZVFStream* s, uint8_t* values, uint16_t count, uint16_t minVersion) {
  return transfer<1>(s, count, minVersion, [&](uint32_t i, uint32_t at) {
    // The default case here and in the operations below is kMemoryWrite alone: transfer has
    // already dealt with measuring and refused unknown modes.
    switch (s->mode) {
      case kRecordRead: values[i] = s->database->readU8(s->buffer, at); return 0;
      case kRecordWrite: return s->database->writeU8(s->buffer, at, values[i]);
      case kMemoryRead: values[i] = s->buffer[at]; return 0;
      default: s->buffer[at] = values[i]; return 0;
    }
  });
}

int ZVFStream::transferU16(ZVFStream* s, uint16_t* values, uint16_t count, uint16_t minVersion) {
  return transfer<2>(s, count, minVersion, [&](uint32_t i, uint32_t at) {
    uint8_t* p = s->buffer + at;
    switch (s->mode) {
      case kRecordRead: values[i] = s->database->readU16(s->buffer, at); return 0;
      case kRecordWrite: return s->database->writeU16(s->buffer, at, values[i]);
      // High byte first, whatever the machine's own order: 0x12, 0x34 reads as 0x1234.
      case kMemoryRead: values[i] = static_cast<uint16_t>((p[0] << 8) | p[1]); return 0;
      default:
        p[0] = static_cast<uint8_t>(values[i] >> 8);
        p[1] = static_cast<uint8_t>(values[i]);
        return 0;
    }
  });
}

int ZVFStream::transferU32(ZVFStream* s, uint32_t* values, uint16_t count, uint16_t minVersion) {
  return transfer<4>(s, count, minVersion, [&](uint32_t i, uint32_t at) {
    uint8_t* p = s->buffer + at;
    switch (s->mode) {
      case kRecordRead: values[i] = s->database->readU32(s->buffer, at); return 0;
      case kRecordWrite: return s->database->writeU32(s->buffer, at, values[i]);
      case kMemoryRead:
        // Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more
        // shifted by 24 would not fit a signed int.
        values[i] = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                    (static_cast<uint32_t>(p[2]) << 8) | p[3];
        return 0;
      default:
        p[0] = static_cast<uint8_t>(values[i] >> 24);
        p[1] = static_cast<uint8_t>(values[i] >> 16);
        p[2] = static_cast<uint8_t>(values[i] >> 8);
        p[3] = static_cast<uint8_t>(values[i]);
        return 0;
    }
  });
}

// Uses the same byte layout as transferU16; char16_t is a distinct type, so its pointer would not
// convert to uint16_t*.
int ZVFStream::transferWideText(ZVFStream* s, uint16_t count, char16_t* text, uint16_t minVersion) {
  return transfer<2>(s, count, minVersion, [&](uint32_t i, uint32_t at) {
    uint8_t* p = s->buffer + at;
    switch (s->mode) {
      case kRecordRead: text[i] = s->database->readU16(s->buffer, at); return 0;
      case kRecordWrite: return s->database->writeU16(s->buffer, at, text[i]);
      case kMemoryRead: text[i] = static_cast<char16_t>((p[0] << 8) | p[1]); return 0;
      default:
        p[0] = static_cast<uint8_t>(text[i] >> 8);
        p[1] = static_cast<uint8_t>(text[i]);
        return 0;
    }
  });
}

// The count is 32 bits wide here, so one block may exceed the 65535 elements that limit the other
// operations.
int ZVFStream::transferBytes(ZVFStream* s, uint32_t count, uint8_t* bytes, uint16_t minVersion) {
  return transfer<1>(s, count, minVersion, [&](uint32_t i, uint32_t at) {
    switch (s->mode) {
      case kRecordRead: bytes[i] = s->database->readU8(s->buffer, at); return 0;
      case kRecordWrite: return s->database->writeU8(s->buffer, at, bytes[i]);
      case kMemoryRead: bytes[i] = s->buffer[at]; return 0;
      default: s->buffer[at] = bytes[i]; return 0;
    }
  });
}

int ZVFStream::verifyChecksum(ZVFStream* s, uint32_t computed) {
  // Refused because transferU32 would otherwise write the local zero over the stored checksum.
  if (s->mode == kRecordWrite || s->mode == kMemoryWrite) return -1;
  uint32_t stored = 0;
  const int result = transferU32(s, &stored, 1, 0);
  // When measuring, stored was never filled, so there is nothing to compare.
  if (result != 0 || s->mode == kMeasure) return result;
  // Either way the position is now past the four checksum bytes, at the data that follow.
  return stored == computed ? 0 : kChecksumMismatch;
}
