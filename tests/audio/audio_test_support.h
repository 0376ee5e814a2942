// Helpers of the audio tests: scratch folders, external referee tools and
// RIFF WAV images built in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

// A fresh folder under the scratch folder, unique to this process and name.
std::string scratchFolder(const std::string& name);

// True when the program is on the PATH.
bool haveTool(const char* program);
// Runs a shell command line; true when it exits with 0.
bool run(const std::string& command);
// The whole file, or empty when it cannot be read.
std::vector<uint8_t> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// One chunk of a RIFF file: a four-character id and its payload.
struct Chunk {
  std::string id;
  std::vector<uint8_t> payload;
  // Writes this size in the header instead of the payload's (a lying chunk).
  int64_t claimedSize = -1;
};

// A 16-byte PCM format chunk.
Chunk formatChunk(uint32_t rate, uint16_t bits, uint16_t channels);
// "RIFF" size "WAVE" and the chunks in order, each padded to an even size.
std::vector<uint8_t> riffImage(const std::vector<Chunk>& chunks);

// Little-endian signed 16-bit samples as bytes, and back.
std::vector<uint8_t> s16Bytes(const std::vector<int16_t>& samples);
std::vector<int16_t> s16Samples(const std::vector<uint8_t>& bytes);

}  // namespace audiotest
