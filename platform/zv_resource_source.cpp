/*
 * Finds strings in tables split into blocks. selectStringTable scores the tables listed in kSTH
 * and stores the first block id and block count of the best; findString uses these to pick one
 * kSTB block and search it. Until a table has been chosen, findString returns null.
 */
#include "platform/zv_resource_source.h"

#include <algorithm>
#include <new>

#include "compat/wide_text.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource.h"

namespace {

constexpr uint16_t kUsEnglish = 1033;
constexpr int kBestScore = 34;

// Language outweighs mode: the exact language in a wrong mode scores 32, US English in the right
// mode only 18.
int score(uint16_t entryLanguage, uint8_t entryMode, uint16_t language, uint8_t mode) {
  const int languageScore = entryLanguage == language ? 32 : entryLanguage == kUsEnglish ? 16 : 0;
  if (entryMode == mode) return languageScore + 2;
  return languageScore + (entryMode == 0 ? 1 : 0);
}

}  // namespace

void CZVResourceSource::selectStringTable(uint16_t language, uint8_t mode) {
  tablesOn_ = false;
  bucketCount_ = 0;
  baseBlockId_ = 0;
  std::unique_ptr<ZVResource> header = getResource(zv::fourCC("kSTH"), 0);
  if (!header || !header->data || header->size < 5) return;
  const uint8_t* p = header->data;
  const uint16_t buckets = zv::loadU16(p);
  // A table of no blocks can hold no string (and would divide by zero).
  if (buckets == 0) return;
  // The stored count is limited to the entries that fit: 17 bytes leave room for 2 of 5 bytes
  // after the 5-byte head.
  const uint32_t count = std::min<uint32_t>(zv::loadU16(p + 3), (header->size - 5) / 5);
  int best = 0;
  for (uint32_t i = 0; i < count && best < kBestScore; ++i) {
    const uint8_t* e = p + 5 + 5 * i;
    const int s = score(zv::loadU16(e), e[2], language, mode);
    // On equal scores the earlier entry stays, and a score of 0 is never chosen.
    if (s > best) {
      best = s;
      baseBlockId_ = zv::loadU16(e + 3);
    }
  }
  if (best == 0) {
    baseBlockId_ = 0;
    return;
  }
  tablesOn_ = true;
  bucketCount_ = buckets;
}

std::unique_ptr<ZVResource> CZVResourceSource::findString(uint16_t id) {
  if (!tablesOn_ || bucketCount_ == 0) return nullptr;
  // With base 100 and 16 blocks, id 35 lies in block 100 + 3 = 103.
  const uint16_t blockId = static_cast<uint16_t>(baseBlockId_ + id % bucketCount_);
  std::unique_ptr<ZVResource> block = getResource(zv::fourCC("kSTB"), blockId);
  if (!block || !block->data || block->size < 1) return nullptr;
  const uint8_t* p = block->data;
  const uint32_t k = std::min<uint32_t>(p[0], (block->size - 1) / 6);
  if (k == 0) return nullptr;
  auto idAt = [p](uint32_t i) { return zv::loadU16(p + 1 + 6 * i); };
  uint32_t lo = 0;
  uint32_t hi = k - 1;
  int64_t found = -1;
  // Halving needs ids in ascending order. Both ends stay candidates, and the short range left is
  // scanned in full.
  while (hi > lo + 5) {
    const uint32_t mid = (lo + hi) / 2;
    const uint16_t at = idAt(mid);
    if (at == id) {
      found = mid;
      break;
    }
    if (at > id) hi = mid;
    else lo = mid;
  }
  for (uint32_t i = lo; found < 0 && i <= hi; ++i) {
    if (idAt(i) == id) found = i;
  }
  if (found < 0) return nullptr;
  const uint8_t* e = p + 1 + 6 * found;
  const uint32_t offset = zv::loadU16(e + 2);
  const uint32_t length = zv::loadU16(e + 4);
  // Subtracting, after the first test, avoids any wrap-around.
  if (offset > block->size || length > block->size - offset) return nullptr;

  std::unique_ptr<char16_t[]> text(new (std::nothrow) char16_t[length + 1]);
  auto result = std::unique_ptr<ZVResource>(new (std::nothrow) ZVResource());
  if (!text || !result) return nullptr;
  uint32_t n = 0;
  while (n < length && p[offset + n] != 0) {
    text[n] = compat::ansiToWide(p[offset + n]);
    ++n;
  }
  text[n] = 0;
  result->type = zv::fourCC("kSTR");
  result->id = id;
  result->text = text.get();
  result->data = reinterpret_cast<const uint8_t*>(text.get());
  // Size in bytes with the terminator: 3 characters give 8.
  result->size = (n + 1) * 2;
  // Moving the owner leaves the buffer in place, so text and data stay valid.
  result->ownedText = std::move(text);
  return result;
}
