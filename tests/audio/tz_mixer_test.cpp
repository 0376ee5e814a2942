#include "audio/tz_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "audio_test_support.h"

namespace {

// Voice counts whose gain makes the output equal the accumulator: mono
// (768 / 12 = 64) >> 6 and stereo (768 / 24 = 32) >> 5.
constexpr int kUnityMono = 12;
constexpr int kUnityStereo = 24;

std::vector<int16_t> render(TzMixer& mixer, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * (mixer.stereo() ? 2 : 1), 0x5555);
  mixer.render(out.data(), frames);
  return out;
}

TzMixer* freshMixer(TzMixer& m, int voices, bool stereo) {
  m.setOutputRate(22050);
  m.setVoiceCount(voices);
  m.setStereo(stereo);
  return &m;
}

// Plays data one source sample per output frame at full volume.
void play(TzVoice* v, const std::vector<uint8_t>& data, int8_t format, const uint8_t* loop = nullptr,
          int16_t volume = 256, int32_t pan = 8, uint32_t rate = 22050) {
  ASSERT_EQ(v->start(data.data(), data.data() + data.size(), loop, 0, format), 0);
  v->setVolume(volume);
  v->setPan(pan);
  v->playAtRate(rate);
}

TEST(TzMixer, SampleEndingMidChunkLeavesTheRestSilent) {
  for (bool stereo : {false, true}) {
    TzMixer m;
    freshMixer(m, stereo ? kUnityStereo : kUnityMono, stereo);
    const std::vector<uint8_t> data = audiotest::s16Bytes(std::vector<int16_t>(100, 1600));
    play(m.voice(0), data, kTzFormatSigned16, nullptr, 256, 0);
    std::vector<int16_t> out = render(m, 256);
    for (int f = 0; f < 256; ++f) {
      // Pan 0: all of it (15/16) on the left in stereo.
      int16_t expected = f < 100 ? (stereo ? 1500 : 1600) : 0;
      ASSERT_EQ(out[stereo ? 2 * f : f], expected) << "frame " << f << " stereo " << stereo;
      if (stereo) {
        ASSERT_EQ(out[2 * f + 1], 0);
      }
    }
    EXPECT_TRUE(m.voice(0)->isIdle());
  }
}

TEST(TzMixer, LoopRestartsExactlyAtItsStart) {
  TzMixer m;
  freshMixer(m, kUnityMono, false);
  std::vector<uint8_t> data;
  for (int i = 1; i <= 10; ++i) data.push_back(static_cast<uint8_t>(128 + i));
  // 1.5 source samples a frame: the frame that passes the end overshoots by
  // half a sample, which is dropped; the fraction stays.
  play(m.voice(0), data, kTzFormatUnsigned8, data.data() + 4, 256, 8, 33075);
  std::vector<int16_t> out = render(m, 15);
  const int expected[] = {1, 2, 4, 5, 7, 8, 10, 5, 7, 8, 10, 5, 7, 8, 10};
  for (int f = 0; f < 15; ++f) EXPECT_EQ(out[f], expected[f] * 256) << "frame " << f;
  EXPECT_FALSE(m.voice(0)->isIdle());
}

TEST(TzMixer, PanExtremesAndTruncation) {
  struct PanCase {
    int16_t sample;
    int32_t pan;
    int16_t left, right;
  } cases[] = {
      {1600, 15, 0, 1500},     // 15/16 right, nothing left
      {1600, 8, 700, 800},     // 7/16 and 8/16
      {1600, 0, 1500, 0},
      {-1601, 8, -700, -800},  // divisions truncate toward zero
      {-1601, 15, 0, -1500},
  };
  for (const PanCase& c : cases) {
    TzMixer m;
    freshMixer(m, kUnityStereo, true);
    const std::vector<uint8_t> data = audiotest::s16Bytes(std::vector<int16_t>(8, c.sample));
    play(m.voice(0), data, kTzFormatSigned16, nullptr, 256, c.pan);
    std::vector<int16_t> out = render(m, 4);
    EXPECT_EQ(out[0], c.left) << c.sample << " pan " << c.pan;
    EXPECT_EQ(out[1], c.right) << c.sample << " pan " << c.pan;
  }
}

