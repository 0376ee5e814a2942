// Ogg Vorbis voices, decoded by Tremor from memory while they are mixed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "audio/tz_mixer.h"
#include "audio_test_support.h"

namespace {

constexpr int kUnityMono = 12;  // gain 64: the mono output equals the accumulator

struct OggFixture : ::testing::Test {
  void SetUp() override {
    if (!audiotest::haveTool("oggenc") || !audiotest::haveTool("oggdec") || !audiotest::haveTool("sox")) {
      GTEST_SKIP() << "vorbis-tools or sox missing";
    }
    dir = audiotest::scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // A mono file of oggenc from a sox tone, and oggdec's own decode of it.
  void encode(const std::string& synth, int rate) {
    const std::string wav = dir + "/in.wav", ogg = dir + "/x.ogg", raw = dir + "/x.raw";
    ASSERT_TRUE(audiotest::run("sox -n -r " + std::to_string(rate) + " -c 1 -b 16 " + wav + " " + synth));
    ASSERT_TRUE(audiotest::run("oggenc -Q -o " + ogg + " " + wav));
    ASSERT_TRUE(audiotest::run("oggdec -Q -R -o " + raw + " " + ogg));
    image = audiotest::readFile(ogg);
    reference = audiotest::s16Samples(audiotest::readFile(raw));
    ASSERT_FALSE(image.empty());
    ASSERT_FALSE(reference.empty());
  }

  std::string dir;
  std::vector<uint8_t> image;
  std::vector<int16_t> reference;
};

// Renders frame by frame until the voice falls idle; returns what it played.
std::vector<int16_t> playToTheEnd(TzMixer& m, TzVoice* v, size_t limit) {
  std::vector<int16_t> out;
  int16_t frame[2];
  while (!v->isIdle() && out.size() < limit) {
    m.render(frame, 1);
    out.push_back(frame[0]);
  }
  return out;
}

TEST_F(OggFixture, SampleCountsAndValuesMatchOggdec) {
  encode("synth 0.4 sine 440 vol 0.7 : synth 0.3 sine 1500 vol 0.4", 22050);
  TzMixer m;
  m.setOutputRate(22050);
  m.setVoiceCount(kUnityMono);
  TzVoice* v = m.voice(0);
  ASSERT_EQ(v->start(image.data(), image.data() + image.size(), nullptr, 0, kTzFormatVorbis), 0);
  EXPECT_EQ(v->rateFactor(), kTzRateFactorBase / 22050);
  v->setVolume(256);
  v->playAtRate(0);  // the stream's own rate
  EXPECT_EQ(v->step(), 65536u);
  std::vector<int16_t> got = playToTheEnd(m, v, reference.size() + 10000);
  ASSERT_EQ(got.size(), reference.size());
  // Tremor decodes in integers, oggdec in floating point: they differ by a
  // unit (1 at most on this file); 8 leaves room for other encoder versions.
  int worst = 0;
  for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - reference[i]));
  EXPECT_LE(worst, 8);
}

TEST_F(OggFixture, NonLoopingVoiceFallsIdleInMonoAndStereo) {
  encode("synth 0.1 sine 300", 11025);
  for (bool stereo : {false, true}) {
    TzMixer m;
    m.setOutputRate(22050);
    m.setVoiceCount(4);
    m.setStereo(stereo);
    TzVoice* v = m.voice(1);
    ASSERT_EQ(v->start(image.data(), image.data() + image.size(), nullptr, 0, kTzFormatVorbis), 0);
    v->setVolume(256);
    v->playAtRate(0);
    EXPECT_EQ(v->step(), 32768u);  // 11025 Hz into 22050
    std::vector<int16_t> out(2 * 4096);
    m.render(out.data(), 4096);  // 2 x 1103 frames are enough
    EXPECT_TRUE(v->isIdle()) << "stereo " << stereo;
    EXPECT_TRUE(v->hasVorbisStream());  // open until the next start
    m.render(out.data(), 100);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + (stereo ? 200 : 100), [](int16_t s) { return s == 0; }));
  }
}

