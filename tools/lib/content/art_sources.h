// The art of one screen mode: planes and blob sets drawn as SVG, and the
// bitmap fonts, each rendered at the mode's size.
#pragma once

#include <set>
#include <string>

#include "tools/lib/content/content_builder.h"
#include "tools/lib/content/resource_list.h"

namespace qmcontent {

// Adds the planes (kPLN) and blob sets (kBST) that the art file `file`
// (relative to the content folder) describes, rendered for `mode`, under
// their own ids; records every file read in inputs.
void addArt(const std::string& contentDir, const std::string& file, const ScreenMode& mode, ResourceList* out,
            std::set<std::string>* inputs);

// Adds the blob sets of the bitmap fonts that `file` describes.
void addFonts(const std::string& contentDir, const std::string& fontDir, const std::string& file,
              const std::u16string& glyphOrder, const ScreenMode& mode, ResourceList* out,
              std::set<std::string>* inputs);

}  // namespace qmcontent