TEST(TzMixer, EightFullScaleVoicesSaturate) {
  for (int16_t value : {int16_t(32767), int16_t(-32768)}) {
    for (bool stereo : {false, true}) {
      TzMixer m;
      freshMixer(m, 8, stereo);
      std::vector<uint8_t> data = audiotest::s16Bytes(std::vector<int16_t>(64, value));
      for (int i = 0; i < 8; ++i) play(m.voice(i), data, kTzFormatSigned16, nullptr, 256, 8);
      std::vector<int16_t> out = render(m, 32);
      for (int16_t s : out) ASSERT_EQ(s, value > 0 ? 32767 : -32767) << value << " stereo " << stereo;
    }
  }
}

TEST(TzMixer, LoudVolumesDoNotWrapTheOutputProduct) {
  // One voice (gain 768) of an 8-bit sample at the largest volume: 127 x
  // 32767 x 768 passes 32 bits.
  TzMixer m;
  freshMixer(m, 1, false);
  const std::vector<uint8_t> data(8, 255);
  play(m.voice(0), data, kTzFormatUnsigned8, nullptr, 32767);
  std::vector<int16_t> out = render(m, 4);
  EXPECT_EQ(out[0], 32767);
}

struct TickLog {
  std::vector<int32_t> sinceLast;
  int16_t nextVolume = 0;
};

int32_t tickEvery441(TzMixer* mixer, void* user, int32_t framesSinceLastCall) {
  auto* log = static_cast<TickLog*>(user);
  log->sinceLast.push_back(framesSinceLastCall);
  // Each tick raises the DC voice, so the output shows where the tick fell.
  log->nextVolume = static_cast<int16_t>(log->nextVolume + 256);
  mixer->voice(0)->setVolume(log->nextVolume);
  return 441;
}

TEST(TzMixer, TickCallbackFallsOnFixedFramesAcrossRenders) {
  TzMixer m;
  freshMixer(m, kUnityMono, false);
  std::vector<uint8_t> dc = audiotest::s16Bytes(std::vector<int16_t>(64, 10));
  play(m.voice(0), dc, kTzFormatSigned16, dc.data());
  TickLog log;
  m.setTickCallback(tickEvery441, &log);
  // Buffer sizes that never line up with the ticks.
  std::vector<int16_t> all;
  for (int frames : {2560, 37, 1000, 1, 1813}) {
    std::vector<int16_t> out = render(m, frames);
    all.insert(all.end(), out.begin(), out.end());
  }
  ASSERT_EQ(all.size(), 5411u);
  for (size_t f = 0; f < all.size(); ++f) ASSERT_EQ(all[f], 10 * static_cast<int>(f / 441 + 1)) << "frame " << f;
  ASSERT_EQ(log.sinceLast.size(), 13u);  // frames 0, 441, ..., 5292
  EXPECT_EQ(log.sinceLast[0], 0);
  for (size_t i = 1; i < log.sinceLast.size(); ++i) EXPECT_EQ(log.sinceLast[i], 441);
  EXPECT_EQ(m.framesSinceTick(), 5411 - 5292);
  EXPECT_EQ(m.framesToTick(), 441 - (5411 - 5292));
}

int32_t tickAskingForNothing(TzMixer*, void* user, int32_t) {
  ++*static_cast<int*>(user);
  return 0;
}

TEST(TzMixer, TickCallbackAskingForNoFramesStillAdvances) {
  TzMixer m;
  freshMixer(m, 4, false);
  int calls = 0;
  m.setTickCallback(tickAskingForNothing, &calls);
  render(m, 10);
  EXPECT_EQ(calls, 10);
}

