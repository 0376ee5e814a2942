// The items of the button bar (menu kind 3): ZVFButtonBarItemType, the base
// with what every item holds, ZVFButtonBarButton, a stretchable three-part
// button with its caption, and ZVFButtonBarMenuItem, an icon with its
// caption beneath. Each reads its 26-byte record, measures itself and draws
// itself into the cell the bar gives it.
#pragma once

#include <cstdint>
#include <string>

#include "framework/zvf_dirty_grid.h"

class CZVFApplication;
class ZVFMenuRecordReader;

struct ZVFButtonBarItemType {
  static constexpr uint32_t kRecordSize = 26;

  virtual ~ZVFButtonBarItemType();
  // Draws the item into the cell; alphas lose the transparency and the dim
  // amount, held to 0..255.
  virtual void draw(const ZVFRect& cell, int transparency, int dimAmount);
  // Reads the fields of the item's form from the record at offset (the bar
  // checked that its 26 bytes are there).
  virtual void read(const ZVFMenuRecordReader& record, uint32_t offset);
  // Reads the caption and sets width and height.
  virtual void measure();

  uint16_t command = 0;
  uint16_t caption = 0xFFFF;  // string id
  uint16_t flags = 0;
  uint8_t pressed = 0;
  int16_t width = 0;
  int16_t height = 0;
  CZVFApplication* app = nullptr;
  std::u16string text;  // the caption, read when measured
  // Three-part button: the caption's width and height. Icon item: the
  // horizontal offsets of the icon and of the caption.
  int16_t valueA = 0;
  int16_t valueB = 0;

 protected:
  // The alpha an element draws with: alpha - transparency - dim, 0..255.
  static int itemAlpha(int alpha, int transparency, int dimAmount);
  // Reads and measures the caption as word-wrapped text within the screen
  // width when its font and text exist; false otherwise.
  bool measureCaption(uint16_t font, int16_t* w, int16_t* h);
};

struct ZVFButtonBarButton : ZVFButtonBarItemType {
  enum : uint32_t { kFirst = 0, kMiddle = 1, kLast = 2 };

  void draw(const ZVFRect& cell, int transparency, int dimAmount) override;
  void read(const ZVFMenuRecordReader& record, uint32_t offset) override;
  void measure() override;

  uint32_t position = kMiddle;  // in the record's order; an only item is the first
  uint16_t captionFont = 0xFFFF;
  uint8_t captionAlpha = 255;
  uint16_t images[3] = {0xFFFF, 0xFFFF, 0xFFFF};  // left, middle (repeated), right
  uint8_t imageAlpha = 255;
  uint16_t pressedImages[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t pressedAlpha = 255;
};

struct ZVFButtonBarMenuItem : ZVFButtonBarItemType {
  void draw(const ZVFRect& cell, int transparency, int dimAmount) override;
  void read(const ZVFMenuRecordReader& record, uint32_t offset) override;
  void measure() override;

  uint16_t icon = 0xFFFF;
  uint8_t iconAlpha = 255;
  uint16_t captionFont = 0xFFFF;
  uint8_t captionAlpha = 255;
  int16_t captionY = 0;  // the caption's offset below the item's top
  int16_t gap = 0;       // between the icon and the caption, from the bar's header
};
