// The platform's sound: start-up, the sample table, the volume factor and
// the sound profile, over a test host and the pump backend of wave-out.
#include "platform/zv_sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "audio/sound_test_host.h"
#include "audio/tz_multichannel_audio_device.h"
#include "audio/tz_sample.h"
#include "audio/tz_win32_audio_device.h"
#include "compat/wave_out.h"
#include "compat/waveout/wave_out_pump.h"
#include "platform/zv_sound_sample.h"

namespace {

// Gives each test a fresh host and a wave-out that the test itself pumps, with no real audio
// hardware. Effect id 4000 + n lands in entry n of the sample table.
struct SoundFixture : ::testing::Test {
  void SetUp() override {
    // Wave-out is shut down before the backend is switched, and the host is in place before a test
    // calls ZVStartSound, which reads its resources and settings from it.
    compat::waveOutShutdown();
    compat::useWaveOutPump(true);
    ZVSetSoundHost(&host);
    // Effect 4000 as 8-bit PCM, 4001 as ADPCM, 4002 as Vorbis bytes (not
    // decoded here), 4003 with both WAVE and OGGV.
    host.add(ZVSoundTestHost::kWAVE, 4000, soundTestWave(22050, 8, std::vector<uint8_t>(5000, 150)));
    host.add(ZVSoundTestHost::kPCM, 4001, std::vector<uint8_t>(100, 0x08));
    host.add(ZVSoundTestHost::kOGGV, 4002, std::vector<uint8_t>(100, 1));
    host.add(ZVSoundTestHost::kWAVE, 4003, soundTestWave(8000, 16, std::vector<uint8_t>(10, 0)));
    host.add(ZVSoundTestHost::kOGGV, 4003, std::vector<uint8_t>(100, 1));
  }
  void TearDown() override {
    // Unloading comes first because the kept samples hand their resources back to the host. Only
    // then may the host be detached and the backend switched back.
    _UnloadSampleResources();
    ZVSetSoundHost(nullptr);
    compat::useWaveOutPump(false);
    compat::waveOutShutdown();
  }
  // Null when no device exists, so tests that use the result start the sound first.
  TzMultichannelAudioDevice* device() { return dynamic_cast<TzMultichannelAudioDevice*>(ZVGetAudioDevice()); }
  ZVSoundTestHost host;
};

TEST_F(SoundFixture, StartLoadsTheSamplesInLookupOrder) {
  ASSERT_EQ(ZVStartSound(), 0);
  ZVSample** table = ZVGetSampleTable();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table[0], nullptr);
  EXPECT_EQ(table[0]->sample()->type(), kTzSamplePcm);
  EXPECT_EQ(table[1]->sample()->type(), kTzSampleAdpcm);
  EXPECT_EQ(table[2]->sample()->type(), kTzSampleVorbis);
  // Both a WAVE and an OGGV: the WAVE wins.
  EXPECT_EQ(table[3]->sample()->type(), kTzSamplePcm);
  // The rate identifies the winner: effect 4003's WAVE was made at 8000, effect 4000's at 22050.
  EXPECT_EQ(table[3]->sample()->rate(), 8000);
  for (int i = 4; i < kZVSampleCount; ++i) EXPECT_EQ(table[i], nullptr) << i;
  ASSERT_NE(device(), nullptr);
  EXPECT_TRUE(static_cast<TzWin32AudioDevice*>(device())->isEnabled());
  EXPECT_EQ(device()->getMixer()->stereo(), 1);  // not a SmartPhone
  EXPECT_EQ(ZVQuerySoundCapability(), 3);
  // Starting again while the device exists changes nothing.
  TzAudioDevice* before = ZVGetAudioDevice();
  EXPECT_EQ(ZVStartSound(), 0);
  EXPECT_EQ(ZVGetAudioDevice(), before);
}

TEST_F(SoundFixture, SamplesPlayAfterTheResourcesThatHeldTheirBytesAreGone) {
  // Setting the screen mode frees what the content databases lent: a
  // sample still plays (decodes) from its own bytes afterwards.
  ASSERT_EQ(ZVStartSound(), 0);
  ZVSample** table = ZVGetSampleTable();
  ASSERT_NE(table[1], nullptr);
  // Dropping the host's bytes before the conversion proves that the sample has its own copy. The
  // 100 ADPCM bytes of effect 4001 must still give 200 bytes of PCM.
  host.resources.clear();
  TzSample* adpcm = table[1]->sample();
  ASSERT_EQ(adpcm->convert(kTzSamplePcm), 0);
  EXPECT_EQ(adpcm->playSize(), 200u);  // two samples a byte
}

