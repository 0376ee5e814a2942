/*
 * Turns a resource's bytes into cached wide text and gives the data back to its source. The length
 * and copy methods both go through getText, so the first of them to run makes the text and later
 * calls reuse it until release.
 */
#include "platform/zv_resource.h"

#include <algorithm>
#include <new>

#include "compat/wide_text.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource_source.h"

ZVResource::~ZVResource() { release(); }

const char16_t* ZVResource::getText() {
  if (text) return text;
  // Null data with size 0 passes and gives an empty text.
  if (!data && size) return nullptr;
  size_t length = 0;
  std::unique_ptr<char16_t[]> buffer;
  if (type == zv::fourCC("tSTR")) {
    // Whole 16-bit characters only: a size of 5 gives a limit of 2.
    const size_t limit = size / 2;
    while (length < limit && (data[2 * length] | data[2 * length + 1]) != 0) ++length;
    buffer.reset(new (std::nothrow) char16_t[length + 1]);
    if (!buffer) return nullptr;
    for (size_t i = 0; i < length; ++i) {
      buffer[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
  } else {
    // The last byte is the terminator's place, as the format writes it.
    const size_t limit = size ? size - 1 : 0;
    while (length < limit && data[length] != 0) ++length;
    buffer.reset(new (std::nothrow) char16_t[length + 1]);
    if (!buffer) return nullptr;
    for (size_t i = 0; i < length; ++i) buffer[i] = compat::ansiToWide(data[i]);
  }
  buffer[length] = 0;
  ownedText = std::move(buffer);
  text = ownedText.get();
  return text;
}

uint16_t ZVResource::getTextLength() {
  const char16_t* t = getText();
  if (!t) return 0;
  size_t n = 0;
  while (t[n] && n < 0xFFFF) ++n;
  return static_cast<uint16_t>(n);
}

uint16_t ZVResource::copyText(uint16_t size, char16_t* buffer) {
  if (size == 0 || !buffer) return 0;
  const char16_t* t = getText();
  uint16_t n = 0;
  if (t) {
    // One place is kept for the terminator, so a size of 5 copies at most 4 characters.
    while (n + 1 < size && t[n]) {
      buffer[n] = t[n];
      ++n;
    }
  }
  buffer[n] = 0;
  return n;
}

void ZVResource::release() {
  ownedText.reset();
  text = nullptr;
  if (source && data) {
    source->releaseResource(this);
  } else if (!source) {
    // A text made by a string table: its data were the text just freed.
    data = nullptr;
    size = 0;
  }
  // Makes a second release harmless to the source: the destructor's call no longer reaches it.
  source = nullptr;
}
