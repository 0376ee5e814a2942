/*
 * Tests the versioned field transfer with which one serialize function can measure, read and write
 * a record. A ZVFStream carries the version, mode, position and buffer, plus a database for the
 * record modes; the static transfer calls act on it and move the position on. A table of single
 * fields runs through the modes first, then Sample compares measured size, written bytes and the
 * layouts of both mode families. CountingDatabase records which accessor calls reach the database,
 * and the last tests cover records older than their reader and the checksum.
 */
#include "framework/zvf_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/zvf_rsrc_database.h"

namespace {

// kU8 and kBytes have the same width but go through different transfer functions, as do kU16 and
// kText.
enum class Kind { kU8, kU16, kU32, kText, kBytes };

uint32_t widthOf(Kind k) { return k == Kind::kU16 || k == Kind::kText ? 2 : k == Kind::kU32 ? 4 : 1; }

// One field and the stream around it. values holds what a write sends and what a read must
// deliver; bytes stays empty in rows where nothing is transferred.
struct FieldCase {
  const char* what;
  Kind kind;
  // Counts elements, not bytes: 4 characters take 8 bytes of the buffer.
  uint16_t count;
  uint16_t minVersion;
  uint16_t streamVersion;
  uint32_t size;   // bytes in the buffer
  uint32_t start;  // position before the field
  int result;      // in the four read and write modes
  std::vector<uint32_t> values;
  std::vector<uint8_t> bytes;  // what the field looks like at start
};

// Every case runs in each mode: measuring, record read and write (through the
// database accessors) and memory read and write.
const FieldCase kCases[] = {
    // u32 with bytes 1, 2, 3, 4 from the most significant
    {"u32 byte order", Kind::kU32, 1, 0, 4, 8, 0, 0, {0x01020304}, {1, 2, 3, 4}},
    // u16 with high byte 171, low byte 205
    {"u16 byte order", Kind::kU16, 1, 0, 4, 2, 0, 0, {0xABCD}, {171, 205}},
    {"u8 array", Kind::kU8, 3, 1, 4, 3, 0, 0, {7, 0, 255}, {7, 0, 255}},
    // four characters, terminator and what follows it included
    {"wide text", Kind::kText, 4, 2, 4, 10, 2, 0, {u'H', u'i', 0, u'x'}, {0, 'H', 0, 'i', 0, 0, 0, 'x'}},
    {"byte block", Kind::kBytes, 5, 4, 4, 5, 0, 0, {9, 8, 7, 6, 5}, {9, 8, 7, 6, 5}},
    // a field from version 3 in a version-2 stream: nothing moves
    {"field newer than the stream", Kind::kU32, 1, 3, 2, 8, 0, ZVFStream::kVersionMismatch, {0x11223344}, {}},
    {"u32 at 6 of 8 runs past the end", Kind::kU32, 1, 0, 4, 8, 6, ZVFStream::kPastEnd, {1}, {}},
    {"u32 at 4 of 8 ends at the end", Kind::kU32, 1, 0, 4, 8, 4, 0, {0xDEADBEEF}, {0xDE, 0xAD, 0xBE, 0xEF}},
    {"count 0", Kind::kU16, 0, 0, 4, 0, 0, 0, {}, {}},
    {"11 characters at size - 20", Kind::kText, 11, 0, 4, 40, 20, ZVFStream::kPastEnd,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
};

// Fills the buffer beforehand, so a write that strays outside its field shows up when the whole
// buffer is compared.
constexpr uint8_t kFiller = 0xEE;
// Preset for values before a read, to show that a refused read stores nothing. A version-mismatch
// row has to be kU32 for that check, because run() would hand back 0x5A5A for a 16-bit kind.
constexpr uint32_t kSentinel = 0x5A5A5A5A;

// Runs one field operation on values held as u32 (narrowed to the width).
int run(ZVFStream* s, Kind kind, uint16_t count, uint16_t minVersion, std::vector<uint32_t>* values) {
  // Typed copies are filled for all kinds, though just the one that fits kind goes to the stream.
  // With count 0 the vectors are empty and data() may be null.
  std::vector<uint8_t> u8(count);
  std::vector<uint16_t> u16(count);
  std::vector<uint32_t> u32(count);
  std::vector<char16_t> text(count);
  for (uint16_t i = 0; i < count; ++i) {
    u8[i] = static_cast<uint8_t>((*values)[i]);
    u16[i] = static_cast<uint16_t>((*values)[i]);
    u32[i] = (*values)[i];
    text[i] = static_cast<char16_t>((*values)[i]);
  }
  int r = 0;
  // The argument order differs: the text and byte block calls take the count before the pointer,
  // the other three after it.
  switch (kind) {
    case Kind::kU8: r = ZVFStream::transferU8(s, u8.data(), count, minVersion); break;
    case Kind::kU16: r = ZVFStream::transferU16(s, u16.data(), count, minVersion); break;
    case Kind::kU32: r = ZVFStream::transferU32(s, u32.data(), count, minVersion); break;
    case Kind::kText: r = ZVFStream::transferWideText(s, count, text.data(), minVersion); break;
    case Kind::kBytes: r = ZVFStream::transferBytes(s, count, u8.data(), minVersion); break;
  }
  // Copies back whatever the mode and result, so the caller can see both what a read stored and
  // what a refused one left alone.
  for (uint16_t i = 0; i < count; ++i) {
    switch (kind) {
      case Kind::kU8: case Kind::kBytes: (*values)[i] = u8[i]; break;
      case Kind::kU16: (*values)[i] = u16[i]; break;
      case Kind::kU32: (*values)[i] = u32[i]; break;
      case Kind::kText: (*values)[i] = text[i]; break;
    }
  }
  return r;
}

// Cuts an expected value to the field's width just as run() does, so 0x1234 in a one-byte kind
// compares as 0x34.
uint32_t narrowed(Kind kind, uint32_t v) {
  return widthOf(kind) == 1 ? (v & 0xFF) : widthOf(kind) == 2 ? (v & 0xFFFF) : v;
}

TEST(ZVFStream, FieldOperationsInEveryMode) {
  CZVFRsrcDatabase database;
  for (const FieldCase& c : kCases) {
    // Counts through the mode constants, so they have to stay consecutive from kMeasure to
    // kMemoryWrite.
    for (uint32_t mode = ZVFStream::kMeasure; mode <= ZVFStream::kMemoryWrite; ++mode) {
      SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(mode));
      const bool reading = mode == ZVFStream::kRecordRead || mode == ZVFStream::kMemoryRead;
      // The buffer is exactly size bytes, so ASan sees any touch past it.
      std::vector<uint8_t> storage(c.size, kFiller);
      // Rows without bytes copy nothing here, and a read then meets filler.
      if (reading) std::copy(c.bytes.begin(), c.bytes.end(), storage.begin() + c.start);
      const std::vector<uint8_t> before = storage;

      ZVFStream s;
      s.version = c.streamVersion;
      s.mode = mode;
      s.position = c.start;
      // Measuring runs with no buffer and the default size, so there is no end for it to run past.
      if (mode != ZVFStream::kMeasure) {
        s.buffer = storage.data();
        s.size = c.size;
      }
      if (mode == ZVFStream::kRecordRead || mode == ZVFStream::kRecordWrite) s.database = &database;

      std::vector<uint32_t> values = reading ? std::vector<uint32_t>(c.count, kSentinel) : c.values;
      const int r = run(&s, c.kind, c.count, c.minVersion, &values);
      // Measuring turns kPastEnd into success but keeps kVersionMismatch. The 11 characters at 20
      // need 22 bytes and would end at 42 of 40: an error with a buffer, a plain advance when
      // measuring.
      const int expected = mode == ZVFStream::kMeasure && c.result == ZVFStream::kPastEnd ? 0 : c.result;
      EXPECT_EQ(r, expected);
      if (r == ZVFStream::kVersionMismatch) {
        EXPECT_EQ(s.position, c.start);
        EXPECT_EQ(storage, before);
        if (reading) {
          EXPECT_EQ(values, std::vector<uint32_t>(c.count, kSentinel));
        }
        continue;
      }
      // After kPastEnd the position and the values are deliberately not looked at; the test fixes
      // nothing about them.
      if (r != 0) continue;
      // For the wide text row this is 2 + 2 * 4 = 10, the end of its buffer.
      EXPECT_EQ(s.position, c.start + widthOf(c.kind) * c.count);
      if (mode == ZVFStream::kMeasure) {
        EXPECT_EQ(storage, before);
      } else if (reading) {
        for (uint16_t i = 0; i < c.count; ++i) EXPECT_EQ(values[i], narrowed(c.kind, c.values[i])) << i;
      } else {
        // The expected buffer is the filler with the field laid over it. In the wide text row the
        // two bytes before the field must therefore still be 0xEE.
        std::vector<uint8_t> want = before;
        std::copy(c.bytes.begin(), c.bytes.end(), want.begin() + c.start);
        EXPECT_EQ(storage, want);
      }
    }
  }
}

// A record of a u32, two u16 and 10 bytes.
struct Sample {
  uint32_t a = 0;
  uint16_t b[2] = {};
  uint8_t name[10] = {};

