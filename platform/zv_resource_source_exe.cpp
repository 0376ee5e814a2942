/*
 * Builds resources from the program's own module along two paths. A tSTR is copied into a new
 * buffer that the ZVResource then owns, while any other type points straight at the module's data
 * and owns nothing. freeSourceBuffer records which path was taken, and releaseResource reads it to
 * decide whether there is a buffer to free.
 */
#include "platform/zv_resource_source_exe.h"

#include <new>

#include "compat/module_resources.h"
#include "compat/string_table.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource.h"

namespace {

// The string table holds texts of at most 1,023 characters.
constexpr int kStringBufferChars = 1024;

}  // namespace

std::unique_ptr<ZVResource> CZVResourceSourceEXE::getResource(uint32_t type, uint16_t id) {
  if (type == zv::fourCC("tSTR")) {
    std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[kStringBufferChars]);
    if (!buffer) return nullptr;
    const int length = LoadStringW(nullptr, id, buffer.get(), kStringBufferChars);
    // An empty string has length 0 and so counts as not found, like a missing one.
    if (length <= 0) return nullptr;
    buffer[length < kStringBufferChars ? length : kStringBufferChars - 1] = 0;
    auto r = std::unique_ptr<ZVResource>(new (std::nothrow) ZVResource());
    if (!r) return nullptr;
    r->source = this;
    r->text = buffer.get();
    r->data = reinterpret_cast<const uint8_t*>(buffer.get());
    // The size is that of the whole buffer, 1024 * 2 = 2048 bytes, whatever the text's length; the
    // text ends at its zero.
    r->size = kStringBufferChars * 2;
    r->type = type;
    r->id = id;
    // Moving the pointer leaves the array in place, so the text and data pointers set above stay
    // valid.
    r->sourceBuffer = std::move(buffer);
    r->freeSourceBuffer = true;
    return r;
  }

  // Spells the type as a name, highest byte first: 0x54626D70 becomes "Tbmp".
  const char16_t typeName[5] = {static_cast<char16_t>(type >> 24), static_cast<char16_t>((type >> 16) & 0xFF),
                                static_cast<char16_t>((type >> 8) & 0xFF), static_cast<char16_t>(type & 0xFF), 0};
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), typeName);
  // A resource numbered 0 cannot have a numeric name; it is named "0".
  if (!found && id == 0) found = FindResourceW(nullptr, u"0", typeName);
  if (!found) return nullptr;
  const void* data = LockResource(LoadResource(nullptr, found));
  if (!data) return nullptr;
  auto r = std::unique_ptr<ZVResource>(new (std::nothrow) ZVResource());
  if (!r) return nullptr;
  r->source = this;
  r->data = static_cast<const uint8_t*>(data);
  r->size = SizeofResource(nullptr, found);
  r->type = type;
  r->id = id;
  r->freeSourceBuffer = false;
  return r;
}

int CZVResourceSourceEXE::releaseResource(ZVResource* resource) {
  if (resource->freeSourceBuffer) {
    // The text of a tSTR is the buffer this source filled.
    if (resource->text == resource->sourceBuffer.get()) resource->text = nullptr;
    resource->sourceBuffer.reset();
  }
  resource->source = nullptr;
  resource->data = nullptr;
  resource->size = 0;
  resource->type = 0;
  resource->id = 0;
  return 0;
}
