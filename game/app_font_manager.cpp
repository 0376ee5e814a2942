/*
 * Answers metric queries from the current layout's table when there is one, and from the base
 * class otherwise. The table is looked up on each call and nothing is kept here, so a new layout
 * counts from the next query. Its values hold for the whole screen: with a layout, the gaps and
 * the glyph width ignore the id passed.
 */
#include "game/app_font_manager.h"

#include "framework/zvf_application.h"
#include "game/app_layouts.h"

namespace {
// Without a layout (before the screen is set up) the base's answers hold.
bool hasLayout() { return ZVFCurrentLayout != nullptr; }
}  // namespace

int16_t CAppFontManager::getLineGap(uint16_t fontId) {
  return hasLayout() ? ZVFCurrentLayout[kLayoutFontLineGap] : CZVFFontManager::getLineGap(fontId);
}

int16_t CAppFontManager::getIconGap(uint16_t fontId) {
  return hasLayout() ? ZVFCurrentLayout[kLayoutFontIconGap] : CZVFFontManager::getIconGap(fontId);
}

int16_t CAppFontManager::getImageHeight(uint16_t imageId) {
  if (imageId == kSmallImage && hasLayout()) return ZVFCurrentLayout[kLayoutFontImageHeight];
  return CZVFFontManager::getImageHeight(imageId);
}

int16_t CAppFontManager::getCharGap(uint16_t fontId) {
  return hasLayout() ? ZVFCurrentLayout[kLayoutFontCharGap] : CZVFFontManager::getCharGap(fontId);
}

int16_t CAppFontManager::getGlyphWidth(uint16_t imageId) {
  return hasLayout() ? ZVFCurrentLayout[kLayoutFontGlyphWidth]
                     : CZVFFontManager::getGlyphWidth(imageId);
}
