#include "audio/tz_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio_test_support.h"

namespace {

using audiotest::Chunk;
using audiotest::formatChunk;
using audiotest::riffImage;

struct WaveCase {
  const char* name;
  std::vector<uint8_t> image;
  int32_t result;          // of setData
  uint32_t payloadOffset;  // where playData must point
  uint32_t payloadSize;
  uint16_t rate, bits;
};

std::vector<WaveCase> waveCases() {
  std::vector<WaveCase> cases;
  std::vector<uint8_t> four = {1, 2, 3, 4};
  // "RIFF" size "WAVE" | "fmt " 16 {PCM, 1 ch, 8000 Hz, ..., 8 bits} | "data" 4 {1 2 3 4}
  cases.push_back({"plain 8-bit", riffImage({formatChunk(8000, 8, 1), {"data", four}}), 0, 44, 4, 8000, 8});
  cases.push_back({"16-bit", riffImage({formatChunk(22050, 16, 1), {"data", four}}), 0, 44, 4, 22050, 16});
  // An odd chunk of 3 bytes and its pad byte before the data: data at 36 + 8 + 4 + 8.
  cases.push_back({"odd chunk before data",
                   riffImage({formatChunk(8000, 8, 1), {"odd ", {9, 9, 9}}, {"data", four}}), 0, 56, 4, 8000, 8});
  // The data chunk claims 1000 bytes; only 4 are there.
  cases.push_back({"data claims too much", riffImage({formatChunk(8000, 8, 1), {"data", four, 1000}}), 0, 44, 4,
                   8000, 8});
  cases.push_back({"44100 Hz", riffImage({formatChunk(44100, 16, 1), {"data", four}}), 0, 44, 4, 44100, 16});
  // 70000 Hz keeps its low 16 bits: 70000 - 65536.
  cases.push_back({"rate above 65535", riffImage({formatChunk(70000, 8, 1), {"data", four}}), 0, 44, 4, 4464, 8});
  cases.push_back({"no data chunk", riffImage({formatChunk(8000, 8, 1), {"LIST", four}}), -1, 0, 0, 0, 0});
  // A chunk claiming nearly 4 GiB: the walk must leave the image, not wrap.
  cases.push_back({"huge chunk before data",
                   riffImage({formatChunk(8000, 8, 1), {"junk", {0}, 0xFFFFFFF7}, {"data", four}}), -1, 0, 0, 0, 0});
  // A format chunk size of 0xFFFFFFFF puts the first chunk far outside.
  {
    std::vector<uint8_t> img = riffImage({formatChunk(8000, 8, 1), {"data", four}});
    img[16] = img[17] = img[18] = img[19] = 0xFF;
    cases.push_back({"format size wraps", img, -1, 0, 0, 0, 0});
  }
  {
    std::vector<uint8_t> img = riffImage({formatChunk(8000, 8, 1), {"data", four}});
    img.resize(35);
    cases.push_back({"header cut short", img, -1, 0, 0, 0, 0});
  }
  {
    // A data header whose 8 bytes do not fit: "data" at 36, image ends at 42.
    std::vector<uint8_t> img = riffImage({formatChunk(8000, 8, 1), {"data", four}});
    img.resize(42);
    cases.push_back({"data header cut short", img, -1, 0, 0, 0, 0});
  }
  // A data chunk of size 0 at the very end.
  cases.push_back({"empty data", riffImage({formatChunk(8000, 8, 1), {"data", {}}}), 0, 44, 0, 8000, 8});
  return cases;
}

TEST(TzSample, RiffWalkCases) {
  for (const WaveCase& c : waveCases()) {
    // Each image on the heap at its exact size, so an over-read is caught.
    std::vector<uint8_t> image = c.image;
    TzSample s;
    EXPECT_EQ(s.setData(image.data(), static_cast<uint32_t>(image.size()), kTzSamplePcm), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(s.type(), kTzSamplePcm) << c.name;
      EXPECT_EQ(s.playData(), image.data() + c.payloadOffset) << c.name;
      EXPECT_EQ(s.playSize(), c.payloadSize) << c.name;
      EXPECT_EQ(s.rate(), c.rate) << c.name;
      EXPECT_EQ(s.bits(), c.bits) << c.name;
    } else {
      EXPECT_EQ(s.type(), kTzSampleNone) << c.name;
      EXPECT_EQ(s.playData(), nullptr) << c.name;
      EXPECT_EQ(s.sourceData(), nullptr) << c.name;
    }
  }
}

TEST(TzSample, NullDataClearsTheSample) {
  TzSample s;
  EXPECT_EQ(s.setData(nullptr, 10, kTzSampleVorbis), -1);
  EXPECT_EQ(s.type(), kTzSampleNone);
}

TEST(TzSample, VorbisPassesThroughAndAdpcmWaits) {
  std::vector<uint8_t> bytes(100, 7);
  TzSample vorbis;
  ASSERT_EQ(vorbis.setData(bytes.data(), 100, kTzSampleVorbis), 0);
  EXPECT_EQ(vorbis.type(), kTzSampleVorbis);
  EXPECT_EQ(vorbis.playData(), bytes.data());
  EXPECT_EQ(vorbis.playSize(), 100u);
  EXPECT_EQ(vorbis.rate(), 0);
  EXPECT_EQ(vorbis.convert(kTzSamplePcm), -18);
  TzSample adpcm;
  ASSERT_EQ(adpcm.setData(bytes.data(), 100, kTzSampleAdpcm), 0);
  EXPECT_EQ(adpcm.type(), kTzSampleAdpcm);
  EXPECT_EQ(adpcm.playData(), nullptr);
}

TEST(TzSample, AdpcmByte08DecodesTo7F80) {
  // Low code 8 lowers the predictor by (127 >> 1) >> 2 = 15, the high code 0
  // raises it by 15 again; the step stays at its minimum of 127.
  const uint8_t in[] = {0x08, 0x08};
  uint8_t out[4] = {};
  EXPECT_EQ(ZVDecodeYamahaADPCM(nullptr, in, 2, out), 0);
  EXPECT_EQ(out[0], 0x7F);
  EXPECT_EQ(out[1], 0x80);
  EXPECT_EQ(out[2], 0x7F);
  EXPECT_EQ(out[3], 0x80);
}

TEST(TzSample, AdpcmStepAndPredictorSaturate) {
  // Code 7 again and again: the step grows by 614/256 to its cap and the
  // predictor stops at the top.
  std::vector<uint8_t> in(64, 0x77);
  std::vector<uint8_t> out(128);
  ZVDecodeYamahaADPCM(nullptr, in.data(), 64, out.data());
  EXPECT_EQ(out.back(), 255);  // (32767 >> 8) + 128
  std::vector<uint8_t> down(64, 0xFF);
  ZVDecodeYamahaADPCM(nullptr, down.data(), 64, out.data());
  EXPECT_EQ(out.back(), 0);  // (-32767 >> 8) + 128
}

TEST(TzSample, ConvertDecodesOnceAndOwnsThePcm) {
  std::vector<uint8_t> bytes = {0x08, 0x80, 0x31};
  TzSample s;
  ASSERT_EQ(s.setData(bytes.data(), 3, kTzSampleAdpcm), 0);
  ASSERT_EQ(s.convert(kTzSamplePcm), 0);
  EXPECT_EQ(s.type(), kTzSamplePcm);
  EXPECT_TRUE(s.ownsData());
  EXPECT_EQ(s.playSize(), 6u);
  EXPECT_EQ(s.sourceSize(), 6u);
  EXPECT_EQ(s.rate(), 8000);
  EXPECT_EQ(s.bits(), 8);
  EXPECT_EQ(s.playData()[0], 0x7F);
  const uint8_t* pcm = s.playData();
  EXPECT_EQ(s.convert(kTzSamplePcm), 0);  // already PCM
  EXPECT_EQ(s.playData(), pcm);
  EXPECT_EQ(s.convert(kTzSampleAdpcm), -18);
}

// Referee: ffmpeg encodes Yamaha ADPCM and decodes it again; mapped to
// unsigned 8-bit as the conversion does, ffmpeg's decode must equal ours byte
// for byte. The input is a full-scale square wave, which drives the step to
// its cap: Debian's ffmpeg caps it at 24576 (a cap of 24567 differs in
// thousands of samples of this input).
TEST(TzSample, AdpcmMatchesFfmpeg) {
  if (!audiotest::haveTool("ffmpeg") || !audiotest::haveTool("sox")) GTEST_SKIP() << "ffmpeg or sox missing";
  const std::string dir = audiotest::scratchFolder("adpcm");
  const std::string in = dir + "/in.wav", y = dir + "/y.wav", raw = dir + "/y.raw";
  // The last part is a square wave driven past full scale and clipped: the
  // predictor overshoots the 16-bit range there and its clamps decide.
  ASSERT_TRUE(audiotest::run("sox -n -r 8000 -c 1 -b 16 " + in +
                             " synth 0.5 square 50 vol 1.0 : synth 0.5 sine 440 : synth 0.3 whitenoise vol 0.3"
                             " : synth 0.5 square 37 gain 12 2>/dev/null"));
  ASSERT_TRUE(audiotest::run("ffmpeg -v error -y -i " + in + " -ac 1 -ar 8000 -c:a adpcm_yamaha " + y));
  ASSERT_TRUE(audiotest::run("ffmpeg -v error -y -i " + y + " -f s16le -acodec pcm_s16le " + raw));
  std::vector<uint8_t> image = audiotest::readFile(y);
  std::vector<int16_t> reference = audiotest::s16Samples(audiotest::readFile(raw));
  // ffmpeg's WAV carries the ADPCM in its data chunk, after "fact" and "LIST".
  TzSample wave;
  ASSERT_EQ(wave.setData(image.data(), static_cast<uint32_t>(image.size()), kTzSamplePcm), 0);
  TzSample s;
  ASSERT_EQ(s.setData(wave.playData(), wave.playSize(), kTzSampleAdpcm), 0);
  ASSERT_EQ(s.convert(kTzSamplePcm), 0);
  ASSERT_EQ(s.playSize(), reference.size());
  int differences = 0;
  for (size_t i = 0; i < reference.size(); ++i) {
    const int expected = (std::clamp<int>(reference[i], -32767, 32767) >> 8) + 128;
    if (s.playData()[i] != expected && differences++ < 5) ADD_FAILURE() << "sample " << i;
  }
  EXPECT_EQ(differences, 0);
}

// Referee: WAV files written by sox (8 and 16 bits) and by ffmpeg (which puts
// a LIST chunk before the data); the payload is what sox reads as raw.
TEST(TzSample, WaveFilesOfOtherWritersMatchTheirRawPayload) {
  if (!audiotest::haveTool("sox") || !audiotest::haveTool("ffmpeg")) GTEST_SKIP() << "sox or ffmpeg missing";
  const std::string dir = audiotest::scratchFolder("wave");
  struct Maker {
    const char* name;
    std::string command;  // makes dir/NAME.wav
    uint16_t rate, bits;
  } makers[] = {
      {"sox8", "sox -n -r 8000 -c 1 -b 8 -e unsigned-integer " + dir + "/sox8.wav synth 0.2 sine 300", 8000, 8},
      {"sox16", "sox -n -r 22050 -c 1 -b 16 " + dir + "/sox16.wav synth 0.2 sine 300", 22050, 16},
      {"ffmpeg16", "sox -n -r 11025 -c 1 -b 16 " + dir + "/src.wav synth 0.2 sine 500 && ffmpeg -v error -y -i " +
                       dir + "/src.wav -c:a pcm_s16le " + dir + "/ffmpeg16.wav",
       11025, 16},
  };
  for (const Maker& m : makers) {
    const std::string wav = dir + "/" + m.name + ".wav", raw = dir + "/" + m.name + ".raw";
    ASSERT_TRUE(audiotest::run(m.command)) << m.name;
    ASSERT_TRUE(audiotest::run("sox " + wav + " -t raw " + raw)) << m.name;
    std::vector<uint8_t> image = audiotest::readFile(wav);
    std::vector<uint8_t> payload = audiotest::readFile(raw);
    ASSERT_FALSE(payload.empty()) << m.name;
    TzSample s;
    ASSERT_EQ(s.setData(image.data(), static_cast<uint32_t>(image.size()), kTzSamplePcm), 0) << m.name;
    EXPECT_EQ(s.rate(), m.rate) << m.name;
    EXPECT_EQ(s.bits(), m.bits) << m.name;
    ASSERT_EQ(s.playSize(), payload.size()) << m.name;
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), s.playData())) << m.name;
  }
  // The ffmpeg file really has the LIST chunk this is about.
  std::vector<uint8_t> image = audiotest::readFile(dir + "/ffmpeg16.wav");
  EXPECT_NE(std::search(image.begin(), image.end(), std::begin("LIST"), std::begin("LIST") + 4), image.end());
}

}  // namespace
