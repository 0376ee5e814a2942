/*
 * Gives the audio tests scratch folders, shell commands, whole-file access and WAV images built in
 * memory. formatChunk and s16Bytes produce the parts, riffImage joins them, and the put helpers
 * write numbers with the low byte first, whatever the machine's own order.
 */
#include "audio_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "compat/file_system.h"

namespace audiotest {

std::string scratchFolder(const std::string& name) {
  // The process id keeps test programs running at the same time out of each other's folders.
  std::string folder = std::string(QM_TEST_SCRATCH) + "/audio-" + std::to_string(getpid()) + "/" + name;
  compat::makeFolders(folder);
  return folder;
}

bool haveTool(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  // A failed read gives the same empty vector as an empty file.
  if (compat::readWholeFile(path, &bytes) != 0) bytes.clear();
  return bytes;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return compat::writeFileAtomic(path, bytes.data(), bytes.size()) == 0;
}

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

Chunk formatChunk(uint32_t rate, uint16_t bits, uint16_t channels) {
  Chunk c{"fmt ", {}};
  // Bytes per frame: 2 channels of 16 bits give 4, so at 44100 the byte rate is 176400.
  uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
  put16(c.payload, 1);  // PCM
  put16(c.payload, channels);
  put32(c.payload, rate);
  put32(c.payload, rate * align);
  put16(c.payload, align);
  put16(c.payload, bits);
  return c;
}

std::vector<uint8_t> riffImage(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const Chunk& c : chunks) {
    body.insert(body.end(), c.id.begin(), c.id.end());
    // A claimed size of 0 or more replaces the real one in the header only, which lets a test
    // build a chunk whose header disagrees with its payload.
    put32(body, c.claimedSize >= 0 ? static_cast<uint32_t>(c.claimedSize) : static_cast<uint32_t>(c.payload.size()));
    body.insert(body.end(), c.payload.begin(), c.payload.end());
    // Chunks start at even offsets. The pad byte is left out of the chunk's own size but counts in
    // the RIFF size below.
    if (c.payload.size() & 1) body.push_back(0);
  }
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> s16Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

std::vector<int16_t> s16Samples(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> out;
  // A single byte left at the end is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    out.push_back(static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
  }
  return out;
}

}  // namespace audiotest
