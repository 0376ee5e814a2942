/*
 * Turns each character of a string into its own styled picture. rasteriseGlyphs opens the face,
 * derives one pixel height from the face's metrics, then renders each character to a coverage map,
 * thickens a copy of it with dilate for the outline and shadow, and blends shadow, outline and
 * fill in that order through over. The FreeType library handle is shared by all calls, while the
 * face belongs to a single call. A character that fails ends the whole call with an exception, so
 * no partial list is returned.
 */
#include "tools/lib/content/glyph_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "tools/lib/content/content_error.h"

namespace qmcontent {
namespace {

// A failed initialisation leaves lib null, which rasteriseGlyphs tests before it opens a face.
struct Library {
  FT_Library lib = nullptr;
  Library() { FT_Init_FreeType(&lib); }
  ~Library() { if (lib) FT_Done_FreeType(lib); }
};

// Closes the face on every way out of rasteriseGlyphs, including the throws.
struct Face {
  FT_Face face = nullptr;
  ~Face() { if (face) FT_Done_Face(face); }
};

// Coverage grown by r pixels in every direction (a round brush).
std::vector<uint8_t> dilate(const std::vector<uint8_t>& cover, int w, int h, int r) {
  // With no outline the ring equals the glyph itself, so the shadow is then cast by the bare
  // glyph.
  if (r <= 0) return cover;
  std::vector<uint8_t> out(cover.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int best = 0;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          const int yy = y + dy, xx = x + dx;
          if (yy < 0 || yy >= h || xx < 0 || xx >= w) continue;
          const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
          if (d > r + 0.5) continue;
          // The brush's rim is soft over its last half pixel.
          const double edge = std::clamp(r + 0.5 - d, 0.0, 1.0);
          // Takes the strongest contribution, not the sum, so overlapping brush positions can't
          // exceed 255. With r = 1, a lone pixel of 255 stays 255, gives 127 to its side
          // neighbours (distance 1, edge 0.5) and 21 to its diagonal ones (edge about 0.086).
          best = std::max(best, static_cast<int>(cover[static_cast<size_t>(yy) * w + xx] * edge));
        }
      }
      out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(best);
    }
  }
  return out;
}

// Straight-alpha "over" of colour c at coverage k (0-255) onto pixel d.
void over(uint8_t* d, const Rgba& c, int k) {
  // Colour alpha scales coverage. For example, opaque white at coverage 128 over black of alpha
  // 128 gives sa 128, oa 128 + 63 = 191 and a channel value of 32640 / 191 = 170.
  const int sa = c.a * k / 255;
  if (sa == 0) return;
  const int da = d[3];
  const int oa = sa + da * (255 - sa) / 255;
  if (oa == 0) return;
  for (int i = 0; i < 3; ++i) {
    const int sc = i == 0 ? c.r : i == 1 ? c.g : c.b;
    d[i] = static_cast<uint8_t>((sc * sa + d[i] * da * (255 - sa) / 255) / oa);
  }
  d[3] = static_cast<uint8_t>(oa);
}

}  // namespace

