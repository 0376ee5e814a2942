// PLN images (kPLN) in every coding, decoded into a plane.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/jpeg_referee.h"
#include "platform/zv_plane.h"
#include "platform/zv_pln_image.h"
#include "tools/lib/jpeg_stream_writer.h"
#include "tools/lib/pln_writer.h"

namespace {

// Values wrap at 16 bits: with step 0x1234, pixel 14 is 65240 and pixel 15 is 69900 - 65536 =
// 4364.
std::vector<uint16_t> pattern(int count, uint16_t step) {
  std::vector<uint16_t> p(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) p[static_cast<size_t>(i)] = static_cast<uint16_t>(i * step);
  return p;
}

}  // namespace

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  std::vector<Bytes> out;
  // The pixel count has to be width times height: 15 for 5 by 3, and 108 for 12 by 9 below.
  out.push_back(qmtools::writePlnRaw(5, 3, pattern(15, 0x0841)));
  out.push_back(qmtools::writePlnZlib(12, 9, pattern(108, 0x1234)));
  std::vector<uint8_t> indices(20 * 6);
  // Indices run from 0 to 4, one for each of the five colours given below.
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 5);
  out.push_back(qmtools::writePlnPacked(20, 6, {0x001F, 0x07E0, 0xF800, 0xFFFF, 0}, indices, 4));
  out.push_back(qmtools::writePlnPacked(20, 6, {0x001F, 0x07E0, 0xF800, 0xFFFF, 0}, indices, -1));
  const qmtest::RefereeImage image = qmtest::refereeImage(24, 16, 80, 3);
  const qmtools::JpegStream s = qmtools::jpegStreamFromJfif(image.jfif, 80);
  if (!s.stream.empty()) out.push_back(qmtools::writePlnJpeg(24, 16, s.stream));
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kPlnHeaderSize) return 0;
  for (bool withoutMask : {false, true}) {
    ZVPlane plane;
    // The result is not looked at, so the plane is freed after a failed load too. Each pass starts
    // from a new plane.
    ZVLoadPlaneFromPLNMemPtr(&plane, data, size, 0, withoutMask);
    ZVFreePlane(&plane);
  }
  return 0;
}
