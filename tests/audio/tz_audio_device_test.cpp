// The audio devices: effect slots, volumes, and output over the pump backend
// (the test plays the audio thread).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/tz_sample.h"
#include "audio/tz_win32_audio_device.h"
#include "audio_test_support.h"
#include "compat/wave_out.h"
#include "compat/waveout/wave_out_pump.h"

namespace {

struct TestDevice : TzWin32AudioDevice {
  using TzMultichannelAudioDevice::criticalSection;
  // True when another thread could take the device lock now.
  bool lockIsFree() {
    bool free = false;
    std::thread other([&] {
      free = criticalSection()->mutex->try_lock();
      if (free) criticalSection()->mutex->unlock();
    });
    other.join();
    return free;
  }
};

// A WAV sample of 8-bit PCM at 22050 Hz: one source sample per output frame.
struct WaveSample {
  explicit WaveSample(std::vector<uint8_t> pcm, uint32_t rate = 22050)
      : image(audiotest::riffImage({audiotest::formatChunk(rate, 8, 1), {"data", std::move(pcm)}})) {
    EXPECT_EQ(sample.setData(image.data(), static_cast<uint32_t>(image.size()), kTzSamplePcm), 0);
  }
  std::vector<uint8_t> image;
  TzSample sample;
};

struct DeviceFixture : ::testing::Test {
  void SetUp() override {
    compat::waveOutShutdown();
    compat::useWaveOutPump(true);
    compat::setMasterGain(256);
    ASSERT_EQ(device.init(), 0);
  }
  void TearDown() override {
    device.enable(false);
    compat::useWaveOutPump(false);
    compat::waveOutShutdown();
  }
  TestDevice device;
  // Long enough that no effect ends while a test looks at the slots.
  WaveSample longSample{std::vector<uint8_t>(100000, 140)};
};

TEST_F(DeviceFixture, InitPreparesFourEffectVoicesInMonoAt22050) {
  TzMixer* m = device.getMixer();
  EXPECT_EQ(device.effectChannels(), 4);
  EXPECT_EQ(m->voiceCount(), 4);
  EXPECT_EQ(m->outputRate(), 22050);
  EXPECT_EQ(m->stereo(), 0);
  EXPECT_EQ(m->tickCallback(), nullptr);
  EXPECT_EQ(device.getVolume(), 256);
  EXPECT_EQ(device.querySoundCapability(), 3);
  EXPECT_EQ(device.queryVoiceCapability(0, 0), 1);
  EXPECT_EQ(device.queryFeature(0, 0), 1);
  EXPECT_EQ(device.queryOption(), 1);
}

struct SlotCase {
  const char* name;
  std::vector<int> started;  // priorities of the first sounds; -1 leaves the slot idle
  uint16_t priority;         // of the new sound
  int32_t voice;             // the slot it takes, -1 none
};

TEST_F(DeviceFixture, SlotPriorityTable) {
  const SlotCase cases[] = {
      {"same priority displaces the oldest: slot 0", {5, 5, 5, 5}, 5, 0},
      {"the lowest-numbered lower stored priority", {9, 3, 7, 3}, 5, 1},
      {"a higher earlier sound keeps its voice", {9, 9, 9, 9}, 8, -1},
      {"just above the stored priority", {9, 9, 9, 9}, 9, 0},
      {"priority 0 cannot be displaced", {0, 0, 0, 0}, 65535, -1},
      {"an idle voice first, whatever the priorities", {9, 9, 9, -1}, 0, 3},
      {"a stored priority wrapped from 0 to 65535 stays", {0, 2, 0, 0}, 2, 1},
  };
  for (const SlotCase& c : cases) {
    TestDevice d;
    d.init();
    for (size_t i = 0; i < c.started.size(); ++i) {
      int32_t voice = -2;
      if (c.started[i] < 0) {
        // Fill the slot, then let its voice fall idle.
        ASSERT_EQ(d.playSample(&longSample.sample, kTzOwnRate, 1000, &voice), 0);
        d.getMixer()->voice(voice)->stop();
        continue;
      }
      ASSERT_EQ(d.playSample(&longSample.sample, kTzOwnRate, static_cast<uint16_t>(c.started[i]), &voice), 0);
      ASSERT_EQ(voice, static_cast<int32_t>(i)) << c.name;
    }
    int32_t voice = -2;
    EXPECT_EQ(d.playSample(&longSample.sample, kTzOwnRate, c.priority, &voice), 0) << c.name;
    EXPECT_EQ(voice, c.voice) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(d.slot(i).pending) << c.name;
  }
}

TEST_F(DeviceFixture, PlaySampleStartsTheVoiceCentredAtTheEffectVolume) {
  device.setVolume(200);
  int32_t voice = -2;
  ASSERT_EQ(device.playSample(&longSample.sample, kTzOwnRate, 3, &voice), 0);
  ASSERT_EQ(voice, 0);
  const TzVoice* v = device.getMixer()->voice(0);
  EXPECT_EQ(v->volume(), 200);
  EXPECT_EQ(v->pan(), 8);
  EXPECT_EQ(v->step(), 65536u);
  EXPECT_EQ(v->format(), kTzFormatUnsigned8);
  EXPECT_EQ(v->position(), longSample.sample.playData());
  EXPECT_EQ(device.slot(0).priority, 2);
  // At a tracker period instead of the own rate: 34254848 / 22050 = 1553.
  ASSERT_EQ(device.playSample(&longSample.sample, 1712, 3, &voice), 0);
  EXPECT_EQ(device.getMixer()->voice(voice)->rateFactor(), 1553u);
  EXPECT_EQ(device.getMixer()->voice(voice)->halfPeriod(), 856);
}

TEST_F(DeviceFixture, NoSampleAndNoVoice) {
  int32_t voice = 7;
  EXPECT_EQ(device.playSample(nullptr, kTzOwnRate, 1, &voice), -5);
  EXPECT_EQ(voice, -1);
  EXPECT_EQ(device.playSample(&longSample.sample, kTzOwnRate, 1, nullptr), 0);  // voice out is optional
}

TEST_F(DeviceFixture, AdpcmConvertsOnceOnItsFirstPlay) {
  std::vector<uint8_t> codes(500, 0x08);
  TzSample s;
  ASSERT_EQ(s.setData(codes.data(), 500, kTzSampleAdpcm), 0);
  int32_t voice = -2;
  ASSERT_EQ(device.playSample(&s, kTzOwnRate, 1, &voice), 0);
  EXPECT_EQ(s.type(), kTzSamplePcm);
  EXPECT_EQ(device.getMixer()->voice(voice)->rateFactor(), 4281u);  // 8000 Hz
  const uint8_t* pcm = s.playData();
  ASSERT_EQ(device.playSample(&s, kTzOwnRate, 1, &voice), 0);
  EXPECT_EQ(s.playData(), pcm);
  // A sample that was cleared cannot be converted and plays nothing.
  TzSample empty;
  EXPECT_EQ(device.playSample(&empty, kTzOwnRate, 1, &voice), 0);
}

TEST_F(DeviceFixture, SampleWithoutDataDoesNotReplayTheVoicesOldData) {
  int32_t voice = -2;
  device.playSample(&longSample.sample, kTzOwnRate, 1, &voice);
  device.getMixer()->voice(0)->stop();
  TzSample cleared;  // type 0, no data
  device.playSample(&cleared, kTzOwnRate, 1, &voice);
  ASSERT_EQ(voice, 0);
  EXPECT_TRUE(device.getMixer()->voice(0)->isIdle());
  EXPECT_EQ(device.getMixer()->voice(0)->startPointer(), nullptr);
}

TEST_F(DeviceFixture, EffectVolumeFollowsTheVoiceCount) {
  struct Case {
    int voices;
    int32_t volume;
    int16_t voiceVolume;
  } cases[] = {{4, 256, 256}, {6, 256, 192}, {12, 256, 384}, {4, 100, 100}, {6, 100, 75}, {32, 256, 1024}};
  for (const Case& c : cases) {
    device.lock();
    device.getMixer()->setVoiceCount(c.voices);
    device.unlock();
    device.setVolume(c.volume);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(device.getMixer()->voice(i)->volume(), c.voiceVolume) << c.voices;
    EXPECT_EQ(device.getVolume(), c.volume);
  }
  // A sound started afterwards gets the effect volume itself.
  device.lock();
  device.getMixer()->setVoiceCount(6);
  device.unlock();
  device.setVolume(256);
  int32_t voice = -2;
  device.playSample(&longSample.sample, kTzOwnRate, 1, &voice);
  EXPECT_EQ(device.getMixer()->voice(voice)->volume(), 256);
  EXPECT_EQ(device.getMixer()->voice(voice == 0 ? 1 : 0)->volume(), 192);
}

TEST_F(DeviceFixture, EffectChannelsAreHeldToTheSlots) {
  device.setEffectChannels(9);
  EXPECT_EQ(device.effectChannels(), 4);
  device.setEffectChannels(2);
  int32_t voice = -2;
  for (int i = 0; i < 3; ++i) device.playSample(&longSample.sample, kTzOwnRate, 50, &voice);
  EXPECT_EQ(voice, 0);  // only slots 0 and 1 are used
}

TEST_F(DeviceFixture, ReleasingEffectVoicesForgetsSlotsAndData) {
  int32_t voice = -2;
  for (int i = 0; i < 4; ++i) device.playSample(&longSample.sample, kTzOwnRate, 9, &voice);
  device.releaseEffectVoices();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(device.getMixer()->voice(i)->isIdle());
    EXPECT_EQ(device.getMixer()->voice(i)->startPointer(), nullptr);
    EXPECT_EQ(device.slot(i).sample, nullptr);
    EXPECT_EQ(device.slot(i).priority, 0);
  }
  device.update();  // no slot pending: nothing starts
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(device.getMixer()->voice(i)->isIdle());
}

