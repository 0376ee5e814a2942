/*
 * Converts RGB565 pixels to tightly packed 8-bit RGB, stores and loads such pictures as PNG files,
 * and measures how far two of them differ. RgbPicture is the common form between these steps.
 * Writing uses libpng's classic interface with its setjmp error path; reading uses the simplified
 * png_image interface, which reports errors by return value.
 */
#include "tools/lib/png_picture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qmtools {

RgbPicture pictureFromRgb565(const uint16_t* pixels, int width, int height, int stride) {
  RgbPicture p;
  p.width = width;
  p.height = height;
  p.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Source rows are stride pixels apart, output rows exactly width, so any gap between source
      // rows is dropped.
      const uint16_t c = pixels[static_cast<size_t>(y) * stride + x];
      uint8_t* o = &p.rgb[(static_cast<size_t>(y) * width + x) * 3];
      const int r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
      // Repeating the top bits in the low ones maps the full range onto 0-255: red 31 gives 248 |
      // 7 = 255, and 16 gives 128 | 4 = 132. A plain shift would leave white at 248.
      o[0] = static_cast<uint8_t>(r << 3 | r >> 2);
      o[1] = static_cast<uint8_t>(g << 2 | g >> 4);
      o[2] = static_cast<uint8_t>(b << 3 | b >> 2);
    }
  }
  return p;
}

bool writePng(const std::string& path, const RgbPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  const std::string temporary = path + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng's default error handler jumps back here, so this branch cleans up after a failed setup
  // and after any later write error. The info test comes first because png_jmpbuf needs a valid
  // png.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    std::fclose(f);
    std::remove(temporary.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, &picture.rgb[static_cast<size_t>(y) * picture.width * 3]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing before the rename brings out errors for bytes still buffered, so a failed flush
  // leaves an existing picture at path as it was.
  const bool flushed = std::fflush(f) == 0;
  std::fclose(f);
  if (!flushed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool readPng(const std::string& path, RgbPicture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Choosing the format between begin and finish makes libpng convert grey, palette or 16-bit
  // files to 8-bit RGB.
  image.format = PNG_FORMAT_RGB;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  // The zero fill matters: with no background given, libpng blends transparent pixels onto what
  // the buffer holds, here black.
  picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

PictureDifference comparePictures(const RgbPicture& a, const RgbPicture& b, int tolerance) {
  PictureDifference d;
  d.sameSize = a.width == b.width && a.height == b.height && a.rgb.size() == b.rgb.size();
  // Two empty pictures count as the same size with no difference; returning here also avoids
  // dividing by zero pixels.
  if (!d.sameSize || a.rgb.empty()) return d;
  size_t differing = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    int worst = 0;
    // A pixel is judged by its worst channel: deltas 3, 9 and 0 with tolerance 8 count as one
    // differing pixel, not a third of one.
    for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.rgb[i + c] - b.rgb[i + c]));
    d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
    if (worst > tolerance) ++differing;
  }
  d.differingShare = static_cast<double>(differing) / (a.rgb.size() / 3);
  return d;
}

}  // namespace qmtools