TEST_F(SoundFixture, UnusableResourcesLeaveTheirEntryEmptyAndAreReleased) {
  host.add(ZVSoundTestHost::kWAVE, 4010, {'R', 'I', 'F', 'F', 0, 0, 0, 0});  // no data chunk
  host.add(ZVSoundTestHost::kWAVE, 4011, soundTestWave(8000, 8, {1, 2}));
  // Effect 4011 has good data but cannot be locked, so it fails at a different step from 4010,
  // whose bytes are found and locked but hold no sound.
  host.unlockable = 4011;
  ASSERT_EQ(ZVStartSound(), 0);
  EXPECT_EQ(ZVGetSampleTable()[10], nullptr);
  EXPECT_EQ(ZVGetSampleTable()[11], nullptr);
  // Every resource found so far but the four kept ones came back.
  EXPECT_EQ(host.found - host.released, 4);
  // Unloading returns the four resources still held and also destroys the device and the table,
  // which is why both getters give null afterwards.
  _UnloadSampleResources();
  EXPECT_EQ(host.found, host.released);
  EXPECT_EQ(ZVGetAudioDevice(), nullptr);
  EXPECT_EQ(ZVGetSampleTable(), nullptr);
  EXPECT_EQ(_UnloadSampleResources(), 0);  // twice is safe
}

TEST_F(SoundFixture, NoSamplesAtAllIsNoStartFailure) {
  host.resources.clear();
  EXPECT_EQ(ZVStartSound(), 0);
  // The device exists by now, so the load gets as far as looking for samples and reports that it
  // found none. ZVStartSound ignores that result, and the game runs on without effects.
  EXPECT_EQ(_LoadSampleResources(), -18);
}

TEST_F(SoundFixture, SmartPhonesMixInMono) {
  host.device = 0x403;
  ASSERT_EQ(ZVStartSound(), 0);
  EXPECT_EQ(device()->getMixer()->stereo(), 0);
}

// One row of settings before the start and the values expected after it. The device volume is the
// effects volume times the factor over 256: 200 * 64 / 256 = 50. The music volume of 100 plays no
// part in it.
struct FactorCase {
  const char* name;
  uint8_t volumeSet;
  uint16_t effects, music;  // stored before the start
  const char16_t* oem;
  int32_t profile;
  uint16_t factor, storedEffects, storedMusic;
  int16_t deviceVolume;
};

TEST_F(SoundFixture, FirstRunVolumesAndTheFactorRules) {
  // With the flag at 0 both stored volumes become 256. The factor is 64 in general, 32 on the
  // MotoQ and 0 under profiles 2 and 3. The maker's name has to match whole, so MotoQ2 gets 64.
  const FactorCase cases[] = {
      {"first run on a desktop", 0, 0, 0, u"", 0, 64, 256, 256, 64},
      {"first run on the MotoQ", 0, 0, 0, u"MotoQ", 0, 32, 256, 256, 32},
      {"first run on the MotoQ, Normal profile", 0, 0, 0, u"MotoQ", 1, 32, 256, 256, 32},
      {"later run keeps the volumes", 1, 200, 100, u"", 0, 64, 200, 100, 50},
      {"Silent profile", 1, 200, 100, u"", 2, 0, 200, 100, 0},
      {"Vibrate profile", 1, 256, 256, u"", 3, 0, 256, 256, 0},
      {"Outdoor profile", 1, 256, 256, u"", 4, 64, 256, 256, 64},
      {"not quite the MotoQ", 0, 0, 0, u"MotoQ2", 1, 64, 256, 256, 64},
  };
  for (const FactorCase& c : cases) {
    host.soundPrefs = ZVSoundPrefs{};
    host.soundPrefs.trackerVolumeSet = c.volumeSet;
    host.soundPrefs.trackerVolume1 = c.effects;
    host.soundPrefs.trackerVolume0 = c.music;
    host.oem = c.oem;
    host.profile = c.profile;
    ASSERT_EQ(ZVStartSound(), 0) << c.name;
    EXPECT_EQ(ZVGetVolumeFactor(), c.factor) << c.name;
    EXPECT_EQ(host.soundPrefs.trackerVolumeSet, 1) << c.name;
    EXPECT_EQ(host.soundPrefs.trackerVolume1, c.storedEffects) << c.name;
    EXPECT_EQ(host.soundPrefs.trackerVolume0, c.storedMusic) << c.name;
    EXPECT_EQ(device()->getVolume(), c.deviceVolume) << c.name;
    // Without this the next round's ZVStartSound would find a device and change nothing, leaving
    // the previous row's factor in place.
    _UnloadSampleResources();
  }
}

