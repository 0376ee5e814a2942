// The versioned big-endian serialisation through which framework objects save
// and restore their state.
//
// A stream is a plain record that its creator fills, keeps on the stack for
// one serialisation and hands to the class's serialise operation, which walks
// the class's fields in a fixed order through the field operations below. The
// mode decides whether a field operation measures, reads or writes, so one
// serialise operation serves all three. Fields carry the stream version from
// which they exist; there are no tags or lengths between them.
#pragma once

#include <cstdint>

class CZVFDatabase;

struct ZVFStream {
  enum Mode : uint32_t {
    kMeasure = 0,      // nothing moves; the position counts the bytes needed
    kRecordRead = 1,   // buffer is a record's bytes, read through database's accessors
    kRecordWrite = 2,  // buffer is a record's bytes, written through database's accessors
    kMemoryRead = 3,
    kMemoryWrite = 4,
  };

  // Status codes of the field operations.
  static constexpr int kPastEnd = -10;           // the field runs past size
  static constexpr int kChecksumMismatch = -13;  // a stored record checksum differs
  static constexpr int kVersionMismatch = -14;   // the field is newer than the stream
  static constexpr int kNoDatabase = -50;        // a record mode without a database

  uint16_t version = 4;  // format version of the data; 4 for everything written
  uint32_t mode = kMeasure;
  uint8_t* buffer = nullptr;  // null in measure mode
  uint32_t size = 0;          // bytes available in buffer
  uint32_t position = 0;      // offset of the next byte; after measuring, the size needed
  uint32_t mark = 0;          // a saved position for a reader that retries
  CZVFDatabase* database = nullptr;  // the accessors in record modes

  // Each moves count elements of its width at the position. Returns 0;
  // kVersionMismatch when minVersion is above the stream's version (nothing
  // moves, the position stays); kPastEnd when an element would pass size (the
  // elements before it have moved); kNoDatabase in a record mode without a
  // database; -1 for an unknown mode. Signed values go through the operation
  // of their width.
  static int transferU8(ZVFStream* stream, uint8_t* values, uint16_t count, uint16_t minVersion);
  static int transferU16(ZVFStream* stream, uint16_t* values, uint16_t count, uint16_t minVersion);
  static int transferU32(ZVFStream* stream, uint32_t* values, uint16_t count, uint16_t minVersion);
  // Exactly count 16-bit characters of a fixed-size array, terminator and
  // whatever follows it included.
  static int transferWideText(ZVFStream* stream, uint16_t count, char16_t* text, uint16_t minVersion);
  // An uninterpreted block of count bytes.
  static int transferBytes(ZVFStream* stream, uint32_t count, uint8_t* bytes, uint16_t minVersion);

  static int transferU8(ZVFStream* s, int8_t* v, uint16_t n, uint16_t minVersion) {
    return transferU8(s, reinterpret_cast<uint8_t*>(v), n, minVersion);
  }
  static int transferU16(ZVFStream* s, int16_t* v, uint16_t n, uint16_t minVersion) {
    return transferU16(s, reinterpret_cast<uint16_t*>(v), n, minVersion);
  }
  static int transferU32(ZVFStream* s, int32_t* v, uint16_t n, uint16_t minVersion) {
    return transferU32(s, reinterpret_cast<uint32_t*>(v), n, minVersion);
  }

  // Reads the record checksum stored as a u32 at the position (the first four
  // bytes of a saved record) and compares it with the one the caller computed
  // over the record's bytes from offset 4. Returns 0 when they agree,
  // kChecksumMismatch when they differ, or the read's own failure; in measure
  // mode it only counts the four bytes, and a write mode gives -1.
  static int verifyChecksum(ZVFStream* stream, uint32_t computed);
};
