// The decoder of the compact JPEG-like stream (kPLN coding 4).
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/jpeg_referee.h"
#include "platform/zv_jpeg_decoder.h"
#include "tools/lib/jpeg_stream_writer.h"

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  // Streams of cjpeg's files, as the content tool makes them.
  std::vector<Bytes> out;
  const struct {
    int width, height, quality;
  } kImages[] = {{16, 16, 75}, {40, 24, 90}, {7, 33, 30}, {64, 48, 100}};
  for (const auto& i : kImages) {
    const qmtest::RefereeImage image = qmtest::refereeImage(i.width, i.height, i.quality, 11);
    const qmtools::JpegStream s = qmtools::jpegStreamFromJfif(image.jfif, i.quality);
    if (!s.stream.empty()) out.push_back(s.stream);
  }
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZVJpegDecoder decoder;
  int width = 0, height = 0, headerLength = 0;
  if (!decoder.readHeader(data, size, &width, &height, &headerLength)) return 0;
  // The decoder refuses sides above its maximum itself; the output buffer is
  // made only for what it may decode.
  if (width > ZVJpegDecoder::kMaxSide || height > ZVJpegDecoder::kMaxSide) return 0;
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint16_t> output(pixels);
  decoder.decode(output.data(), output.size());
  return 0;
}