TEST(TzMixer, SetVoiceCountSilencesEveryVoice) {
  TzMixer m;
  freshMixer(m, 32, false);
  std::vector<uint8_t> data(100, 200);
  for (int i = 0; i < 32; ++i) play(m.voice(i), data, kTzFormatUnsigned8, data.data());
  m.setVoiceCount(4);
  for (int i = 0; i < 32; ++i) {
    EXPECT_TRUE(m.voice(i)->isIdle()) << i;
    EXPECT_EQ(m.voice(i)->outputRate(), 22050) << i;
    EXPECT_EQ(m.voice(i)->startPointer(), nullptr) << i;
  }
  std::vector<int16_t> out = render(m, 16);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  // Held to 32.
  m.setVoiceCount(40);
  EXPECT_EQ(m.voiceCount(), 32);
  EXPECT_EQ(m.voice(32), nullptr);
  EXPECT_EQ(m.voice(-1), nullptr);
}

TEST(TzMixer, NoVoicesRenderSilence) {
  for (bool stereo : {false, true}) {
    TzMixer m;
    freshMixer(m, 0, stereo);
    std::vector<int16_t> out = render(m, 300);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  }
}

// Silent voices are not mixed at all; a voice that the tick callback starts
// in the middle of a render still sounds from that frame on.
struct StartAtTick {
  TzMixer* mixer;
  const std::vector<uint8_t>* data;
  int calls = 0;
};

int32_t startVoiceAtSecondTick(TzMixer* mixer, void* user, int32_t) {
  auto* s = static_cast<StartAtTick*>(user);
  if (++s->calls == 2) play(mixer->voice(3), *s->data, kTzFormatSigned16, nullptr, 256, 0);
  return 100;
}

TEST(TzMixer, SilentVoicesRenderZerosAndAVoiceStartedMidRenderSounds) {
  for (bool stereo : {false, true}) {
    TzMixer m;
    freshMixer(m, stereo ? kUnityStereo : kUnityMono, stereo);
    EXPECT_FALSE(m.anyVoiceSounding());
    std::vector<int16_t> out = render(m, 300);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; })) << stereo;

    const std::vector<uint8_t> data = audiotest::s16Bytes(std::vector<int16_t>(50, 1600));
    StartAtTick start{&m, &data};
    m.setTickCallback(startVoiceAtSecondTick, &start);
    out = render(m, 300);
    const int16_t level = stereo ? 1500 : 1600;  // pan 0: 15/16 of it on the left
    for (int f = 0; f < 300; ++f) {
      ASSERT_EQ(out[stereo ? 2 * f : f], f >= 100 && f < 150 ? level : 0) << "frame " << f << " stereo " << stereo;
    }
    EXPECT_FALSE(m.anyVoiceSounding());
  }
}

TEST(TzMixer, OddSized16BitDataNeverReadsPastItsEnd) {
  TzMixer m;
  freshMixer(m, kUnityMono, false);
  // Five bytes: two whole samples and one stray byte. Heap-allocated on its
  // own, so that a read of the sixth byte is caught by the address checks.
  auto bytes = std::make_unique<uint8_t[]>(5);
  const uint8_t raw[5] = {0x10, 0x00, 0x20, 0x00, 0x7F};
  std::copy(raw, raw + 5, bytes.get());
  TzVoice* v = m.voice(0);
  v->start(bytes.get(), bytes.get() + 5, bytes.get() + 4, 0, kTzFormatSigned16);  // loop start on the stray byte
  v->setVolume(256);
  v->playAtRate(22050);
  std::vector<int16_t> out = render(m, 4);
  EXPECT_EQ(out[0], 16);
  EXPECT_EQ(out[1], 32);
  EXPECT_EQ(out[2], 0);
  EXPECT_TRUE(v->isIdle());
}

TEST(TzMixer, PositionAtTheEndEndsTheVoiceAtOnce) {
  TzMixer m;
  freshMixer(m, kUnityMono, false);
  std::vector<uint8_t> data(10, 138);
  play(m.voice(0), data, kTzFormatUnsigned8, data.data() + 8);
  m.voice(0)->setPosition(500);  // clamped to the end: continues at the loop
  std::vector<int16_t> out = render(m, 3);
  EXPECT_EQ(out[0], 2560);
  // Frames read 8, 9 (end: back to 8), 8; the next frame reads 9.
  EXPECT_EQ(m.voice(0)->position(), data.data() + 9);
}

