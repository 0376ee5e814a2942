// End to end through SDL: with SDL's disk audio driver the output stream is
// captured to a file, where a played effect must appear at the expected gain
// and frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/tz_sample.h"
#include "audio/tz_win32_audio_device.h"
#include "audio_test_support.h"
#include "compat/wave_out.h"
#include "compat/waveout/wave_out_pump.h"

namespace {

constexpr int32_t kSecondEffectFrame = 3000;

struct Effect {
  std::vector<uint8_t> image;
  TzSample sample;
  std::vector<int> levels;  // each byte minus 128
};

// First call at frame 0, then at kSecondEffectFrame, where the second effect
// starts on voice 1, exactly on that frame of the stream.
int32_t startSecondEffect(TzMixer* mixer, void* user, int32_t) {
  auto* calls = static_cast<int*>(user);
  if ((*calls)++ == 1) mixer->voice(1)->playAtRate(22050);
  return *calls == 1 ? kSecondEffectFrame : 1 << 20;
}

TEST(DiskOutput, EffectAppearsAtTheExpectedGainAndTime) {
  const std::string dir = audiotest::scratchFolder("disk");
  const std::string capture = dir + "/capture.raw";
  compat::waveOutShutdown();
  compat::useWaveOutPump(false);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the mixer goes

  Effect fx;
  std::vector<uint8_t> pcm;
  for (int i = 0; i < 1000; ++i) {
    int level = (i % 81) - 40;
    fx.levels.push_back(level);
    pcm.push_back(static_cast<uint8_t>(128 + level));
  }
  fx.image = audiotest::riffImage({audiotest::formatChunk(22050, 8, 1), {"data", pcm}});
  ASSERT_EQ(fx.sample.setData(fx.image.data(), static_cast<uint32_t>(fx.image.size()), kTzSamplePcm), 0);

  TzWin32AudioDevice device;
  ASSERT_EQ(device.init(), 0);
  device.setVolume(256);
  compat::setMasterGain(128);
  // The first effect before output starts: it begins on frame 0.
  int32_t voice = -2;
  ASSERT_EQ(device.playSample(&fx.sample, kTzOwnRate, 5, &voice), 0);
  ASSERT_EQ(voice, 0);
  TzVoice* second = device.getMixer()->voice(1);
  second->start(fx.sample.playData(), fx.sample.playData() + fx.sample.playSize(), nullptr, 0, kTzFormatUnsigned8);
  second->setVolume(256);
  int calls = 0;
  device.getMixer()->setTickCallback(startSecondEffect, &calls);

  ASSERT_EQ(device.enable(true), 0) << compat::waveOutLastError();
  // Wait for a few buffers to be played (each refill is 2560 frames); the
  // bound only keeps a broken build from hanging.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (device.refillCount() < 8 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  device.enable(false);  // closes the device, which closes the file
  compat::setMasterGain(256);
  compat::waveOutShutdown();
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::vector<int16_t> stream = audiotest::s16Samples(audiotest::readFile(capture));
  // SDL's audio thread writes silence while the device waits for its first
  // buffer, in whole buffers of 1024 frames; our stream starts after that.
  size_t start = 0;
  while (start < stream.size() && stream[start] == 0) ++start;
  EXPECT_EQ(start % 1024, 0u) << "the stream starts inside an SDL buffer";
  ASSERT_GE(stream.size(), start + 3 * 2560) << "captured " << stream.size() << " frames";
  // Four voices: gain 192 gives 3 x (level x 256) = 768 x level; the master
  // gain of 128 halves that.
  for (int f = 0; f < 3 * 2560; ++f) {
    int expected = 0;
    if (f < 1000) expected += 384 * fx.levels[f];
    if (f >= kSecondEffectFrame && f < kSecondEffectFrame + 1000) expected += 384 * fx.levels[f - kSecondEffectFrame];
    ASSERT_EQ(stream[start + f], expected) << "frame " << f;
  }
}

}  // namespace
