// The kPCM encoder against ffmpeg's adpcm_yamaha: ffmpeg decodes our codes to
// exactly the values the encoder tracked, and our choice of codes follows the
// input at least as closely as ffmpeg's own encoder does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compat/file_system.h"
#include "tools/lib/content/adpcm_encoder.h"
#include "tools/lib/content/sound_synth.h"

namespace {

// The shell's command -v gives status 0 only when it finds the program, so a machine without
// ffmpeg skips the comparison.
bool haveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

// Joins each pair of bytes low byte first, whatever the host's order: FE FF becomes -2. Halving
// the size drops an odd last byte.
std::vector<int16_t> readS16(const std::string& path) {
  std::vector<uint8_t> bytes;
  compat::readWholeFile(path, &bytes);
  std::vector<int16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return out;
}

// Signal-to-noise ratio in decibels, taken over the shorter of the two lengths, so a padding
// sample at the end does not count. For reference 1000 and got 990 the signal is 1000000 and the
// noise 100, which gives 40 dB.
double snr(const std::vector<int16_t>& reference, const std::vector<int16_t>& got) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < reference.size() && i < got.size(); ++i) {
    signal += double(reference[i]) * reference[i];
    noise += (double(reference[i]) - got[i]) * (double(reference[i]) - got[i]);
  }
  // The floor of 1 keeps two identical sounds from dividing by zero.
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

// A chirp, a decaying tone and filtered noise: the kinds of effect the game has.
std::vector<int16_t> testSound() {
  qmcontent::SynthSound s;
  s.rate = 8000;
  qmcontent::SynthLayer chirp;
  chirp.from = 200;
  chirp.to = 2400;
  chirp.length = 0.3;
  qmcontent::SynthLayer tone;
  tone.wave = qmcontent::SynthLayer::Wave::kTriangle;
  // The layers overlap a little: the tone starts at 0.25 s, before the chirp ends at 0.3, and the
  // noise at 0.5, before the tone ends at 0.55.
  tone.start = 0.25;
  tone.from = 660;
  tone.length = 0.3;
  tone.decay = 0.1;
  qmcontent::SynthLayer noise;
  noise.wave = qmcontent::SynthLayer::Wave::kNoise;
  noise.start = 0.5;
  noise.from = 1500;
  noise.length = 0.2;
  s.layers = {chirp, tone, noise};
  s.peak = 0.9;
  return qmcontent::toPcm16(qmcontent::synthesise(s));
}

TEST(AdpcmEncoder, FfmpegDecodesWhatTheEncoderTracked) {
  if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string dir = std::string(QM_TEST_SCRATCH) + "/adpcm-encoder";
  compat::makeFolders(dir);
  const std::vector<int16_t> input = testSound();
  std::vector<int16_t> tracked;
  const std::vector<uint8_t> codes = qmcontent::encodeYamahaAdpcm(input, &tracked);
  // Two samples share one byte of codes, so an odd count rounds up, and the tracked values cover
  // the padding as well: 5 samples give 3 bytes and 6 tracked values.
  ASSERT_EQ(codes.size(), (input.size() + 1) / 2);
  ASSERT_EQ(tracked.size(), codes.size() * 2);
  const std::vector<uint8_t> wav = qmcontent::wrapAdpcmInWav(codes, 8000);
  ASSERT_EQ(compat::writeFileAtomic(dir + "/ours.wav", wav.data(), wav.size()), 0);
  ASSERT_EQ(std::system(("ffmpeg -v error -y -i " + dir + "/ours.wav -f s16le -acodec pcm_s16le " + dir +
                         "/ours.raw").c_str()), 0);
  const std::vector<int16_t> decoded = readS16(dir + "/ours.raw");
  ASSERT_EQ(decoded.size(), tracked.size());
  int differences = 0;
  for (size_t i = 0; i < decoded.size(); ++i) {
    // The count goes up on each mismatch, but only the first five are printed, so a drift early in
    // the sound does not flood the log.
    if (decoded[i] != tracked[i] && differences++ < 5) ADD_FAILURE() << "sample " << i << ": ffmpeg " << decoded[i]
                                                                     << ", encoder " << tracked[i];
  }
  EXPECT_EQ(differences, 0);

  // ffmpeg's own encoding of the same input, decoded by ffmpeg.
  std::vector<uint8_t> pcm;
  for (int16_t s : input) {
    pcm.push_back(static_cast<uint8_t>(s));
    // Going through uint16_t makes the shift work on the bit pattern of a negative sample, so -2
    // is written as FE FF, the s16le order named in the command below.
    pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  ASSERT_EQ(compat::writeFileAtomic(dir + "/in.raw", pcm.data(), pcm.size()), 0);
  ASSERT_EQ(std::system(("ffmpeg -v error -y -f s16le -ar 8000 -ac 1 -i " + dir + "/in.raw -c:a adpcm_yamaha " + dir +
                         "/theirs.wav && ffmpeg -v error -y -i " + dir + "/theirs.wav -f s16le -acodec pcm_s16le " +
                         dir + "/theirs.raw").c_str()), 0);
  const std::vector<int16_t> theirs = readS16(dir + "/theirs.raw");
  const double ours = snr(input, decoded), reference = snr(input, theirs);
  EXPECT_GT(ours, 20.0) << "the encoding is too coarse";
  // Half a decibel of slack lets the two encoders choose different codes without failing the test.
  EXPECT_GE(ours, reference - 0.5) << "ours " << ours << " dB, ffmpeg's " << reference << " dB";
}

TEST(AdpcmEncoder, OddCountIsPaddedWithoutMovingTheLastValue) {
  std::vector<int16_t> tracked;
  const std::vector<uint8_t> codes = qmcontent::encodeYamahaAdpcm({1000, 2000, 3000}, &tracked);
  ASSERT_EQ(codes.size(), 2u);
  ASSERT_EQ(tracked.size(), 4u);
  // The fourth value belongs to the padding, and it may differ from the third by a quarter of that
  // value plus 127: if the third were tracked as 3000, by up to 877.
  EXPECT_LE(std::abs(tracked[3] - tracked[2]), std::abs(tracked[2]) / 4 + 127);
}

}  // namespace