// The mixing rules frame by frame, as plainly as they read, to check the
// mixer's run-based loops against.
struct ReferenceVoice {
  std::vector<uint8_t> data;
  int8_t format = 0;
  int64_t position = -1;  // -1 idle
  int64_t loop = -1;
  uint32_t fraction = 0, step = 0;
  int32_t volume = 0, pan = 8;
};

std::vector<int16_t> referenceRender(std::vector<ReferenceVoice>& voices, int voiceCount, bool stereo, int frames) {
  std::vector<int16_t> out;
  const int64_t gain = 768 / voiceCount;
  for (int f = 0; f < frames; ++f) {
    int64_t left = 0, right = 0;
    for (ReferenceVoice& v : voices) {
      if (v.position < 0) continue;
      const int bytes = v.format == kTzFormatSigned16 ? 2 : 1;
      const uint8_t* p = v.data.data() + v.position;
      int32_t c = v.format == kTzFormatUnsigned8 ? (p[0] - 128) * v.volume
                  : v.format == kTzFormatSigned8 ? static_cast<int8_t>(p[0]) * v.volume
                                                 : (static_cast<int16_t>(p[0] | (p[1] << 8)) * v.volume) / 256;
      if (stereo) {
        left += (c * (15 - v.pan)) / 16;
        right += (c * v.pan) / 16;
      } else {
        left += c;
      }
      uint32_t t = v.fraction + v.step;
      v.position += static_cast<int64_t>(t >> 16) * bytes;
      v.fraction = t & 0xFFFF;
      if (v.position >= static_cast<int64_t>(v.data.size())) v.position = v.loop;
    }
    auto clampOut = [&](int64_t e, int shift) {
      return static_cast<int16_t>(std::clamp<int64_t>((gain * e) >> shift, -32767, 32767));
    };
    out.push_back(clampOut(left, stereo ? 5 : 6));
    if (stereo) out.push_back(clampOut(right, 5));
  }
  return out;
}

// Starts mixer voice i on the reference voice's data at the given rate and
// gives the reference the step the mixer chose; false when the start fails.
bool startLikeReference(TzMixer& m, int32_t i, uint32_t rate, ReferenceVoice* r) {
  TzVoice* v = m.voice(i);
  if (v->start(r->data.data(), r->data.data() + r->data.size(),
               r->loop >= 0 ? r->data.data() + r->loop : nullptr, 0, r->format) != 0) {
    return false;
  }
  v->setVolume(static_cast<int16_t>(r->volume));
  v->setPan(r->pan);
  v->playAtRate(rate);
  r->step = v->step();
  r->position = 0;
  return true;
}

// Renders `frames` frames in chunks of random sizes up to maxChunk.
std::vector<int16_t> renderInRandomChunks(TzMixer& m, int frames, int maxChunk, std::mt19937& rng) {
  std::vector<int16_t> got;
  while (frames > 0) {
    const int n = std::min(frames, 1 + static_cast<int>(rng() % maxChunk));
    std::vector<int16_t> out = render(m, n);
    got.insert(got.end(), out.begin(), out.end());
    frames -= n;
  }
  return got;
}

