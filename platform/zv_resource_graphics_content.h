// The program's resource set as the graphics layer's content.
#pragma once

#include "platform/zv_graphics_content.h"

class ZVResourceGraphicsContent : public ZVGraphicsContent {
 public:
  int useResource(uint32_t type, uint16_t id, bool remappedOnly, const Use& use) override;
  bool hasMode(uint16_t mode) override;
  // Tells the resource set to use the mode with the current language.
  void setMode(uint16_t mode) override;
};
