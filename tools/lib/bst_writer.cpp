/*
 * Turns a list of blobs into one kBST resource. Unless zlib is chosen, a first pass gathers one
 * palette for the whole set; a second pass appends each blob's mask runs and then its opaque
 * pixels to a single data stream and fills in a descriptor. The stream is compressed as a whole
 * and placed behind the header, the palette and the descriptors. Header and descriptor numbers are
 * big-endian, but colours are written low byte first.
 */
#include "tools/lib/bst_writer.h"

#include <zlib.h>

#include <map>
#include <string>

#include "tools/lib/packed_lz_encoder.h"

namespace qmtools {
namespace {

void putBe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  putBe16(out, v >> 16);
  putBe16(out, v & 0xFFFF);
}

}  // namespace

std::vector<uint8_t> maskRuns(int width, int height, const std::vector<uint8_t>& opaque) {
  std::vector<uint8_t> runs;
  bool state = false;  // the state the next run describes: false transparent
  auto emit = [&](int length) {
    // The zero run of the other state lets the same state go on: 300 becomes 255, 0, 45. A run of
    // exactly 255 needs no split.
    while (length > 255) {
      runs.push_back(255);
      runs.push_back(0);
      length -= 255;
    }
    runs.push_back(static_cast<uint8_t>(length));
    state = !state;
  };
  // The alternation carries on across row ends, though no run does: a 2 x 2 mask with a
  // transparent row above an opaque one gives 2, 2, and the reverse gives 0, 2, 2.
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      const bool here = opaque[static_cast<size_t>(y) * width + x] != 0;
      if (here != state) {
        emit(0);  // keeps the alternation: a zero run of the state not wanted
        continue;
      }
      int length = 0;
      while (x < width && (opaque[static_cast<size_t>(y) * width + x] != 0) == state) {
        ++x;
        ++length;
      }
      emit(length);
    }
  }
  return runs;
}

std::vector<uint8_t> writeBst(const std::vector<BstBlob>& blobs, const BstOptions& options,
                              std::string* error) {
  const bool direct = options.compression == 8;
  std::map<uint16_t, int> paletteIndex;
  std::vector<uint16_t> palette;
  if (!direct) {
    for (const BstBlob& b : blobs) {
      for (size_t i = 0; i < b.pixels.size(); ++i) {
        // Colours under the mask are never stored, so they must not use up palette entries.
        if (!b.opaque.empty() && !b.opaque[i]) continue;
        if (paletteIndex.emplace(b.pixels[i], static_cast<int>(palette.size())).second) {
          palette.push_back(b.pixels[i]);
        }
      }
    }
    if (palette.size() > 256) {
      if (error) *error = "more than 256 colours";
      return {};
    }
    // A set without opaque pixels still needs one entry, since a count byte of 0 stands for 256
    // colours.
    if (palette.empty()) palette.push_back(0);
  }

  std::vector<uint8_t> descriptors;
  std::vector<uint8_t> data;
  for (const BstBlob& b : blobs) {
    const bool masked = !b.opaque.empty();
    std::vector<uint8_t> runs = masked ? maskRuns(b.width, b.height, b.opaque) : std::vector<uint8_t>{};
    data.insert(data.end(), runs.begin(), runs.end());
    uint32_t pixelLength = 0;
    for (size_t i = 0; i < b.pixels.size(); ++i) {
      if (masked && !b.opaque[i]) continue;
      if (direct) {
        data.push_back(static_cast<uint8_t>(b.pixels[i]));
        data.push_back(static_cast<uint8_t>(b.pixels[i] >> 8));
        pixelLength += 2;
      } else {
        // The lookup finds its entry each time because the first pass skipped exactly the same
        // pixels.
        data.push_back(static_cast<uint8_t>(paletteIndex[b.pixels[i]]));
        pixelLength += 1;
      }
    }
    // The descriptor holds both lengths in 16 bits; a longer blob cannot be
    // described and is refused rather than written with a cut length.
    if (pixelLength > 0xFFFF || runs.size() > 0xFFFF) {
      if (error) *error = "blob " + std::to_string(b.id) + " needs more than 65535 bytes of pixels or mask";
      return {};
    }
    putBe16(descriptors, b.id);
    putBe16(descriptors, static_cast<uint32_t>(b.width));
    putBe16(descriptors, static_cast<uint32_t>(b.height));
    descriptors.push_back(masked ? 1 : 0);
    descriptors.push_back(0);
    putBe16(descriptors, static_cast<uint32_t>(runs.size()));
    putBe16(descriptors, pixelLength);
  }

  std::vector<uint8_t> stored = data;
  if (options.compression == 8) {
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    stored.assign(length, 0);
    compress2(stored.data(), &length, data.data(), static_cast<uLong>(data.size()), 9);
    stored.resize(length);
  } else if (options.compression == 1) {
    stored = packLz(data.data(), data.size());
  }

  std::vector<uint8_t> out;
  // The header's fixed length: 2 + 4 + 4 + 2 + 1 + 1 + 1 bytes. The palette follows it at once.
  const uint32_t paletteOffset = 15;
  putBe16(out, paletteOffset);
  putBe32(out, static_cast<uint32_t>(data.size()));
  putBe32(out, static_cast<uint32_t>(stored.size()));
  putBe16(out, static_cast<uint32_t>(blobs.size()));
  out.push_back(options.format);
  out.push_back(options.compression);
  // With zlib the palette is empty and this byte is 0 as well, so the compression byte has to tell
  // whether a palette follows.
  out.push_back(static_cast<uint8_t>(palette.size() == 256 ? 0 : palette.size()));
  for (uint16_t c : palette) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  out.insert(out.end(), descriptors.begin(), descriptors.end());
  out.insert(out.end(), stored.begin(), stored.end());
  return out;
}

}  // namespace qmtools
