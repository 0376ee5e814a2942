/*
 * Builds PLN images in memory. Each writer first encodes its pixel data, because the header stores
 * the encoded size, then calls plnHeader and appends the payload behind it. The coding is given by
 * the flags byte: 0, 2, 4 or 8, with bit 0 added for transparency. Byte order is mixed: header
 * fields are big-endian, while RGB565 pixels and palette colours are little-endian.
 */
#include "tools/lib/pln_writer.h"

#include <zlib.h>

#include "tools/lib/packed_lz_encoder.h"

namespace qmtools {
namespace {

// Must equal the number of bytes plnHeader emits: 2 + 4 + 4 + 2 + 2 + 1 + 1 + 1 = 17. In a packed
// image this offset is where the palette begins, not the indices.
constexpr uint16_t kDataOffset = 17;

void putBe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  putBe16(out, static_cast<uint16_t>(v >> 16));
  putBe16(out, static_cast<uint16_t>(v));
}
// Low byte first whatever the host's order: 0xF800 becomes 00 F8.
std::vector<uint8_t> littleEndian(const std::vector<uint16_t>& pixels) {
  std::vector<uint8_t> bytes;
  bytes.reserve(pixels.size() * 2);
  for (uint16_t p : pixels) {
    bytes.push_back(static_cast<uint8_t>(p));
    bytes.push_back(static_cast<uint8_t>(p >> 8));
  }
  return bytes;
}

}  // namespace

std::vector<uint8_t> plnHeader(int width, int height, uint8_t flags, uint8_t transparent,
                               uint32_t storedSize, uint32_t unpackedSize, int paletteCount) {
  std::vector<uint8_t> out;
  putBe16(out, kDataOffset);
  putBe32(out, unpackedSize);
  putBe32(out, storedSize);
  putBe16(out, static_cast<uint16_t>(width));
  putBe16(out, static_cast<uint16_t>(height));
  out.push_back(flags);
  out.push_back(transparent);
  // The count has one byte, so a full palette of 256 is stored as 0, the same byte the writers
  // without a palette produce.
  out.push_back(static_cast<uint8_t>(paletteCount == 256 ? 0 : paletteCount));
  return out;
}

std::vector<uint8_t> writePlnRaw(int width, int height, const std::vector<uint16_t>& pixels) {
  const std::vector<uint8_t> data = littleEndian(pixels);
  std::vector<uint8_t> out = plnHeader(width, height, 0, 0, static_cast<uint32_t>(data.size()),
                                       static_cast<uint32_t>(data.size()), 0);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> writePlnPacked(int width, int height, const std::vector<uint16_t>& palette,
                                    const std::vector<uint8_t>& indices, int transparentIndex) {
  const std::vector<uint8_t> packed = packLz(indices.data(), indices.size());
  // Bit 0 is what tells transparent index 0 from no transparency, since both store 0 in the
  // header's transparent byte: the flags are 3 or 2.
  const uint8_t flags = static_cast<uint8_t>(2 | (transparentIndex >= 0 ? 1 : 0));
  std::vector<uint8_t> out =
      plnHeader(width, height, flags, static_cast<uint8_t>(transparentIndex >= 0 ? transparentIndex : 0),
                static_cast<uint32_t>(packed.size()), static_cast<uint32_t>(indices.size()),
                static_cast<int>(palette.size()));
  const std::vector<uint8_t> colours = littleEndian(palette);
  out.insert(out.end(), colours.begin(), colours.end());
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

std::vector<uint8_t> writePlnJpeg(int width, int height, const std::vector<uint8_t>& stream) {
  // The unpacked size is that of the decoded RGB565 picture, not of the stream: 160 x 160 gives
  // 51,200.
  std::vector<uint8_t> out = plnHeader(width, height, 4, 0, static_cast<uint32_t>(stream.size()),
                                       static_cast<uint32_t>(width * height * 2), 0);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

std::vector<uint8_t> writePlnZlib(int width, int height, const std::vector<uint16_t>& pixels) {
  const std::vector<uint8_t> raw = littleEndian(pixels);
  // compressBound gives the worst case, so the buffer has room even for pixels that do not shrink.
  // compress2 then replaces length with the real size, and the buffer must be cut to it before the
  // header and payload use it.
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(length);
  compress2(packed.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9);
  packed.resize(length);
  std::vector<uint8_t> out = plnHeader(width, height, 8, 0, static_cast<uint32_t>(packed.size()),
                                       static_cast<uint32_t>(raw.size()), 0);
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

}  // namespace qmtools