  // Serves both directions, since the stream's mode decides whether the members are read or
  // written. The order of the calls is the layout, and the minimum versions 0, 1 and 4 rise along
  // it, so an older record is a prefix of a newer one. The first non-zero result stops the chain
  // and leaves the later members as they were.
  int serialize(ZVFStream* s) {
    int r = ZVFStream::transferU32(s, &a, 1, 0);
    if (r == 0) r = ZVFStream::transferU16(s, b, 2, 1);
    if (r == 0) r = ZVFStream::transferBytes(s, sizeof name, name, 4);
    return r;
  }
};

TEST(ZVFStream, MeasuredSizeIsTheWrittenSize) {
  Sample in;
  in.a = 0xCAFEBABE;
  in.b[0] = 1;
  in.b[1] = 0xFFFF;
  std::memcpy(in.name, "Quillmoth!", 10);
  // Left at its defaults, a stream measures, and at a version that includes the name field from
  // version 4.
  ZVFStream measure;
  ASSERT_EQ(in.serialize(&measure), 0);
  // 4 for a, 2 * 2 for b and 10 for name.
  EXPECT_EQ(measure.position, 18u);

  // Sized from the measurement, so a write that needed more than was measured would end in
  // kPastEnd.
  std::vector<uint8_t> bytes(measure.position);
  ZVFStream write;
  write.mode = ZVFStream::kMemoryWrite;
  write.buffer = bytes.data();
  write.size = static_cast<uint32_t>(bytes.size());
  ASSERT_EQ(in.serialize(&write), 0);
  EXPECT_EQ(write.position, 18u);
  const std::vector<uint8_t> expected = {
      0xCA, 0xFE, 0xBA, 0xBE,  // a
      0x00, 0x01, 0xFF, 0xFF,  // b[0], b[1]
      'Q', 'u', 'i', 'l', 'l', 'm', 'o', 't', 'h', '!',  // name
  };
  EXPECT_EQ(bytes, expected);
}

TEST(ZVFStream, RecordModesAndMemoryModesShareTheLayout) {
  CZVFRsrcDatabase database;
  Sample in;
  in.a = 16909060;
  in.b[0] = 0x1234;
  in.b[1] = 7;
  std::memcpy(in.name, "0123456789", 10);

  // Written through the database accessors, read from a memory copy...
  std::vector<uint8_t> record(18);
  ZVFStream write;
  write.mode = ZVFStream::kRecordWrite;
  write.buffer = record.data();
  write.size = 18;
  write.database = &database;
  ASSERT_EQ(in.serialize(&write), 0);
  std::vector<uint8_t> copy = record;
  Sample out;
  ZVFStream read;
  read.mode = ZVFStream::kMemoryRead;
  read.buffer = copy.data();
  read.size = 18;
  ASSERT_EQ(out.serialize(&read), 0);
  EXPECT_EQ(out.a, in.a);
  EXPECT_EQ(out.b[0], in.b[0]);
  EXPECT_EQ(out.b[1], in.b[1]);
  EXPECT_EQ(std::memcmp(out.name, in.name, 10), 0);

  // ...and the other way round.
  std::vector<uint8_t> memory(18);
  ZVFStream mwrite;
  mwrite.mode = ZVFStream::kMemoryWrite;
  mwrite.buffer = memory.data();
  mwrite.size = 18;
  ASSERT_EQ(in.serialize(&mwrite), 0);
  // Equal bytes from both write modes are what lets a record be read from a memory copy and the
  // reverse.
  EXPECT_EQ(memory, record);
  Sample back;
  ZVFStream rread;
  rread.mode = ZVFStream::kRecordRead;
  rread.buffer = memory.data();
  rread.size = 18;
  rread.database = &database;
  ASSERT_EQ(back.serialize(&rread), 0);
  EXPECT_EQ(back.a, in.a);
  EXPECT_EQ(back.b[0], in.b[0]);

  // A record mode needs its database.
  ZVFStream orphan;
  orphan.mode = ZVFStream::kRecordRead;
  orphan.buffer = memory.data();
  orphan.size = 18;
  EXPECT_EQ(back.serialize(&orphan), ZVFStream::kNoDatabase);
  // The database is still absent, yet an unknown mode answers -1 rather than kNoDatabase.
  orphan.mode = 9;
  EXPECT_EQ(back.serialize(&orphan), -1);
}

// A counting double of the database: every accessor call is logged with its
// offset (and value for writes); a write may be made to fail.
struct CountingDatabase : CZVFRsrcDatabase {
  std::vector<std::string> calls;
  // Zero lets a write through to the real accessor; another value is returned in its place and the
  // buffer stays untouched.
  int writeAnswer = 0;
  void log(const char* what, uint32_t offset, uint32_t value = 0, bool withValue = false) {
    calls.push_back(std::string(what) + "@" + std::to_string(offset) +
                    (withValue ? "=" + std::to_string(value) : ""));
  }
  int writeU8(uint8_t* b, uint32_t o, uint8_t v) override {
    // Logged before the answer is chosen, so a write that fails is still counted.
    log("w8", o, v, true);
    return writeAnswer ? writeAnswer : CZVFRsrcDatabase::writeU8(b, o, v);
  }
  uint8_t readU8(const uint8_t* b, uint32_t o) override {
    log("r8", o);
    return CZVFRsrcDatabase::readU8(b, o);
  }
  int writeU16(uint8_t* b, uint32_t o, uint16_t v) override {
    log("w16", o, v, true);
    return writeAnswer ? writeAnswer : CZVFRsrcDatabase::writeU16(b, o, v);
  }
  uint16_t readU16(const uint8_t* b, uint32_t o) override {
    log("r16", o);
    return CZVFRsrcDatabase::readU16(b, o);
  }
  int writeU32(uint8_t* b, uint32_t o, uint32_t v) override {
    log("w32", o, v, true);
    return writeAnswer ? writeAnswer : CZVFRsrcDatabase::writeU32(b, o, v);
  }
  uint32_t readU32(const uint8_t* b, uint32_t o) override {
    log("r32", o);
    return CZVFRsrcDatabase::readU32(b, o);
  }
};

// The record modes move every element through the database's accessors, one
// call per element at its offset, and pass a failing write's answer on;
// the memory modes and measuring never call them.
TEST(ZVFStream, RecordModesGoThroughTheDatabaseCalls) {
  CountingDatabase db;
  std::vector<uint8_t> record(16, 0);
  ZVFStream w;
  w.mode = ZVFStream::kRecordWrite;
  w.buffer = record.data();
  w.size = 16;
  w.database = &db;
  uint32_t word = 0x01020304;
  uint16_t halves[2] = {0xABCD, 7};
  char16_t text[2] = {u'H', 0};
  uint8_t bytes[2] = {9, 8};
  ASSERT_EQ(ZVFStream::transferU32(&w, &word, 1, 0), 0);
  ASSERT_EQ(ZVFStream::transferU16(&w, halves, 2, 0), 0);
  ASSERT_EQ(ZVFStream::transferWideText(&w, 2, text, 0), 0);
  ASSERT_EQ(ZVFStream::transferBytes(&w, 2, bytes, 0), 0);
  // Text travels as u16 and byte blocks as u8. Values are logged in decimal: 0xABCD is 43981 and
  // 'H' is 72. The offsets run on without padding, 4 + 4 + 4 + 2 = 14 of the 16 bytes.
  EXPECT_EQ(db.calls, (std::vector<std::string>{"w32@0=16909060", "w16@4=43981", "w16@6=7", "w16@8=72",
                                                "w16@10=0", "w8@12=9", "w8@13=8"}));
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(record[13], 8);

  db.calls.clear();
  // The copy takes over buffer, size and database but also position 14, which has to go back to 0
  // before reading.
  ZVFStream r = w;
  r.mode = ZVFStream::kRecordRead;
  r.position = 0;
  uint32_t word2 = 0;
  uint16_t halves2[2] = {};
  ASSERT_EQ(ZVFStream::transferU32(&r, &word2, 1, 0), 0);
  ASSERT_EQ(ZVFStream::transferU16(&r, halves2, 2, 0), 0);
  EXPECT_EQ(word2, word);
  EXPECT_EQ(halves2[0], 0xABCD);
  EXPECT_EQ(db.calls, (std::vector<std::string>{"r32@0", "r16@4", "r16@6"}));

  // A failing write's status comes back.
  db.calls.clear();
  db.writeAnswer = -7;
  w.position = 0;
  EXPECT_EQ(ZVFStream::transferU32(&w, &word, 1, 0), -7);
  // Does not rewind first: wherever the failed u32 left the position, one more byte fits in the
  // 16, so the answer is still -7.
  EXPECT_EQ(ZVFStream::transferU8(&w, bytes, 1, 0), -7);

  // Measuring and the memory modes leave the database alone.
  db.calls.clear();
  for (uint32_t mode : {ZVFStream::kMeasure, ZVFStream::kMemoryRead, ZVFStream::kMemoryWrite}) {
    ZVFStream m = w;
    m.mode = mode;
    m.position = 0;
    // Results are ignored here; the log is what counts. writeAnswer is still -7, but a write call
    // would be logged all the same.
    ZVFStream::transferU32(&m, &word, 1, 0);
    ZVFStream::transferU16(&m, halves, 2, 0);
  }
  EXPECT_TRUE(db.calls.empty());
}

TEST(ZVFStream, OlderStreamLeavesNewerFieldsAtTheirDefaults) {
  // A version-1 record: the 10-byte name (from version 4) is absent.
  std::vector<uint8_t> bytes = {0, 0, 0, 5, 0, 6, 0, 7};
  Sample out;
  std::memcpy(out.name, "defaultxyz", 10);
  ZVFStream read;
  read.version = 1;
  read.mode = ZVFStream::kMemoryRead;
  read.buffer = bytes.data();
  // The buffer ends where the name would begin, so the version test has to come before the bounds
  // test; otherwise 10 bytes at 8 of 8 would answer kPastEnd.
  read.size = static_cast<uint32_t>(bytes.size());
  // The non-zero result does not mean that nothing was read: a and b are filled.
  EXPECT_EQ(out.serialize(&read), ZVFStream::kVersionMismatch);
  EXPECT_EQ(out.a, 5u);
  EXPECT_EQ(out.b[1], 7);
  EXPECT_EQ(read.position, 8u);
  EXPECT_EQ(std::memcmp(out.name, "defaultxyz", 10), 0);
}

TEST(ZVFStream, ChecksumIsVerified) {
  // verifyChecksum reads a big-endian u32 at the position and compares it with computed. The
  // trailing 9 in two rows lies beyond those four bytes and must not matter. Measuring has nothing
  // to compare and answers 0, while a write mode is refused with -1.
  const struct {
    const char* what;
    uint32_t mode;
    std::vector<uint8_t> bytes;
    uint32_t computed;
    int result;
  } cases[] = {
      {"match", ZVFStream::kMemoryRead, {0x01, 0x02, 0x03, 0x04, 9}, 0x01020304, 0},
      {"mismatch", ZVFStream::kMemoryRead, {0x01, 0x02, 0x03, 0x05, 9}, 0x01020304, ZVFStream::kChecksumMismatch},
      {"record mode mismatch", ZVFStream::kRecordRead, {0, 0, 0, 0}, 1, ZVFStream::kChecksumMismatch},
      {"too short", ZVFStream::kMemoryRead, {0x01, 0x02}, 0x01020304, ZVFStream::kPastEnd},
      {"measuring", ZVFStream::kMeasure, {}, 7, 0},
      {"writing", ZVFStream::kMemoryWrite, {0, 0, 0, 0}, 7, -1},
  };
  CZVFRsrcDatabase database;
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    ZVFStream s;
    s.mode = c.mode;
    s.buffer = c.mode == ZVFStream::kMeasure ? nullptr : bytes.data();
    s.size = static_cast<uint32_t>(bytes.size());
    s.database = &database;
    EXPECT_EQ(ZVFStream::verifyChecksum(&s, c.computed), c.result) << c.what;
  }
}

}  // namespace
