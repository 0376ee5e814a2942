// Rasterises the glyphs of a bitmap font from an outline font file through
// FreeType, styled as the game's fonts are: a vertical fill gradient, an
// outline and a drop shadow, all with alpha.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/content/json_source.h"
#include "tools/lib/content/rgba_image.h"

namespace qmcontent {

struct GlyphStyle {
  double pixelSize = 12;  // the em size in pixels
  Rgba fillTop{255, 255, 255, 255};
  Rgba fillBottom{255, 255, 255, 255};
  int outline = 0;  // outline width in pixels, 0 for none
  Rgba outlineColour{0, 0, 0, 255};
  int shadowX = 0, shadowY = 0;  // drop-shadow offset in pixels, 0, 0 for none
  Rgba shadowColour{0, 0, 0, 128};
  int tracking = 0;  // pixels added to (or, negative, taken from) every advance
};

// One picture per character of `characters`, all of one height (the font's
// line height plus the outline and shadow); each as wide as the character's
// advance plus the outline and shadow. Throws ContentError naming sourceName
// and field when the face cannot be loaded or lacks a character.
std::vector<RgbaImage> rasteriseGlyphs(const std::string& facePath, const std::u32string& characters,
                                       const GlyphStyle& style, const std::string& sourceName,
                                       const std::string& field);

}  // namespace qmcontent
