#include "platform/zv_pln_image.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/zv_decompress.h"
#include "platform/zv_graphics_content.h"
#include "platform/zv_jpeg_decoder.h"
#include "platform/zv_plane.h"

namespace {

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Pixels arrive little-endian; on a big-endian host they are turned round.
void littleEndianToHost(uint16_t* pixels, size_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (size_t i = 0; i < count; ++i) pixels[i] = static_cast<uint16_t>((pixels[i] >> 8) | (pixels[i] << 8));
  }
}

struct PlnHeader {
  size_t dataOffset;
  size_t stored;
  int width;
  int height;
  uint8_t flags;
  uint8_t transparent;
  int coding;
};

int decodePacked(ZVPlane* plane, const PlnHeader& h, const uint8_t* data, size_t size) {
  if (size <= kPlnHeaderSize) return -1;
  const int count = data[16] ? data[16] : 256;
  const size_t paletteEnd = h.dataOffset + 2u * count;
  if (paletteEnd > size) return -1;
  const uint8_t* palette = data + h.dataOffset;
  const size_t pixels = static_cast<size_t>(h.width) * h.height;
  // The indices are unpacked into the start of the image's own memory and
  // expanded from the last pixel backwards, each pixel landing at or after
  // the byte it came from, so no second buffer is needed.
  uint8_t* indices = reinterpret_cast<uint8_t*>(plane->imageBits);
  const size_t streamLength = std::min(h.stored, size - paletteEnd);
  if (ZVDecompress(data + paletteEnd, streamLength, indices, pixels) < 0) return -1;
  const bool masked = plane->maskBits != nullptr;
  for (size_t i = pixels; i-- > 0;) {
    const uint8_t index = indices[i];
    if (masked && index == h.transparent) {
      plane->imageBits[i] = 0;
      plane->maskBits[i] = 0xFFFF;
      continue;
    }
    plane->imageBits[i] =
        index < count ? static_cast<uint16_t>(palette[2 * index] | (palette[2 * index + 1] << 8)) : 0;
  }
  return 0;
}

int decodeJpeg(ZVPlane* plane, const PlnHeader& h, const uint8_t* data, size_t size) {
  const size_t length = std::min(h.stored, size - h.dataOffset);
  if (length < static_cast<size_t>(ZVJpegDecoder::kHeaderLength)) return -1;
  ZVJpegDecoder decoder;
  int width = 0, height = 0, headerLength = 0;
  if (!decoder.readHeader(data + h.dataOffset, length, &width, &height, &headerLength)) return -1;
  if (width != h.width || height != h.height) return -1;
  const size_t pixels = static_cast<size_t>(h.width) * h.height;
  return decoder.decode(plane->imageBits, pixels) ? 0 : -1;
}

int decodeZlib(ZVPlane* plane, const PlnHeader& h, const uint8_t* data, size_t size) {
  const size_t length = std::min(h.stored, size - h.dataOffset);
  const size_t pixels = static_cast<size_t>(h.width) * h.height;
  uLongf out = static_cast<uLongf>(pixels * 2);
  if (uncompress(reinterpret_cast<Bytef*>(plane->imageBits), &out, data + h.dataOffset,
                 static_cast<uLong>(length)) != Z_OK) {
    return -1;
  }
  littleEndianToHost(plane->imageBits, pixels);
  return 0;
}

int decodeRaw(ZVPlane* plane, const PlnHeader& h, const uint8_t* data, size_t size) {
  const size_t pixels = static_cast<size_t>(h.width) * h.height;
  const size_t length = std::min({h.stored, size - h.dataOffset, pixels * 2});
  std::memcpy(plane->imageBits, data + h.dataOffset, length);
  littleEndianToHost(plane->imageBits, length / 2);
  return 0;
}

}  // namespace

int ZVLoadPlaneFromPLNMemPtr(ZVPlane* plane, const uint8_t* data, size_t size, int,
                             bool withoutMask) {
  if (!plane) return -1;
  ZVFreePlane(plane);
  if (!data || size < kPlnHeaderSize) return -1;
  PlnHeader h{};
  h.dataOffset = be16(data);
  h.stored = be32(data + 6);
  h.width = be16(data + 10);
  h.height = be16(data + 12);
  h.flags = data[14];
  h.transparent = data[15];
  h.coding = h.flags & 0x0E;
  if (h.width < 1 || h.height < 1 || h.width > 32767 || h.height > 32766 || h.dataOffset > size) {
    return -1;
  }
  // A JPEG-coded image is never larger than a screen: a header that names
  // more is refused before its plane is made.
  if (h.coding == kPlnJpeg && (h.width > ZVJpegDecoder::kMaxSide || h.height > ZVJpegDecoder::kMaxSide)) {
    return -1;
  }
  // No image of the game is larger than a few screens, and the plane is made
  // before the data are read: a header naming more is refused, as is a zlib
  // stream too short to inflate to the image (deflate packs at most 1032:1).
  if (h.width > kPlnMaxSide || h.height > kPlnMaxSide) return -1;
  if (h.coding == kPlnZlib) {
    const size_t length = std::min(h.stored, size - h.dataOffset);
    if (static_cast<size_t>(h.width) * h.height * 2 > length * 1032 + 64) return -1;
  }
  const bool masked = (h.flags & 1) && !withoutMask;
  const int created = ZVCreatePlane(plane, h.width, h.height, masked);
  if (created < 0) return created;
  plane->transparentIndex = (h.flags & 1) ? h.transparent : 0;

  int status = 0;
  switch (h.coding) {
    case kPlnPacked:
      status = decodePacked(plane, h, data, size);
      break;
    case kPlnJpeg:
      status = decodeJpeg(plane, h, data, size);
      break;
    case kPlnZlib:
      status = decodeZlib(plane, h, data, size);
      break;
    default:
      status = decodeRaw(plane, h, data, size);
      break;
  }
  // A plane that failed to decode is not left active with half an image,
  // where the next load would take it for loaded.
  if (status < 0) ZVFreePlane(plane);
  return status;
}

int ZVLoadPlaneFromPln(ZVPlane* plane, uint16_t resourceId, int reserved, bool withoutMask) {
  ZVGraphicsContent* content = ZVGetGraphicsContent();
  if (!content) return -5;
  return content->useResource(kResourcePln, resourceId, false,
                              [&](const uint8_t* data, size_t size) {
                                return ZVLoadPlaneFromPLNMemPtr(plane, data, size, reserved,
                                                                withoutMask);
                              });
}
