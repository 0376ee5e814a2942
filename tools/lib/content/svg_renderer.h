// Renders SVG art with librsvg and cairo at the pixel size a screen mode
// needs.
#pragma once

#include <string>

#include "tools/lib/content/rgba_image.h"

namespace qmcontent {

enum class SvgFit {
  kStretch,  // the document's view box fills the size exactly
  kContain,  // the whole view box, centred, aspect kept (transparent margins)
  kCover,    // the view box fills the size, centred, aspect kept, overflow cut
};

// Renders the document at path (or only its element with that id, placed as
// in the whole document) into a picture of width x height. Throws
// ContentError naming `sourceName` and `field` when the file cannot be read
// or parsed, or names no such element.
RgbaImage renderSvg(const std::string& path, const std::string& sourceName, const std::string& field,
                    int width, int height, SvgFit fit, const std::string& elementId = "");

}  // namespace qmcontent