std::vector<RgbaImage> rasteriseGlyphs(const std::string& facePath, const std::u32string& characters,
                                       const GlyphStyle& style, const std::string& sourceName,
                                       const std::string& field) {
  // Initialised on the first call and kept until the program exits, so it outlives every Face, as
  // FreeType requires.
  static Library library;
  Face face;
  if (!library.lib || FT_New_Face(library.lib, facePath.c_str(), 0, &face.face) != 0) {
    throw ContentError(sourceName, field, "cannot load the font face " + facePath);
  }
  // FreeType takes sizes in 1/64 points, and at 72 dpi a point is one pixel, so 12 pixels become
  // 768. The width of 0 means the same as the height.
  FT_Set_Char_Size(face.face, 0, static_cast<FT_F26Dot6>(std::lround(style.pixelSize * 64)), 72, 72);
  // Both metrics are rounded up to whole pixels: 720 (11.25 pixels) becomes 12. FreeType's
  // descender is negative below the baseline, hence the sign change on the next line.
  const int ascender = static_cast<int>((face.face->size->metrics.ascender + 63) >> 6);
  const int descender = static_cast<int>((-face.face->size->metrics.descender + 63) >> 6);
  const int pad = style.outline;
  const int shadowW = std::abs(style.shadowX), shadowH = std::abs(style.shadowY);
  const int height = ascender + descender + 2 * pad + shadowH;

  std::vector<RgbaImage> glyphs;
  for (char32_t ch : characters) {
    // FreeType returns index 0 for a character the face doesn't map.
    const FT_UInt index = FT_Get_Char_Index(face.face, ch);
    if (index == 0) {
      throw ContentError(sourceName, field, facePath + " has no glyph for U+" + std::to_string(ch));
    }
    if (FT_Load_Glyph(face.face, index, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face.face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      throw ContentError(sourceName, field, facePath + " cannot render U+" + std::to_string(ch));
    }
    // The slot belongs to the face and is overwritten by the next load, so its bitmap is copied
    // into cover within this pass.
    const FT_GlyphSlot g = face.face->glyph;
    // Rounds to the nearest pixel, so 480 (7.5 pixels) becomes 8. Strong negative tracking can't
    // take the advance below 1.
    const int advance = std::max(1, static_cast<int>((g->advance.x + 32) >> 6) + style.tracking);
    // Ink that reaches past the (tracked) advance widens the glyph rather
    // than being cut off.
    const int ink = std::max(0, g->bitmap_left) + static_cast<int>(g->bitmap.width);
    const int width = std::max(advance, ink) + 2 * pad + shadowW;
    // Coverage of the glyph itself, placed on the baseline; a glyph that
    // reaches left of its origin is moved right so that nothing is cut.
    std::vector<uint8_t> cover(static_cast<size_t>(width) * height, 0);
    const int left = pad + std::max(0, g->bitmap_left);
    // bitmap_top counts upwards from the baseline, which lies at row pad + ascender in every
    // picture, so the glyphs line up.
    const int top = pad + ascender - g->bitmap_top;
    for (unsigned row = 0; row < g->bitmap.rows; ++row) {
      for (unsigned col = 0; col < g->bitmap.width; ++col) {
        const int x = left + static_cast<int>(col);
        const int y = top + static_cast<int>(row);
        // Ink above or below the line height is dropped here, since the height doesn't grow for a
        // single glyph as the width does.
        if (x < 0 || x >= width || y < 0 || y >= height) continue;
        cover[static_cast<size_t>(y) * width + x] = g->bitmap.buffer[row * g->bitmap.pitch + col];
      }
    }
    const std::vector<uint8_t> ring = dilate(cover, width, height, style.outline);
    RgbaImage image(width, height);
    // Only one of each pair of offsets is non-zero. A shadowX of 2 shifts the shadow by 2 and
    // leaves the glyph at 0; -2 leaves the shadow at 0 and shifts the glyph by 2.
    const int sx0 = std::max(0, style.shadowX), sy0 = std::max(0, style.shadowY);
    const int gx0 = std::max(0, -style.shadowX), gy0 = std::max(0, -style.shadowY);
    // Shadow, then outline, then fill; the glyph sits on the side away from
    // its shadow.
    auto coverAt = [&](const std::vector<uint8_t>& m, int x, int y) -> int {
      // The shifted lookups reach outside the map near the edges, where there is no coverage.
      if (x < 0 || x >= width || y < 0 || y >= height) return 0;
      return m[static_cast<size_t>(y) * width + x];
    };
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint8_t* d = image.at(x, y);
        if (style.shadowX || style.shadowY) over(d, style.shadowColour, coverAt(ring, x - sx0, y - sy0));
        if (style.outline) over(d, style.outlineColour, coverAt(ring, x - gx0, y - gy0));
        // The gradient spans the full picture height, not the glyph's ink, so a given row has the
        // same fill colour in every character.
        const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
        const Rgba fill{static_cast<uint8_t>(style.fillTop.r + (style.fillBottom.r - style.fillTop.r) * t),
                        static_cast<uint8_t>(style.fillTop.g + (style.fillBottom.g - style.fillTop.g) * t),
                        static_cast<uint8_t>(style.fillTop.b + (style.fillBottom.b - style.fillTop.b) * t),
                        static_cast<uint8_t>(style.fillTop.a + (style.fillBottom.a - style.fillTop.a) * t)};
        over(d, fill, coverAt(cover, x - gx0, y - gy0));
      }
    }
    glyphs.push_back(std::move(image));
  }
  return glyphs;
}

}  // namespace qmcontent
