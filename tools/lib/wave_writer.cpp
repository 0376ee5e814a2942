/*
 * Builds a RIFF WAVE image from the inside out: the chunks are gathered in a body first, because
 * the outer header in front of them states their total size.
 */
#include "tools/lib/wave_writer.h"

namespace qmtools {

namespace {

void le16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void le32(std::vector<uint8_t>& out, uint32_t v) {
  le16(out, v & 0xFFFF);
  le16(out, v >> 16);
}

void chunk(std::vector<uint8_t>& out, const std::string& id, const std::vector<uint8_t>& bytes) {
  // Chunk ids take exactly four bytes: shorter ones are filled with spaces, longer ones cut.
  for (size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
  // The size leaves out the pad byte: a 3-byte chunk states 3 but occupies 8 + 4 bytes.
  le32(out, static_cast<uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
  if (bytes.size() % 2) out.push_back(0);
}

}  // namespace

std::vector<uint8_t> writeWave(const WaveFields& fields, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> format;
  // Bits round up to whole bytes, so 12-bit samples take 2. Stereo at 16 bits gives 4 bytes a
  // frame, and at 22,050 Hz 88,200 bytes a second.
  const uint32_t frameBytes = fields.channels * ((fields.bits + 7) / 8);
  le16(format, 1);  // PCM
  le16(format, fields.channels);
  le32(format, fields.rate);
  le32(format, fields.rate * frameBytes);
  le16(format, frameBytes);
  le16(format, fields.bits);
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  chunk(body, "fmt ", format);
  for (const auto& [id, bytes] : fields.extraChunks) chunk(body, id, bytes);
  chunk(body, "data", samples);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  // Counts "WAVE" and the chunks but not these first 8 bytes: 4 sample bytes without extra chunks
  // give 4 + 24 + 12 = 40.
  le32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace qmtools
