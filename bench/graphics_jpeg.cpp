// The JPEG-stream decoder against libjpeg-turbo decoding the same image
// with its SIMD code turned off (JSIMD_FORCENONE=1, set before libjpeg
// starts) to RGB888 as djpeg writes it, with the fast integer transform and
// no fancy upsampling as ours. With --simd the peer keeps its SIMD code, for
// a figure beside the plain one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <jpeglib.h>

#include "graphics_bench.h"
#include "platform/zv_jpeg_decoder.h"
#include "tools/lib/jpeg_stream_writer.h"

namespace {

constexpr int kWidth = 480, kHeight = 640, kQuality = 75;

// A picture with gradients, edges and noise, encoded as cjpeg would:
// baseline, 4:2:0, standard tables scaled for the quality.
std::vector<uint8_t> encodeTestPicture() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  std::mt19937 random(5);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<uint8_t>(x * 255 / kWidth + random() % 16);
      p[1] = static_cast<uint8_t>(((x / 24 + y / 24) & 1) ? 220 : y * 255 / kHeight);
      p[2] = static_cast<uint8_t>((x * y / 97) & 0xFF);
    }
  }
  jpeg_compress_struct c{};
  jpeg_error_mgr error{};
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&c, &out, &outSize);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, kQuality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = &rgb[static_cast<size_t>(c.next_scanline) * kWidth * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> file(out, out + outSize);
  jpeg_destroy_compress(&c);
  free(out);
  return file;
}

const std::vector<uint8_t>& jfif() {
  static const std::vector<uint8_t> file = encodeTestPicture();
  return file;
}

void BM_OurDecoder(benchmark::State& state) {
  const qmtools::JpegStream js = qmtools::jpegStreamFromJfif(jfif(), kQuality);
  if (!js.error.empty()) {
    state.SkipWithError(js.error.c_str());
    return;
  }
  std::vector<uint16_t> out(kWidth * kHeight);
  for (auto _ : state) {
    ZVJpegDecoder decoder;
    decoder.readHeader(js.stream.data(), js.stream.size(), nullptr, nullptr, nullptr);
    decoder.decode(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}

void BM_LibjpegTurbo(benchmark::State& state) {
  std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 3);
  for (auto _ : state) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr error{};
    d.err = jpeg_std_error(&error);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jfif().data(), jfif().size());
    jpeg_read_header(&d, TRUE);
    d.dct_method = JDCT_IFAST;
    d.do_fancy_upsampling = FALSE;
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = &out[static_cast<size_t>(d.output_scanline) * kWidth * 3];
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pixels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LibjpegTurbo);
BENCHMARK(BM_OurDecoder);

}  // namespace

int main(int argc, char** argv) {
  // Before anything calls libjpeg: it reads the variable once, on first use.
  bool simd = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--simd") == 0) {
      simd = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (!simd) ::setenv("JSIMD_FORCENONE", "1", 1);
  std::printf("peer: libjpeg-turbo to RGB888, SIMD %s\n", simd ? "on" : "off");
  return graphicsbench::runWithRatios(static_cast<int>(args.size()), args.data(),
                                      {{"BM_OurDecoder", "BM_LibjpegTurbo"}});
}
