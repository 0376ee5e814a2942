// The three-stream packed LZ format (ZVPackedStream) and its decoder.
//
// Header, big-endian: byte 1 header length H; at 8 the output size (u32); at
// 12, 16 and 20 the lengths of the command, parameter and literal streams
// (u32 each); at 24 a word that is not used. The three streams follow one
// another from offset H, each read in order through its own position.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kPackedHeaderSize = 28;

// Decodes a packed stream of `length` bytes into at most `capacity` bytes of
// output. Returns the output size the header names (which the caller checks
// against what it expects), or -1 for a malformed stream: a header or a
// stream outside the input, a command that runs out of its stream's bytes,
// or a copy from before the start of the output or from bytes not yet
// written. Output beyond the capacity is dropped, never written.
// *produced (when given) gets the bytes written, at most the capacity: a
// caller that reads the whole output checks that the streams filled it.
long long ZVDecompress(const uint8_t* stream, size_t length, uint8_t* output, size_t capacity,
                       size_t* produced = nullptr);

// The output size a packed stream's header names, or -1 when the header is
// shorter than its fixed part.
long long ZVPackedOutputSize(const uint8_t* stream, size_t length);
