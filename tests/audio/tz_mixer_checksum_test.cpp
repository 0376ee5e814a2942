// The mixer's output for a fixed table of voices, compared with a checksum
// stored from a known-good build: speed work on the inner loops must leave
// every output sample as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio/tz_mixer.h"

namespace {

struct VoiceCase {
  int8_t format;
  uint32_t rate;     // playback rate in frames per second of the data
  int loopPercent;   // where the loop starts, in percent of the data; -1 for none
  int16_t volume;
  int32_t pan;
  int samples;
};

// Slow voices (below one sample a frame at 22050 Hz) and fast ones (one to
// four samples a frame, and past that), of every PCM format, with and without
// loops, some ending inside the render.
const VoiceCase kVoices[] = {
    {kTzFormatUnsigned8, 8000, -1, 200, 3, 9000},    {kTzFormatUnsigned8, 16000, 30, 256, 8, 3001},
    {kTzFormatUnsigned8, 22050, 0, 180, 15, 2048},   {kTzFormatUnsigned8, 30000, 50, 120, 0, 4099},
    {kTzFormatUnsigned8, 44100, 10, 256, 7, 7777},   {kTzFormatUnsigned8, 66150, -1, 90, 12, 50000},
    {kTzFormatUnsigned8, 88200, 70, 256, 4, 5003},   {kTzFormatUnsigned8, 120000, 20, 64, 9, 6000},
    {kTzFormatSigned8, 11025, 40, 230, 1, 3333},     {kTzFormatSigned8, 22050, -1, 256, 14, 40000},
    {kTzFormatSigned8, 50000, 0, 150, 6, 2500},      {kTzFormatSigned8, 80000, 90, 210, 11, 8001},
    {kTzFormatSigned16, 8363, 25, 256, 2, 4000},     {kTzFormatSigned16, 15000, -1, 240, 13, 30000},
    {kTzFormatSigned16, 22050, 60, 256, 8, 1999},    {kTzFormatSigned16, 26000, 5, 170, 0, 5000},
    {kTzFormatSigned16, 44100, 33, 256, 15, 6007},   {kTzFormatSigned16, 50000, -1, 128, 5, 60000},
    {kTzFormatSigned16, 66150, 80, 220, 10, 3500},   {kTzFormatSigned16, 88200, 45, 256, 7, 9000},
    {kTzFormatSigned16, 70000, 0, 100, 3, 2200},     {kTzFormatSigned16, 160000, 15, 256, 12, 20000},
    {kTzFormatSigned16, 33075, 50, 255, 9, 4444},    {kTzFormatSigned16, 77000, 95, 256, 4, 1500},
};

uint64_t fnv1a(uint64_t h, const std::vector<int16_t>& out) {
  for (int16_t s : out) {
    for (int b = 0; b < 2; ++b) {
      h ^= static_cast<uint8_t>(static_cast<uint16_t>(s) >> (8 * b));
      h *= 1099511628211ull;
    }
  }
  return h;
}

// Renders the table for about two seconds in buffers of awkward sizes,
// changing volumes and pans between buffers, and returns the checksum.
uint64_t mixChecksum(bool stereo) {
  std::vector<std::vector<uint8_t>> data;
  TzMixer mixer;
  const int count = static_cast<int>(std::size(kVoices));
  mixer.setOutputRate(22050);
  mixer.setVoiceCount(count);
  mixer.setStereo(stereo);
  uint32_t x = 2463534242u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  for (int i = 0; i < count; ++i) {
    const VoiceCase& c = kVoices[i];
    const int bytes = c.format == kTzFormatSigned16 ? 2 : 1;
    std::vector<uint8_t> d(static_cast<size_t>(c.samples) * bytes);
    // A wave with noise on it, loud enough to saturate some frames.
    for (size_t k = 0; k < d.size(); ++k) d[k] = static_cast<uint8_t>((k * (7 + i)) ^ (next() >> 27));
    data.push_back(std::move(d));
    const std::vector<uint8_t>& s = data.back();
    const uint8_t* loop = c.loopPercent < 0 ? nullptr : s.data() + s.size() * c.loopPercent / 100 / bytes * bytes;
    TzVoice* v = mixer.voice(i);
    EXPECT_EQ(v->start(s.data(), s.data() + s.size(), loop, 0, c.format), 0);
    v->setVolume(c.volume);
    v->setPan(c.pan);
    v->playAtRate(c.rate);
  }
  uint64_t h = 14695981039346656037ull;
  const int sizes[] = {1, 127, 128, 129, 255, 256, 1000, 2560, 3, 777};
  for (int pass = 0; pass < 24; ++pass) {
    const int frames = sizes[pass % std::size(sizes)] + pass;
    std::vector<int16_t> out(static_cast<size_t>(frames) * (stereo ? 2 : 1));
    mixer.render(out.data(), frames);
    h = fnv1a(h, out);
    // Volume and pan changes, as the song player makes them between ticks.
    for (int i = pass % 3; i < count; i += 3) {
      mixer.voice(i)->setVolume(static_cast<int16_t>(next() % 257));
      mixer.voice(i)->setPan(static_cast<int32_t>(next() % 16));
    }
  }
  return h;
}

TEST(TzMixerChecksum, StereoOutputIsUnchanged) { EXPECT_EQ(mixChecksum(true), 0x3b396012019edefeull); }

TEST(TzMixerChecksum, MonoOutputIsUnchanged) { EXPECT_EQ(mixChecksum(false), 0x61af19562a468787ull); }

}  // namespace