TEST_F(DeviceFixture, EnablingTwiceOpensOnce) {
  ASSERT_EQ(device.enable(true), 0);
  EXPECT_TRUE(device.isEnabled());
  EXPECT_EQ(device.refillCount(), 2u);  // priming both buffers
  ASSERT_EQ(device.enable(true), 0);
  EXPECT_EQ(device.refillCount(), 2u);
}

// The audio thread holds the audio system's lock when it calls back into
// the device, which takes the device's lock: starting the output (which
// takes the audio system's lock) under the device's lock would take the two
// the other way round.
TEST_F(DeviceFixture, OutputStartsAfterTheDeviceLockIsLeft) {
  int starts = 0;
  bool freeAtStart = false;
  compat::setWaveOutPumpStartHook([&] {
    ++starts;
    freeAtStart = device.lockIsFree();
  });
  ASSERT_EQ(device.enable(true), 0);
  compat::setWaveOutPumpStartHook(nullptr);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(freeAtStart);
  std::vector<uint8_t> out(64);
  EXPECT_EQ(compat::pumpWaveOut(out.data(), out.size()), out.size());  // and it plays
}

TEST_F(DeviceFixture, OutputCarriesTheMixAndRefillsEachPlayedBuffer) {
  WaveSample effect(std::vector<uint8_t>{138, 118, 138, 118});  // +10, -10
  device.setVolume(256);
  int32_t voice = -2;
  device.playSample(&effect.sample, kTzOwnRate, 1, &voice);
  ASSERT_EQ(device.enable(true), 0);
  // One buffer and a bit: a refill of header 0 on its done message.
  std::vector<uint8_t> out(2 * (2560 + 100));
  ASSERT_EQ(compat::pumpWaveOut(out.data(), out.size()), out.size());
  std::vector<int16_t> s = audiotest::s16Samples(out);
  // Four voices: gain 192, so the output is 3 x (10 x 256).
  EXPECT_EQ(s[0], 7680);
  EXPECT_EQ(s[1], -7680);
  EXPECT_EQ(s[3], -7680);
  EXPECT_EQ(s[4], 0);
  EXPECT_EQ(device.refillCount(), 3u + 1u);  // priming 2, then one done: 0 refilled, 1 still queued
}