TEST(TzMixer, MatchesTheFrameByFrameRulesOnRandomVoices) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    const bool stereo = round & 1;
    const int voiceCount = 1 + static_cast<int>(rng() % 32);
    TzMixer m;
    freshMixer(m, voiceCount, stereo);
    std::vector<ReferenceVoice> ref(static_cast<size_t>(std::min(voiceCount, 9)));
    for (size_t i = 0; i < ref.size(); ++i) {
      ReferenceVoice& r = ref[i];
      const int8_t formats[] = {kTzFormatUnsigned8, kTzFormatSigned8, kTzFormatSigned16};
      r.format = formats[rng() % 3];
      const int bytes = r.format == kTzFormatSigned16 ? 2 : 1;
      // Short blocks end inside chunks; long ones play chunks through.
      r.data.resize(static_cast<size_t>(bytes) * (1 + rng() % (rng() % 2 ? 300 : 6000)));
      for (uint8_t& b : r.data) b = static_cast<uint8_t>(rng());
      const size_t samples = r.data.size() / bytes;
      r.loop = rng() % 3 ? -1 : static_cast<int64_t>((rng() % samples) * bytes);
      r.volume = static_cast<int32_t>(rng() % 700) - 100;
      r.pan = static_cast<int32_t>(rng() % 16);
      const uint32_t rate = rng() % 5 == 0 ? 22050 : 1 + rng() % 90000;
      ASSERT_TRUE(startLikeReference(m, static_cast<int32_t>(i), rate, &r));
    }
    std::vector<int16_t> expected = referenceRender(ref, voiceCount, stereo, 3000);
    ASSERT_EQ(renderInRandomChunks(m, 3000, 700, rng), expected) << "round " << round;
    for (size_t i = 0; i < ref.size(); ++i) {
      EXPECT_EQ(m.voice(static_cast<int32_t>(i))->isIdle(), ref[i].position < 0) << "round " << round << " voice " << i;
    }
  }
}

// The same rules at the edges of the ranges: every voice sounding, the
// loudest volumes of both signs against full-scale data, and steps on both
// sides of one sample a frame and of the 256-sample window, in mono and in
// stereo. An output rate of 65535 makes the step equal any rate below it.
TEST(TzMixer, MatchesTheFrameByFrameRulesAtTheExtremes) {
  std::mt19937 rng(5101);
  const int16_t volumes[] = {32767, -32768, -32767, 256, -256, 1, -1, 0, 12345, -12345};
  const uint32_t rates[] = {0,     1,     2,     3,     255,   4096,   23777,  32768,  65533,
                            65534, 65535, 65536, 98304, 131069, 131070, 132104, 140000, 500000};
  const int voiceCounts[] = {1, 2, 7, 24, 31, 32};
  for (int round = 0; round < 36; ++round) {
    const bool stereo = round & 1;
    const int voiceCount = voiceCounts[(round / 2) % 6];
    TzMixer m;
    freshMixer(m, voiceCount, stereo);
    m.setOutputRate(65535);
    std::vector<ReferenceVoice> ref(static_cast<size_t>(voiceCount));
    for (size_t i = 0; i < ref.size(); ++i) {
      ReferenceVoice& r = ref[i];
      const int8_t formats[] = {kTzFormatUnsigned8, kTzFormatSigned8, kTzFormatSigned16};
      r.format = formats[rng() % 3];
      const int bytes = r.format == kTzFormatSigned16 ? 2 : 1;
      r.data.resize(static_cast<size_t>(bytes) * (1 + rng() % (rng() % 2 ? 200 : 9000)));
      // Mostly the extreme values themselves.
      const uint8_t extremes[] = {0x00, 0x80, 0xFF, 0x7F, 0x01};
      for (uint8_t& b : r.data) b = rng() % 2 ? extremes[rng() % 5] : static_cast<uint8_t>(rng());
      const size_t samples = r.data.size() / bytes;
      r.loop = rng() % 2 ? -1 : static_cast<int64_t>((rng() % samples) * bytes);
      r.volume = volumes[rng() % 10];
      r.pan = static_cast<int32_t>(rng() % 16);
      ASSERT_TRUE(startLikeReference(m, static_cast<int32_t>(i), rates[rng() % 18], &r));
    }
    std::vector<int16_t> expected = referenceRender(ref, voiceCount, stereo, 4000);
    ASSERT_EQ(renderInRandomChunks(m, 4000, 900, rng), expected) << "round " << round;
    for (size_t i = 0; i < ref.size(); ++i) {
      EXPECT_EQ(m.voice(static_cast<int32_t>(i))->isIdle(), ref[i].position < 0) << "round " << round << " voice " << i;
    }
  }
}

}  // namespace
