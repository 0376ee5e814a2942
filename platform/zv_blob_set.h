// Blob sets: the kBST resource format, loading, unloading, cloning and
// tinting sets, and the process-wide list of loaded sets.
//
// kBST, header and descriptors big-endian:
//   0  u16  palette offset
//   2  u32  unpacked size: length of the data after decompression
//   6  u32  stored size: length of the compressed data
//   10 u16  blob count n
//   12 u8   pixel format of every blob: 17 or 19 (32 only on 32-bit displays)
//   13 u8   compression: 1 packed LZ, 8 zlib, anything else none
//   14 u8   palette entry count; 0 means 256, or no palette with compression 8
//   at the palette offset: the palette, RGB565 little-endian
//   after it: n descriptors of 12 bytes: id u16, width u16, height u16,
//     has mask u8, reserved u8, mask length u16 (bytes), pixel length u16
//   after them: the data, per blob its mask bytes (when masked), then its
//     pixels: with compression 8 RGB565 little-endian (the length in bytes),
//     otherwise one palette index a pixel (the length in pixels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/zv_blob.h"

constexpr size_t kBstHeaderSize = 15;
constexpr size_t kBstDescriptorSize = 12;

enum ZVBstCompression : uint8_t {
  kBstNone = 0,
  kBstPacked = 1,
  kBstZlib = 8,
};

class ZVBlobSet {
 public:
  ZVBlobSet() = default;
  ~ZVBlobSet();
  ZVBlobSet(const ZVBlobSet&) = delete;
  ZVBlobSet& operator=(const ZVBlobSet&) = delete;

  // Finds kBST `resourceId` in the content and parses it: -5 when missing.
  int load(uint16_t resourceId, int reserved, bool remappedOnly);
  // Parses kBST bytes and registers the blobs: 0; -1 for malformed data
  // (anything outside the resource or the unpacked data, a mask that does
  // not fit its blob, an unknown format, a zlib failure); -9 without memory.
  // Nothing is registered when it fails.
  int parse(const uint8_t* data, size_t size);
  // Clears the table entries of the set's ids and frees its blobs and data.
  int unload();
  // Makes this (empty) set a copy of source whose blobs take the ids
  // firstBlobId, firstBlobId + 1, ...: 0, or -2 without memory.
  int clone(const ZVBlobSet& source, uint16_t firstBlobId);
  // Adds the offsets to the pixels; with a limiting set only the pixels
  // whose counterpart there equals limitColour (Algorithms of tinting).
  int tint(int red, int green, int blue, const ZVBlobSet* limit, uint16_t limitColour);

  uint16_t setId() const { return m_setId; }
  void setSetId(uint16_t id) { m_setId = id; }
  uint16_t blobCount() const { return m_blobCount; }
  ZVBlob* blob(int i) { return i >= 0 && i < m_blobCount ? &m_blobs[i] : nullptr; }
  const ZVBlob* blob(int i) const { return i >= 0 && i < m_blobCount ? &m_blobs[i] : nullptr; }
  uint32_t dataSize() const { return m_dataSize; }

 private:
  uint16_t m_setId = 0;
  uint16_t m_blobCount = 0;
  std::unique_ptr<ZVBlob[]> m_blobs;
  std::unique_ptr<uint16_t[]> m_data;  // every blob's pixels, then mask, each even
  uint32_t m_dataSize = 0;             // bytes
};

// Makes the blob table and the set list from the configured maxima (0 gives
// 64 and 32): 0 or -1. Called by ZVStartGraphics.
int ZVStartGraphicsBlob();
// Unloads and deletes every listed set and frees the list and the table.
int ZVStopGraphicsBlob();

// 0 at once when the set is listed; else loads kBST setId and lists it: the
// load's failure, or -2 when the list is full.
int ZVLoadBlobSet(uint16_t setId, int reserved, bool remappedOnly);
int ZVUnloadBlobSet(uint16_t setId);
ZVBlobSet* ZVFindBlobSet(uint16_t setId);
int ZVCloneBlobSet(uint16_t sourceId, uint16_t newId, uint16_t firstBlobId);
// Offsets are signed 8-bit; limitSetId 65535 for none: 0, -5 when a named
// set is not listed, -1 when the set is empty or the sets differ in count.
int ZVTintBlobSet(uint16_t setId, int8_t red, int8_t green, int8_t blue, uint16_t limitSetId,
                  uint16_t limitColour);
