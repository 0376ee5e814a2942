/*
 * Keeps one borrowed content pointer, null until a caller installs one.
 */
#include "platform/zv_graphics_content.h"

namespace {
ZVGraphicsContent* gContent = nullptr;
}

void ZVSetGraphicsContent(ZVGraphicsContent* content) { gContent = content; }
ZVGraphicsContent* ZVGetGraphicsContent() { return gContent; }