TEST_F(DeviceFixture, DisablingStopsCallbacksAndLeavesNoLockHeld) {
  ASSERT_EQ(device.enable(true), 0);
  std::vector<uint8_t> out(512);
  compat::pumpWaveOut(out.data(), out.size());  // both buffers still queued
  const uint32_t refills = device.refillCount();
  ASSERT_EQ(device.enable(false), 0);
  EXPECT_FALSE(device.isEnabled());
  // The reset's done messages refill nothing.
  EXPECT_EQ(device.refillCount(), refills);
  EXPECT_TRUE(device.lockIsFree());
  // The output is closed: nothing pulls any more.
  EXPECT_EQ(compat::pumpWaveOut(out.data(), out.size()), 0u);
  // And it opens again.
  ASSERT_EQ(device.enable(true), 0);
  EXPECT_EQ(compat::pumpWaveOut(out.data(), out.size()), out.size());
}

TEST_F(DeviceFixture, StereoTakesEffectAtTheNextEnable) {
  device.setStereo(1);
  EXPECT_EQ(device.getMixer()->stereo(), 0);
  ASSERT_EQ(device.enable(true), 0);
  EXPECT_EQ(device.getMixer()->stereo(), 1);
}

TEST_F(DeviceFixture, EffectsAndOutputOnTwoThreads) {
  // The main thread plays, changes volumes and restarts output while another
  // thread pulls the stream: under the address checks this shakes out
  // unguarded voice changes and lock-order mistakes.
  WaveSample shortSample(std::vector<uint8_t>(300, 150), 8000);
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<uint8_t> out(1024);
    // Yielding between pulls, as a real audio thread waits for its device.
    while (!stop.load()) {
      compat::pumpWaveOut(out.data(), out.size());
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 400; ++round) {
    if (round % 50 == 0) {
      EXPECT_EQ(device.enable(true), 0);
    }
    int32_t voice = -2;
    device.playSample(round % 3 ? &shortSample.sample : &longSample.sample, kTzOwnRate,
                      static_cast<uint16_t>(round % 7), &voice);
    device.setVolume(round % 257);
    device.update();
    if (round % 50 == 49) device.enable(false);
    std::this_thread::yield();
  }
  stop = true;
  audio.join();
  device.enable(false);
  EXPECT_TRUE(device.lockIsFree());
}

TEST(TzWin32AudioDevice, NoOutputDeviceFailsCleanly) {
  compat::waveOutShutdown();
  compat::useWaveOutPump(false);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TzAudioDevice* d = TzCreateWin32AudioDevice();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->init(), 0);
  EXPECT_EQ(d->enable(true), -1);
  // Everything else still works, silently.
  TzSample none;
  int32_t voice = -2;
  EXPECT_EQ(d->playSample(&none, kTzOwnRate, 1, &voice), 0);
  EXPECT_EQ(d->close(), 0);
  delete d;
  compat::waveOutShutdown();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
