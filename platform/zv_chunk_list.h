// The response of an HTTP request as it arrived: a list of byte chunks in
// arrival order and their total size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class ZVChunkList {
 public:
  // Appends a copy of size bytes as one chunk (nothing for 0 bytes). 0, or
  // -9 when memory runs out or the total would pass 2^32 - 1 bytes; the
  // list is then unchanged.
  int append(const void* data, uint32_t size);
  // The same, taking the bytes over; chunk is left empty either way.
  int append(std::vector<uint8_t>&& chunk);

  uint32_t totalSize() const { return total_; }
  size_t chunkCount() const { return chunks_.size(); }
  // The chunk at index, which must be below chunkCount.
  const std::vector<uint8_t>& chunk(size_t index) const { return chunks_[index]; }

  // Copies up to count bytes from offset into destination and returns the
  // number copied (0 when offset is at or past the end).
  uint32_t copyOut(void* destination, uint32_t offset, uint32_t count) const;
  // Drops count bytes from the front (all of them when count is larger); a
  // chunk that is only partly dropped keeps its remaining bytes.
  void dropFront(uint32_t count);
  // Joins every chunk into one. 0, or -9 when memory runs out (the list is
  // then unchanged).
  int flatten();
  void clear();

 private:
  std::deque<std::vector<uint8_t>> chunks_;
  uint32_t total_ = 0;
};
