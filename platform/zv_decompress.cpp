/*
 * Expands a packed stream whose commands, parameters and literal bytes lie in three consecutive
 * sections after a header. Each section has its own read position. A command byte selects a
 * literal, a run, or a copy of earlier output, and draws what it needs from the sections. Decoding
 * ends when the output is full or the commands run out; a read past a section's end or a copy from
 * before the output fails.
 */
#include "platform/zv_decompress.h"

#include <algorithm>

namespace {

uint32_t readU32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// One stream of bytes read in order; reading past its end fails.
struct Reader {
  const uint8_t* data;
  size_t length;
  size_t pos = 0;
  bool take(uint8_t* out) {
    if (pos >= length) return false;
    *out = data[pos++];
    return true;
  }
  bool take16(uint32_t* out) {
    uint8_t hi = 0, lo = 0;
    if (!take(&hi) || !take(&lo)) return false;
    *out = (static_cast<uint32_t>(hi) << 8) | lo;
    return true;
  }
};

// The output with its capacity; bytes past the capacity are counted but dropped.
struct Output {
  uint8_t* data;
  size_t capacity;
  size_t pos = 0;
  void put(uint8_t b) {
    if (pos < capacity) data[pos] = b;
    ++pos;
  }
  bool full() const { return pos >= capacity; }
  // Copies count bytes from absolute offset `from`, byte by byte so that a
  // copy may overlap what it writes; only bytes already written may be read.
  bool copyFrom(size_t from, size_t count) {
    if (count == 0) return true;
    if (from >= pos) return false;
    // The source stays below pos because pos grows with every byte. With one byte written, from 0
    // and count 3 repeat that byte three times.
    for (size_t i = 0; i < count && !full(); ++i) put(data[from + i]);
    return true;
  }
};

}  // namespace

long long ZVPackedOutputSize(const uint8_t* stream, size_t length) {
  if (!stream || length < kPackedHeaderSize) return -1;
  return readU32(stream + 8);
}

long long ZVDecompress(const uint8_t* stream, size_t length, uint8_t* output, size_t capacity,
                       size_t* produced) {
  // Cleared first, so a failing call reports 0 bytes.
  if (produced) *produced = 0;
  if (!stream || length < kPackedHeaderSize || (!output && capacity)) return -1;
  const size_t header = stream[1];
  const uint64_t outputSize = readU32(stream + 8);
  const uint64_t commandLength = readU32(stream + 12);
  const uint64_t parameterLength = readU32(stream + 16);
  const uint64_t literalLength = readU32(stream + 20);
  // The lengths are 64 bits wide here, so their sum cannot wrap around and pass the test.
  if (header + commandLength + parameterLength + literalLength > length) return -1;

  Reader c{stream + header, static_cast<size_t>(commandLength)};
  Reader p{c.data + commandLength, static_cast<size_t>(parameterLength)};
  Reader l{p.data + parameterLength, static_cast<size_t>(literalLength)};
  Output o{output, capacity};

  uint8_t b = 0;
  while (!o.full() && c.take(&b)) {
    if (b == 0) {
      uint8_t x = 0;
      if (!l.take(&x)) return -1;
      o.put(x);
    } else if (b == 1) {
      uint8_t n = 0;
      if (!c.take(&n)) return -1;
      // A count of 3 or more copies that many literals. 0 means that a second count follows, for
      // repeating one literal. Counts 1 and 2, and a second count below 4, write nothing.
      if (n >= 3) {
        for (int i = 0; i < n; ++i) {
          uint8_t x = 0;
          if (!l.take(&x)) return -1;
          o.put(x);
        }
      } else if (n == 0) {
        uint8_t m = 0;
        if (!c.take(&m)) return -1;
        if (m >= 4) {
          uint8_t x = 0;
          if (!l.take(&x)) return -1;
          for (int i = 0; i < m; ++i) o.put(x);
        }
      }
    } else if (b == 2) {
      uint8_t n = 0;
      if (!c.take(&n)) return -1;
      uint32_t count = n;
      // Counts below 3 are a sign that the real count follows as 16 bits among the commands. The
      // offset comes from the parameters and counts from the start of the output.
      if (n < 3 && !c.take16(&count)) return -1;
      uint32_t offset = 0;
      if (!p.take16(&offset) || !o.copyFrom(offset, count)) return -1;
    } else {
      uint8_t d = 0;
      if (!p.take(&d)) return -1;
      // The smaller of the two bytes is the count. Command 5 with parameter 20 copies 5 bytes from
      // 20 back; command 200 with parameter 10 copies 10 bytes from 511 - 200 = 311 back.
      const size_t back = b <= d ? d : 511u - b;
      const size_t count = b <= d ? b : d;
      // Without this test the subtraction below would wrap around. For a count of 0 the position
      // is not used.
      if (count && back > o.pos) return -1;
      if (!o.copyFrom(o.pos - back, count)) return -1;
    }
  }
  // pos also counts dropped bytes and may exceed the capacity. The return value is the size stated
  // in the header, which can differ from the bytes produced.
  if (produced) *produced = std::min(o.pos, capacity);
  return static_cast<long long>(outputSize);
}
