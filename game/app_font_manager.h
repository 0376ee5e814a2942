// CAppFontManager: the game's font manager; its metrics come from the
// current screen layout.
#pragma once

#include "framework/zvf_font_manager.h"

class CAppFontManager : public CZVFFontManager {
 public:
  static constexpr uint16_t kSmallImage = 667;

  explicit CAppFontManager(CZVFObject* owner) : CZVFFontManager(owner) {}

  int16_t getLineGap(uint16_t fontId) override;
  int16_t getIconGap(uint16_t fontId) override;
  // The layout's height for image 667, else the image's own.
  int16_t getImageHeight(uint16_t imageId) override;
  int16_t getCharGap(uint16_t fontId) override;
  int16_t getGlyphWidth(uint16_t imageId) override;
};
