/*
 * Keeps a byte stream as a queue of separate vectors, so adding data leaves earlier chunks alone
 * and consuming it mostly pops whole vectors. total_ changes only once the queue has changed, so a
 * failed append leaves the two in agreement. Neither append stores an empty chunk.
 */
#include "platform/zv_chunk_list.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kMaxTotal = UINT32_MAX;

}  // namespace

int ZVChunkList::append(const void* data, uint32_t size) {
  if (size == 0) return 0;
  // Subtracting avoids wrap-around: with total_ at 4294967290 there is room for 5, so a size of 6
  // is refused, whereas the 32-bit sum would wrap to 0.
  if (size > kMaxTotal - total_) return -9;
  try {
    const auto* bytes = static_cast<const uint8_t*>(data);
    chunks_.emplace_back(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return -9;
  }
  total_ += size;
  return 0;
}

int ZVChunkList::append(std::vector<uint8_t>&& chunk) {
  // Taken before the checks so that the caller's vector is empty on the failure returns too.
  std::vector<uint8_t> taken = std::move(chunk);
  chunk.clear();
  if (taken.empty()) return 0;
  if (taken.size() > kMaxTotal - total_) return -9;
  const auto size = static_cast<uint32_t>(taken.size());
  try {
    chunks_.push_back(std::move(taken));
  } catch (const std::bad_alloc&) {
    return -9;
  }
  total_ += size;
  return 0;
}

uint32_t ZVChunkList::copyOut(void* destination, uint32_t offset, uint32_t count) const {
  auto* out = static_cast<uint8_t*>(destination);
  uint32_t copied = 0;
  uint32_t start = 0;  // offset of the current chunk's first byte
  for (const std::vector<uint8_t>& c : chunks_) {
    if (copied == count) break;
    const auto size = static_cast<uint32_t>(c.size());
    // With chunks of 4 and 6 bytes, offset 3 and count 5, the first gives 1 byte from index 3 and
    // the second 4 bytes from index 0.
    if (offset < start + size) {
      const uint32_t from = offset > start ? offset - start : 0;
      const uint32_t n = std::min(size - from, count - copied);
      std::memcpy(out + copied, c.data() + from, n);
      copied += n;
    }
    start += size;
  }
  return copied;
}

void ZVChunkList::dropFront(uint32_t count) {
  while (count > 0 && !chunks_.empty()) {
    std::vector<uint8_t>& first = chunks_.front();
    if (count >= first.size()) {
      const auto size = static_cast<uint32_t>(first.size());
      count -= size;
      total_ -= size;
      chunks_.pop_front();
    } else {
      first.erase(first.begin(), first.begin() + count);
      total_ -= count;
      count = 0;
    }
  }
}

int ZVChunkList::flatten() {
  if (chunks_.size() < 2) return 0;
  std::vector<uint8_t> joined;
  try {
    joined.resize(total_);
  } catch (const std::bad_alloc&) {
    return -9;
  }
  copyOut(joined.data(), 0, total_);
  std::deque<std::vector<uint8_t>> one;
  try {
    one.push_back(std::move(joined));
  } catch (const std::bad_alloc&) {
    return -9;
  }
  // Swapped only after both allocations succeeded; the old chunks are freed with the local deque.
  chunks_.swap(one);
  return 0;
}

void ZVChunkList::clear() {
  chunks_.clear();
  total_ = 0;
}
