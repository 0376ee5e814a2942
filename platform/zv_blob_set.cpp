/*
 * Turns blob set resources into drawable blobs and keeps the loaded sets in a table searched by
 * set id. Parsing checks the resource, unpacks it if needed, then builds an array of blobs whose
 * pixel and mask pointers lead into one block shared by the set, and registers each blob in the
 * global blob table. A set owns its array and block, so unloading clears the table entries before
 * freeing them. gSets owns the sets in turn: ZVStartGraphicsBlob must create it before a loaded or
 * cloned set can be kept, and ZVStopGraphicsBlob deletes those still listed.
 */
#include "platform/zv_blob_set.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/zv_decompress.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_content.h"

namespace {

// More unpacked data than any set of the program needs by far; a header
// that asks for more is taken as malformed rather than allocated.
constexpr uint32_t kMaxUnpackedSize = 64u * 1024 * 1024;

// Header and descriptor fields are big-endian (bytes 01 2C give 300), unlike palette entries and
// direct pixels, which parse() reads low byte first.
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
// Rounds up to a multiple of two, so 5 gives 6 and 6 stays 6. It keeps every blob's pixels in the
// block aligned for 16-bit access after a mask of odd length.
uint32_t even(uint32_t n) { return (n + 1) & ~1u; }

// What the first pass of parse() learns about a blob, kept so that the second pass can fill the
// block without checking again.
struct Descriptor {
  uint16_t id;
  uint16_t width;
  uint16_t height;
  bool hasMask;
  uint16_t maskLength;
  // Counts stored bytes: palette indices, one per pixel, or two bytes per pixel when the colours
  // are direct.
  uint16_t pixelLength;
  uint32_t pixelBytes;   // in memory
  size_t dataOffset;     // where its mask (or pixels) start in the data
};

// Owns its sets. Unloading leaves null slots in the middle, so searches run over all gSetCount
// slots and skip the nulls.
ZVBlobSet** gSets = nullptr;
int gSetCount = 0;

// Takes ownership of the set and puts it in the first free slot. With no slot free the set is
// deleted, so after -2 the caller must not touch the pointer.
int listSet(ZVBlobSet* set) {
  for (int i = 0; i < gSetCount; ++i) {
    if (!gSets[i]) {
      gSets[i] = set;
      return 0;
    }
  }
  set->unload();
  delete set;
  return -2;
}

}  // namespace

ZVBlobSet::~ZVBlobSet() { unload(); }

// Hands the resource's bytes to parse(). Without graphics content it returns -5 before parse()
// runs, so the set keeps what it held.
int ZVBlobSet::load(uint16_t resourceId, int, bool remappedOnly) {
  ZVGraphicsContent* content = ZVGetGraphicsContent();
  if (!content) return -5;
  return content->useResource(kResourceBst, resourceId, remappedOnly,
                              [this](const uint8_t* data, size_t size) { return parse(data, size); });
}

