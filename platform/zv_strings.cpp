/*
 * Looks up strings by id and reads the application id out of one of them. ZVLoadStringTo covers
 * the executable's table and the platform's messages, while resourceString asks the resource set
 * and uses ZVLoadStringTo just when there is no set. ZVGetAppId tries both routes in turn and
 * parses each text with ZVParseAppId.
 */
#include "platform/zv_strings.h"

#include <cstring>
#include <new>

#include "compat/string_table.h"
#include "platform/ctl_state.h"
#include "platform/zv_message_strings.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_text_utils.h"

namespace {

constexpr size_t kLoadStringCapacity = 256;  // 255 characters and the terminator
constexpr size_t kResourceStringCapacity = 1024;

// A string through the resource set (content databases and the assets folder
// before the executable); the executable's table alone while there is no set.
int resourceString(uint16_t id, char16_t* buffer, size_t capacity) {
  CZVResourceManager* set = ZVGetResourceManager();
  if (!set) return ZVLoadStringTo(id, buffer, capacity);
  buffer[0] = 0;
  std::unique_ptr<ZVResource> text = set->findString(id);
  if (!text) return 0;
  // copyText gets a 16-bit size, so a larger capacity is held to 65535 instead of wrapping.
  const uint16_t size = static_cast<uint16_t>(capacity < 0xFFFF ? capacity : 0xFFFF);
  const int length = text->copyText(size, buffer);
  text->release();
  return length;
}

}  // namespace

int ZVLoadStringTo(uint16_t id, char16_t* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  // LoadStringW takes an int count, so a larger capacity is clamped rather than turned negative.
  const int cap = capacity > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(capacity);
  const int length = LoadStringW(nullptr, id, buffer, cap);
  // An empty string in the table counts as missing and goes on to the message strings.
  if (length > 0) return length;
  for (const ZVStringEntry& entry : ZVPlatformMessageStrings()) {
    if (entry.id != id) continue;
    // copy() cuts the text to capacity - 1 and adds no terminator, so there is always room for the
    // one written next.
    const size_t n = std::u16string_view(entry.text).copy(buffer, capacity - 1);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  return 0;
}

std::unique_ptr<char16_t[]> ZVLoadString(uint16_t id) {
  char16_t buffer[kLoadStringCapacity];
  const int length = ZVLoadStringTo(id, buffer, kLoadStringCapacity);
  if (length <= 0) return nullptr;
  std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[length + 1]);
  // length + 1 carries the terminator along with the characters.
  if (copy) std::memcpy(copy.get(), buffer, (length + 1) * sizeof(char16_t));
  return copy;
}

int16_t ZVParseAppId(std::u16string_view text) {
  size_t at = 0;
  for (int field = 0; field < 3; ++field) {
    while (at < text.size() && text[at] == u' ') ++at;
    const size_t start = at;
    while (at < text.size() && text[at] != u' ') ++at;
    if (start == at) return -1;
    // The first two fields need only exist; their text is not checked. "12 34 567 x" gives 567,
    // and "12 34" gives -1 because the third field is empty.
    if (field < 2) continue;
    std::u16string_view number = text.substr(start, at - start);
    bool negative = false;
    if (number[0] == u'-') {
      negative = true;
      number.remove_prefix(1);
    }
    // Five digits at most keep value within 99999, far from int32 overflow; the range test below
    // then rejects 40000. Leading zeros count too, so "000123" is refused.
    if (number.empty() || number.size() > 5) return -1;
    int32_t value = 0;
    for (char16_t c : number) {
      if (c < u'0' || c > u'9') return -1;
      value = value * 10 + (c - u'0');
    }
    if (negative) value = -value;
    if (value < -32768 || value > 32767) return -1;
    return static_cast<int16_t>(value);
  }
  return -1;
}

int16_t ZVGetAppId() {
  char16_t buffer[kResourceStringCapacity];
  int length = resourceString(g_ctlConfig.appIdStringId, buffer, kResourceStringCapacity);
  int16_t id = length > 0 ? ZVParseAppId(std::u16string_view(buffer, static_cast<size_t>(length))) : -1;
  // A negative number counts as no id here, just like a text that does not parse.
  if (id >= 0) return id;
  // The game's content uses the same string id for a message of its own, so
  // a text there that holds no id gives way to the executable's own string.
  length = ZVLoadStringTo(g_ctlConfig.appIdStringId, buffer, kResourceStringCapacity);
  if (length <= 0) return -1;
  return ZVParseAppId(std::u16string_view(buffer, static_cast<size_t>(length)));
}

int ZVSubstituteString(char16_t* text, size_t capacity, const char16_t* token, uint16_t stringId) {
  char16_t replacement[kResourceStringCapacity];
  // An empty string is treated as missing, so this call cannot be used to delete a token.
  if (resourceString(stringId, replacement, kResourceStringCapacity) <= 0) return -1;
  return ZVWStrReplaceAll(text, capacity, token, replacement);
}
