/*
 * Maps language ids to block tags and reads word blocks in place without copying them. A block
 * must pass assign before its records are read, and the bytes must outlive the view, which keeps
 * only a pointer into them.
 */
#include "framework/zvf_dict_block.h"

#include <cstddef>

#include "platform/zv_byte_order.h"

namespace {

struct LanguageTag {
  uint16_t language;
  uint32_t tag;
};

constexpr LanguageTag kLanguageTags[] = {
    {1028, ZVFDictTag('z', 'h')}, {1030, ZVFDictTag('d', 'k')}, {1031, ZVFDictTag('d', 'e')},
    // 1032 shares the Chinese tag, as the word lists were laid out that way.
    {1032, ZVFDictTag('z', 'h')}, {1033, ZVFDictTag('e', 'n')}, {1034, ZVFDictTag('e', 's')},
    {1035, ZVFDictTag('f', 'i')}, {1036, ZVFDictTag('f', 'r')}, {1040, ZVFDictTag('i', 't')},
    {1041, ZVFDictTag('j', 'a')}, {1042, ZVFDictTag('k', 'r')}, {1043, ZVFDictTag('n', 'l')},
    {1046, ZVFDictTag('p', 't')}, {1053, ZVFDictTag('s', 'e')},
};

// Compares k bytes as unsigned values; the keys are a dozen bytes at most, too
// short for a library call to pay.
inline int compareBytes(const uint8_t* a, const uint8_t* b, size_t k) {
  for (size_t i = 0; i < k; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace

bool ZVFDictTagForLanguage(uint16_t language, uint32_t* tag) {
  for (const LanguageTag& entry : kLanguageTags) {
    if (entry.language == language) {
      *tag = entry.tag;
      return true;
    }
  }
  return false;
}

bool ZVFDictBlock::assign(const uint8_t* data, uint32_t size, uint32_t length) {
  // Cleared first so that a refused block leaves an empty view, not the previous one.
  records_ = nullptr;
  count_ = 0;
  length_ = 0;
  if (!data || length < 2 || size < 2) return false;
  const uint32_t count = zv::loadU16(data);
  // Computed in 64 bits so that a large length can't wrap and pass. Three records of five-letter
  // words need 2 + 3 x 4 = 14 bytes.
  if (2 + static_cast<uint64_t>(count) * (length - 1) > size) return false;
  records_ = data + 2;
  count_ = count;
  length_ = length;
  return true;
}

int64_t ZVFDictBlock::find(const uint8_t* key) const {
  // Without this, count_ - 1 would wrap to a huge upper bound.
  if (count_ == 0) return -1;
  const size_t k = length_ - 2;
  uint32_t lo = 0;
  uint32_t hi = count_ - 1;
  // Both bounds stay inside the range. With 10 records mid is 4; if that record is greater than
  // the key, records 0 to 4 are scanned.
  while (hi > lo + 5) {
    const uint32_t mid = (lo + hi) / 2;
    const int order = compareBytes(record(mid), key, k);
    if (order == 0) return mid;
    if (order > 0) hi = mid;
    else lo = mid;
  }
  for (uint32_t i = lo; i <= hi; ++i) {
    if (compareBytes(record(i), key, k) == 0) return i;
  }
  return -1;
}