TEST_F(SoundFixture, SilentProfileAndBackToNormal) {
  host.soundPrefs.trackerVolumeSet = 1;
  host.soundPrefs.trackerVolume1 = 256;
  ASSERT_EQ(ZVStartSound(), 0);
  host.profile = 2;
  ZVApplySoundProfile();
  EXPECT_EQ(ZVGetVolumeFactor(), 0);
  int32_t voice = -2;
  // playSample stores the voice it took in the last argument. A voice started while the factor is
  // 0 must itself have volume 0.
  device()->playSample(ZVGetSampleTable()[0]->sample(), kTzOwnRate, 1, &voice);
  EXPECT_EQ(device()->getMixer()->voice(voice)->volume(), 0);
  host.profile = 1;  // reactivated under Normal
  ZVApplySoundProfile();
  EXPECT_EQ(ZVGetVolumeFactor(), 64);
  EXPECT_EQ(device()->getVolume(), 64);
  // No profile reported leaves the factor.
  host.profile = 0;
  ZVApplySoundProfile();
  EXPECT_EQ(ZVGetVolumeFactor(), 64);
}

// No start here, so there is no device. Loading gives 0, not the -18 of a running device without
// samples, and a volume change still reaches the stored settings.
TEST_F(SoundFixture, WithoutADeviceTheCallsDoNothing) {
  EXPECT_EQ(ZVEnableSound(1), -1);
  EXPECT_EQ(ZVUpdateAudioDevice(), 0);
  EXPECT_EQ(ZVQuerySoundCapability(), 0);
  EXPECT_EQ(_LoadSampleResources(), 0);
  _FreeSampleObjects();
  ZVSetSoundEffectVolume(10);
  EXPECT_EQ(host.soundPrefs.trackerVolume1, 10);
}

TEST_F(SoundFixture, ReloadingSamplesWhileOutputRuns) {
  ASSERT_EQ(ZVStartSound(), 0);
  std::atomic<bool> stop{false};
  // Between this line and the join there must be no ASSERT: it would return from the test with the
  // thread still joinable, and destroying such a thread ends the program.
  std::thread audio([&] {
    std::vector<uint8_t> out(4096);
    // Yielding between pulls, as a real audio thread waits for its device.
    while (!stop.load()) {
      compat::pumpWaveOut(out.data(), out.size());
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 100; ++round) {
    // The table is fetched again each round because the reload below may replace it and does
    // replace the samples. Voices started here are still playing when their samples are freed, so
    // the mixer must let go of them first.
    ZVSample** table = ZVGetSampleTable();
    int32_t voice = -2;
    for (int id : {0, 1, 3}) {
      if (table[id]) ZVGetAudioDevice()->playSample(table[id]->sample(), kTzOwnRate, 5, &voice);
    }
    // The language or graphics mode changed: the samples are made again
    // while the audio thread mixes.
    _FreeSampleObjects();
    ZVUpdateAudioDevice();
    _LoadSampleResources();
  }
  stop = true;
  audio.join();
}

TEST(SoundStart, NoAudioDeviceGoesOnSilently) {
  compat::waveOutShutdown();
  // With the pump off, wave-out opens a device through SDL, which takes its driver from the
  // environment. The variable must therefore be set before the start.
  compat::useWaveOutPump(false);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ZVSoundTestHost host;
  ZVSetSoundHost(&host);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ZVStartSound(), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("sound is off"), std::string::npos) << err;
  // A device that cannot open still leaves its object behind: enabling it fails with -1, while
  // updating it is harmless.
  ASSERT_NE(ZVGetAudioDevice(), nullptr);
  EXPECT_EQ(ZVEnableSound(1), -1);
  EXPECT_EQ(ZVUpdateAudioDevice(), 0);
  _UnloadSampleResources();
  ZVSetSoundHost(nullptr);
  compat::waveOutShutdown();
  // The dummy driver is left selected so that later tests in this process do not meet the unknown
  // one.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SoundStart, DummyDriverStartsAndStops) {
  compat::waveOutShutdown();
  compat::useWaveOutPump(false);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ZVStartSound(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("sound is off"), std::string::npos);
  EXPECT_EQ(ZVEnableSound(0), 0);
  EXPECT_EQ(ZVEnableSound(1), 0);
  EXPECT_EQ(_UnloadSampleResources(), 0);
  compat::waveOutShutdown();
}

}  // namespace