TEST_F(OggFixture, LoopingVoiceRewindsToTheStart) {
  encode("synth 0.05 sine 700", 22050);
  TzMixer m;
  m.setOutputRate(22050);
  m.setVoiceCount(kUnityMono);
  TzVoice* v = m.voice(0);
  ASSERT_EQ(v->start(image.data(), image.data() + image.size(), image.data(), 0, kTzFormatVorbis), 0);
  v->setVolume(256);
  v->playAtRate(0);
  const size_t n = reference.size();
  std::vector<int16_t> out(3 * n);
  m.render(out.data(), static_cast<int32_t>(out.size()));
  EXPECT_FALSE(v->isIdle());
  for (size_t i = 0; i < n; ++i) {
    ASSERT_EQ(out[n + i], out[i]) << i;
    ASSERT_EQ(out[2 * n + i], out[i]) << i;
  }
}

TEST_F(OggFixture, FastPlaybackCarriesTheOvershootIntoTheNextPiece) {
  encode("synth 0.5 sine 200", 22050);
  TzMixer m;
  m.setOutputRate(22050);
  m.setVoiceCount(kUnityMono);
  TzVoice* v = m.voice(0);
  ASSERT_EQ(v->start(image.data(), image.data() + image.size(), nullptr, 0, kTzFormatVorbis), 0);
  v->setVolume(256);
  v->playAtRate(0);
  // The shortest period that still scales: about 320 source samples a frame,
  // so most frames step over the end of a 512-sample piece.
  v->setPeriod(6);
  const uint64_t step = v->step();
  ASSERT_GT(step, 300u << 16);
  std::vector<int16_t> out(64);
  m.render(out.data(), static_cast<int32_t>(out.size()));
  size_t checked = 0;
  for (size_t k = 0; k < out.size() && ((k * step) >> 16) < reference.size(); ++k, ++checked) {
    EXPECT_LE(std::abs(out[k] - reference[(k * step) >> 16]), 8) << k;
  }
  EXPECT_GT(checked, 30u);
  EXPECT_TRUE(v->isIdle());
}

TEST(TzVorbisVoice, ImagesTheDecoderRefusesLeaveTheVoiceWithoutData) {
  std::mt19937 rng(7);
  std::vector<std::vector<uint8_t>> images = {
      {},
      {'O', 'g', 'g', 'S'},
      std::vector<uint8_t>(4096, 0),
  };
  std::vector<uint8_t> noise(5000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  images.push_back(noise);
  TzMixer m;
  m.setOutputRate(22050);
  m.setVoiceCount(4);
  for (const std::vector<uint8_t>& img : images) {
    std::vector<uint8_t> copy = img;
    copy.push_back(0);  // a valid pointer even for the empty image
    TzVoice* v = m.voice(0);
    EXPECT_LT(v->start(copy.data(), copy.data() + img.size(), nullptr, 0, kTzFormatVorbis), 0) << img.size();
    EXPECT_FALSE(v->hasVorbisStream());
    v->playAtRate(0);
    EXPECT_TRUE(v->isIdle());
  }
}

TEST_F(OggFixture, CutAndDamagedStreamsPlayWhatTheyCanAndStop) {
  encode("synth 0.5 sine 440", 22050);
  std::mt19937 rng(11);
  for (int round = 0; round < 12; ++round) {
    // The whole file cut short, or with bytes damaged after the headers.
    std::vector<uint8_t> img = image;
    if (round % 2 == 0) {
      img.resize(img.size() * (round + 2) / 16);
    } else {
      for (int k = 0; k < 20; ++k) img[img.size() / 2 + rng() % (img.size() / 2)] = static_cast<uint8_t>(rng());
    }
    TzMixer m;
    m.setOutputRate(22050);
    m.setVoiceCount(4);
    m.setStereo(round & 2 ? 1 : 0);
    TzVoice* v = m.voice(0);
    if (v->start(img.data(), img.data() + img.size(), nullptr, 0, kTzFormatVorbis) != 0) continue;
    v->setVolume(256);
    v->playAtRate(0);
    std::vector<int16_t> out(2 * 30000);
    m.render(out.data(), 30000);
    EXPECT_TRUE(v->isIdle()) << "round " << round;
  }
}

TEST_F(OggFixture, SetVoiceCountClosesOpenStreams) {
  encode("synth 0.1 sine 440", 22050);
  TzMixer m;
  m.setOutputRate(22050);
  m.setVoiceCount(8);
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(m.voice(i)->start(image.data(), image.data() + image.size(), nullptr, 0, kTzFormatVorbis), 0);
    m.voice(i)->playAtRate(0);
  }
  std::vector<int16_t> out(256);
  m.render(out.data(), 256);
  // Cleared without closing, eight decoders would leak (the leak check of
  // the sanitizer build fails the test then).
  m.setVoiceCount(4);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(m.voice(i)->hasVorbisStream());
}

}  // namespace
