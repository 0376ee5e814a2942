// The encoder of the three-stream packed LZ format (ZVPackedStream) that
// kPLN coding 2 and kBST compression 1 carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmtools {

// Packs the bytes into a stream with a 28-byte header: header length 28, the
// output size, and the lengths of the command, parameter and literal streams
// (all big-endian), then the three streams. Every command form is used where
// it pays: single literals and literal runs, byte repeats, near copies (up to
// 255 back, or 256-508 back), and copies from an absolute offset below 65536.
std::vector<uint8_t> packLz(const uint8_t* data, size_t size);

}  // namespace qmtools