// Replaces the set's contents. The old blobs go first, and the new ones stay in local owners until
// everything has succeeded, so any failure leaves the set empty with nothing registered.
int ZVBlobSet::parse(const uint8_t* data, size_t size) {
  unload();
  if (!data || size < kBstHeaderSize) return -1;
  const size_t paletteOffset = be16(data);
  const uint32_t unpackedSize = be32(data + 2);
  const uint32_t storedSize = be32(data + 6);
  const uint16_t count = be16(data + 10);
  const uint8_t format = data[12];
  const uint8_t compression = data[13];
  // A count byte of 0 means 256 colours, which a byte cannot hold, except with zlib data, whose
  // pixels are colours already and need no palette.
  const int paletteCount = data[14] ? data[14] : (compression == kBstZlib ? 0 : 256);
  if (format != kBlobRgb565 && format != kBlobAlpha4) return -1;
  const size_t paletteEnd = paletteOffset + 2u * paletteCount;
  const size_t descriptorsEnd = paletteEnd + kBstDescriptorSize * count;
  if (paletteEnd > size || descriptorsEnd > size) return -1;
  const uint8_t* palette = data + paletteOffset;
  const bool direct = compression == kBstZlib;

  // The data, decompressed when it is packed.
  const uint8_t* blobData = data + descriptorsEnd;
  size_t blobDataLength = size - descriptorsEnd;
  std::unique_ptr<uint8_t[]> unpacked;
  if (compression == kBstPacked || compression == kBstZlib) {
    if (storedSize > blobDataLength || unpackedSize > kMaxUnpackedSize) return -1;
    unpacked.reset(new (std::nothrow) uint8_t[std::max<uint32_t>(unpackedSize, 1)]);
    if (!unpacked) return -9;
    if (compression == kBstZlib) {
      // uncompress() takes the buffer's capacity in length and leaves the number of bytes produced
      // there. Later bounds checks use that number, not the header's claim.
      uLongf length = unpackedSize;
      if (uncompress(unpacked.get(), &length, blobData, storedSize) != Z_OK) return -1;
      blobDataLength = length;
    } else {
      size_t written = 0;
      const long long claimed = ZVDecompress(blobData, storedSize, unpacked.get(), unpackedSize, &written);
      if (claimed < 0 || claimed > static_cast<long long>(unpackedSize)) return -1;
      // A header that claims more than its streams produce would leave the
      // rest of the block as whatever the memory held.
      if (written < static_cast<size_t>(claimed)) return -1;
      blobDataLength = static_cast<size_t>(claimed);
    }
    blobData = unpacked.get();
  }

  // First pass: every descriptor checked against the data, and the size of
  // the block the blobs need.
  std::unique_ptr<Descriptor[]> descriptors(new (std::nothrow) Descriptor[std::max<int>(count, 1)]);
  if (!descriptors) return -9;
  size_t offset = 0;
  uint64_t blockBytes = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = data + paletteEnd + kBstDescriptorSize * i;
    Descriptor& d = descriptors[i];
    d.id = be16(p);
    d.width = be16(p + 2);
    d.height = be16(p + 4);
    d.hasMask = p[6] != 0;
    d.maskLength = d.hasMask ? be16(p + 8) : 0;
    d.pixelLength = be16(p + 10);
    // ZVBlob holds its sizes as int16_t, so anything larger would turn negative.
    if (d.width > 32767 || d.height > 32767) return -1;
    if (direct && (d.pixelLength & 1)) return -1;
    // An index byte grows into a 16-bit colour: 300 indices take 600 bytes in the block, while 300
    // bytes of direct colour stay 300.
    d.pixelBytes = direct ? d.pixelLength : 2u * d.pixelLength;
    d.dataOffset = offset;
    const size_t stored = d.maskLength + static_cast<size_t>(d.pixelLength);
    // offset never passes blobDataLength, because each blob is checked before it is added, so this
    // subtraction cannot wrap around.
    if (stored > blobDataLength - offset) return -1;
    const size_t pixelCount = d.pixelBytes / 2;
    // A masked blob stores only its opaque pixels, so its count is checked against the mask's
    // runs; without a mask, every pixel of the rectangle must be present.
    if (d.hasMask) {
      if (ZVCheckBlobMask(blobData + offset, d.maskLength, d.width, d.height, pixelCount) < 0) {
        return -1;
      }
    } else if (pixelCount < static_cast<size_t>(d.width) * d.height) {
      return -1;
    }
    offset += stored;
    // Must add up exactly what the second pass advances by. An indexed blob of 300 pixels with a
    // 5-byte mask needs 600 + 6 = 606 bytes.
    blockBytes += even(d.pixelBytes) + even(d.maskLength);
  }

  std::unique_ptr<ZVBlob[]> blobs(new (std::nothrow) ZVBlob[std::max<int>(count, 1)]);
  std::unique_ptr<uint16_t[]> block(new (std::nothrow) uint16_t[std::max<uint64_t>(blockBytes / 2, 1)]);
  if (!blobs || !block) return -9;

  // Second pass: the blobs, their pixels expanded through the palette.
  uint8_t* out = reinterpret_cast<uint8_t*>(block.get());
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    const Descriptor& d = descriptors[i];
    ZVBlob& b = blobs[i];
    b = ZVBlob{};
    b.id = d.id;
    b.format = format;
    b.pixels = reinterpret_cast<uint16_t*>(out + at);
    // The resource stores a blob's mask before its pixels; the block holds them the other way
    // round, pixels first.
    const uint8_t* source = blobData + d.dataOffset + d.maskLength;
    if (direct) {
      for (uint32_t j = 0; j < d.pixelLength / 2u; ++j) {
        b.pixels[j] = static_cast<uint16_t>(source[2 * j] | (source[2 * j + 1] << 8));
      }
    } else {
      for (uint32_t j = 0; j < d.pixelLength; ++j) {
        const int index = source[j];
        // An index beyond the palette gives 0 instead of reading past it: black in format 17,
        // fully transparent in format 19.
        b.pixels[j] = index < paletteCount
                          ? static_cast<uint16_t>(palette[2 * index] | (palette[2 * index + 1] << 8))
                          : 0;
      }
    }
    b.pixelBytes = d.pixelBytes;
    b.maskOffset = even(d.pixelBytes);
    at += b.maskOffset;
    if (d.hasMask) {
      std::memcpy(out + at, blobData + d.dataOffset, d.maskLength);
      b.mask = out + at;
      b.maskLength = d.maskLength;
      at += even(d.maskLength);
    }
    b.hasMask = d.hasMask ? 1 : 0;
    b.width = static_cast<int16_t>(d.width);
    b.height = static_cast<int16_t>(d.height);
    b.active = 1;
  }
  m_blobs = std::move(blobs);
  m_data = std::move(block);
  m_dataSize = static_cast<uint32_t>(blockBytes);
  m_blobCount = count;
  // Registration comes last, as the global table keeps pointers into m_blobs and the array must
  // already be in its final owner.
  for (int i = 0; i < count; ++i) ZVRegisterBlob(&m_blobs[i]);
  return 0;
}

