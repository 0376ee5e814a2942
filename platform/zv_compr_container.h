// The "COMPR" container of save files: a zlib stream of the XML text behind
// a 10-byte header.
//
//   offset 0, 5 bytes  "COMPR"
//   offset 5, 1 byte   0
//   offset 6, 4 bytes  L, big-endian: length of the XML text + 1 for its zero
//   offset 10, rest    zlib stream (RFC 1950) of those L bytes, zero included
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kZVComprHeaderSize = 10;

// The largest text a save file may hold (L included its zero). Settings files
// are a few kilobytes; anything near this is damaged or hostile.
constexpr uint32_t kZVComprMaxText = 16u << 20;

// True when the bytes begin with the container's signature ("COMPR").
bool ZVIsComprContainer(const uint8_t* bytes, size_t size);

// Wraps text: header, then the zlib stream of text and its zero. 0, -1 when
// the text is too long for the container or zlib fails, -2 when memory runs
// out.
int ZVComprEncode(const std::string& text, std::vector<uint8_t>* out);

// Reads the stated length L; false when the header is short or malformed or
// L is 0 or above kZVComprMaxText.
bool ZVComprStatedLength(const uint8_t* bytes, size_t size, uint32_t* length);

// Unwraps a container into the XML text (without its zero). 0; -1 for a
// damaged container (bad header or length, a zlib error, other than exactly L
// bytes, a zero anywhere but at the end); -2 when the L bytes cannot be
// allocated at once (see ZVComprInflateToFile).
int ZVComprDecode(const uint8_t* bytes, size_t size, std::string* text);

// The same, inflating in pieces of 32768 bytes into a new scratch file at
// scratchPath (the text without its zero), so no buffer of L bytes is needed.
// 0, or -1 as for ZVComprDecode or when the file cannot be written (it is
// then removed).
int ZVComprInflateToFile(const uint8_t* bytes, size_t size, const std::string& scratchPath);

// Test hook: one-piece buffers above this many bytes count as not
// allocatable (0 switches the limit off).
void ZVComprSetBufferLimitForTest(size_t bytes);
