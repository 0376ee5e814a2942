// Blob sets (kBST) in every compression, parsed and then drawn with every
// flip and a clip, as the game draws its sprites.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/graphics_host.h"
#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_plane.h"
#include "tools/lib/bst_writer.h"

namespace {

// Created once in setUp and never cleared between inputs, so each input draws over what earlier
// ones left.
ZVPlane gTarget;

qmtools::BstBlob blob(uint16_t id, int width, int height, bool masked, uint16_t seed) {
  qmtools::BstBlob b;
  b.id = id;
  b.width = width;
  b.height = height;
  for (int i = 0; i < width * height; ++i) b.pixels.push_back(static_cast<uint16_t>((i % 7) * seed));
  if (masked) {
    // In a 9-wide blob the first row becomes 0 1 0 0 1 0 0 1 0 and the next starts 1 0 1 1, so
    // runs of one and two occur in both states.
    for (int i = 0; i < width * height; ++i) b.opaque.push_back((i / 3 + i % width) % 2);
  }
  return b;
}

}  // namespace

void qmfuzz::setUp() {
  startGraphics();
  ZVCreatePlane(&gTarget, 48, 40, false);
}

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  std::vector<Bytes> out;
  const std::vector<qmtools::BstBlob> blobs = {blob(3, 5, 4, false, 0x0841), blob(4, 9, 6, true, 0x1111),
                                               blob(999, 1, 1, true, 0xF800)};
  for (uint8_t format : {17, 19}) {
    for (uint8_t compression : {0, 1, 8}) {
      Bytes b = qmtools::writeBst(blobs, {format, compression});
      // An empty result is no seed, so there are at most six.
      if (!b.empty()) out.push_back(std::move(b));
    }
  }
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZVBlobSet set;
  if (set.parse(data, size) == 0) {
    ZVDrawToPlane(&gTarget);
    ZVClipBlobsToRectangle(2, 3, 30, 20);
    for (int i = 0; i < set.blobCount(); ++i) {
      const ZVBlob* b = set.blob(i);
      ZVDrawBlob(b, -2, -1, 0, 256);
      ZVDrawBlob(b, 20, 15, kBlobFlipHorizontal | kBlobFlipVertical, 128);
      // Starts outside the clip set above; a blob 9 wide ends at 49, one past the plane's width of
      // 48.
      ZVDrawBlob(b, 40, 30, kBlobFlipHorizontal | kBlobIgnoreClip | kBlobAdditive, 256);
    }
    // The clip is not part of the set, so it is put back before the next input.
    ZVClipBlobsToPlane();
  }
  set.unload();
  return 0;
}