// Clears the table entries while the ids can still be read from m_blobs. An empty set has a count
// of 0, so repeated calls are harmless.
int ZVBlobSet::unload() {
  for (int i = 0; i < m_blobCount; ++i) ZVClearBlobEntry(m_blobs[i].id);
  m_blobs.reset();
  m_data.reset();
  m_blobCount = 0;
  m_dataSize = 0;
  return 0;
}

// Makes an independent copy with ids counting up from firstBlobId, wrapping after 65535. The
// source must be a different set, since this one is emptied first.
int ZVBlobSet::clone(const ZVBlobSet& source, uint16_t firstBlobId) {
  unload();
  const int count = source.m_blobCount;
  std::unique_ptr<ZVBlob[]> blobs(new (std::nothrow) ZVBlob[std::max(count, 1)]);
  std::unique_ptr<uint16_t[]> block(new (std::nothrow) uint16_t[std::max<uint32_t>(source.m_dataSize / 2, 1)]);
  if (!blobs || !block) return -2;
  if (source.m_dataSize) std::memcpy(block.get(), source.m_data.get(), source.m_dataSize);
  const uint8_t* from = reinterpret_cast<const uint8_t*>(source.m_data.get());
  uint8_t* to = reinterpret_cast<uint8_t*>(block.get());
  for (int i = 0; i < count; ++i) {
    const ZVBlob& s = source.m_blobs[i];
    ZVBlob& b = blobs[i];
    b = s;
    b.id = static_cast<uint16_t>(firstBlobId + i);
    // Each pointer keeps its distance from the start of the block: pixels 606 bytes into the
    // source's block end up 606 bytes into the copy.
    b.pixels = reinterpret_cast<uint16_t*>(to + (reinterpret_cast<const uint8_t*>(s.pixels) - from));
    b.mask = s.mask ? to + (s.mask - from) : nullptr;
  }
  m_blobs = std::move(blobs);
  m_data = std::move(block);
  m_dataSize = source.m_dataSize;
  m_blobCount = static_cast<uint16_t>(count);
  for (int i = 0; i < count; ++i) ZVRegisterBlob(&m_blobs[i]);
  return 0;
}

// Adds the amounts to the stored pixels in place, so repeated tints add up and a set whose
// original colours are still needed has to be cloned first. With a limit set, only pixels whose
// counterpart there has limitColour change.
int ZVBlobSet::tint(int red, int green, int blue, const ZVBlobSet* limit, uint16_t limitColour) {
  if (m_blobCount == 0) return -1;
  if (limit && limit->m_blobCount != m_blobCount) return -1;
  // One test serves the whole set because parse() gives all its blobs the same format.
  const bool alpha4 = m_blobs[0].format == kBlobAlpha4;
  auto clamp8 = [](int v) { return std::clamp(v, 0, 255); };
  for (int i = 0; i < m_blobCount; ++i) {
    ZVBlob& b = m_blobs[i];
    const uint16_t* counterpart = nullptr;
    if (limit) {
      const ZVBlob& l = limit->m_blobs[i];
      // Pixels are paired by position in the data, which only works for equal lengths; a blob that
      // differs is left untinted and the result is still 0.
      if (l.pixelBytes != b.pixelBytes) continue;
      counterpart = l.pixels;
    }
    for (uint32_t j = 0; j < b.pixelBytes / 2; ++j) {
      const uint16_t p = b.pixels[j];
      if (counterpart) {
        const uint16_t c = counterpart[j];
        // Format 19 compares colour only, leaving out the alpha bits.
        if (alpha4 ? (c & 0xFFF0) != (limitColour & 0xFFF0) : c != limitColour) continue;
      }
      if (alpha4) {
        // Channels are tinted on a 0-255 scale, then cut back to 4 bits. Red 8 is 128: adding 15
        // gives 143, still 8, adding 16 gives 9, and adding -1 gives 127, which drops to 7. Alpha
        // is kept.
        const int r = clamp8(((p >> 8) & 0xF0) + red);
        const int g = clamp8(((p >> 4) & 0xF0) + green);
        const int bl = clamp8((p & 0xF0) + blue);
        b.pixels[j] = static_cast<uint16_t>(((r & 0xF0) << 8) | ((g & 0xF0) << 4) | (bl & 0xF0) | (p & 0x0F));
      } else {
        const int r = clamp8(((p >> 8) & 0xF8) + red);
        const int g = clamp8(((p >> 3) & 0xFC) + green);
        const int bl = clamp8(((p << 3) & 0xF8) + blue);
        b.pixels[j] = static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (bl >> 3));
      }
    }
  }
  return 0;
}

int ZVStartGraphicsBlob() {
  ZVStopGraphicsBlob();
  const ZVGraphicsConfig& config = ZVGetGraphicsConfig();
  if (ZVCreateBlobTable(config.blobTableSize) < 0) return -1;
  const int count = config.blobSetTableSize ? config.blobSetTableSize : 32;
  // The parentheses set every slot to null, which listSet() and the searches rely on.
  gSets = new (std::nothrow) ZVBlobSet*[count]();
  if (!gSets) {
    ZVFreeBlobTable();
    return -1;
  }
  gSetCount = count;
  return 0;
}

int ZVStopGraphicsBlob() {
  // Sets go before the blob table is freed, because their destructors clear entries in it.
  for (int i = 0; i < gSetCount; ++i) delete gSets[i];
  delete[] gSets;
  gSets = nullptr;
  gSetCount = 0;
  ZVFreeBlobTable();
  return 0;
}

// A set already loaded counts as success and is not read again. The id is assigned only after
// loading succeeds, and listSet() then decides whether the set stays.
int ZVLoadBlobSet(uint16_t setId, int reserved, bool remappedOnly) {
  if (ZVFindBlobSet(setId)) return 0;
  auto* set = new (std::nothrow) ZVBlobSet;
  if (!set) return -9;
  const int status = set->load(setId, reserved, remappedOnly);
  if (status < 0) {
    delete set;
    return status;
  }
  set->setSetId(setId);
  return listSet(set);
}

int ZVUnloadBlobSet(uint16_t setId) {
  for (int i = 0; i < gSetCount; ++i) {
    if (gSets[i] && gSets[i]->setId() == setId) {
      ZVBlobSet* set = gSets[i];
      gSets[i] = nullptr;
      delete set;
      return 0;
    }
  }
  return -1;
}

// The table keeps ownership; the pointer is good until that set is unloaded or the graphics blobs
// are stopped.
ZVBlobSet* ZVFindBlobSet(uint16_t setId) {
  for (int i = 0; i < gSetCount; ++i) {
    if (gSets[i] && gSets[i]->setId() == setId) return gSets[i];
  }
  return nullptr;
}

// The source is looked up first, so a missing one gives -5 even when newId is already loaded.
int ZVCloneBlobSet(uint16_t sourceId, uint16_t newId, uint16_t firstBlobId) {
  const ZVBlobSet* source = ZVFindBlobSet(sourceId);
  if (!source) return -5;
  if (ZVFindBlobSet(newId)) return 0;
  auto* set = new (std::nothrow) ZVBlobSet;
  if (!set) return -2;
  if (set->clone(*source, firstBlobId) < 0) {
    delete set;
    return -2;
  }
  set->setSetId(newId);
  return listSet(set);
}

int ZVTintBlobSet(uint16_t setId, int8_t red, int8_t green, int8_t blue, uint16_t limitSetId,
                  uint16_t limitColour) {
  ZVBlobSet* set = ZVFindBlobSet(setId);
  if (!set) return -5;
  const ZVBlobSet* limit = nullptr;
  // 0xFFFF means no limit set, so every pixel is tinted; any other id must be loaded.
  if (limitSetId != 0xFFFF) {
    limit = ZVFindBlobSet(limitSetId);
    if (!limit) return -5;
  }
  return set->tint(red, green, blue, limit, limitColour);
}
