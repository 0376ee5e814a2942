// The audio manager: effects by id, volumes and mutes with the volume
// factor, voice operations, over a test host and the pump backend.
#include "framework/zvf_audio_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/sound_test_host.h"
#include "audio/tz_multichannel_audio_device.h"
#include "audio/tz_sample.h"
#include "audio/tz_song.h"
#include "audio/tz_song_player.h"
#include "compat/file_system.h"
#include "tools/lib/module_writer.h"
#include "compat/wave_out.h"
#include "compat/waveout/wave_out_pump.h"
#include "framework/zvf_application.h"
#include "platform/zv_sound.h"

namespace {

// The application that owns the manager: its quit and restart flags stop effects.
struct TestOwner : CZVFApplication {
  // Writes the application's flags directly, so a test can put it into either state without going
  // through a real quit or restart.
  void set(bool quitting, bool restarting) {
    m_quitting = quitting ? 1 : 0;
    m_restartRequested = restarting ? 1 : 0;
  }
};

// The host and its preferences must be in place before initialise(), which loads the effects and
// applies the stored volumes. TearDown runs the other way: the manager ends while the host is
// still set, and only then is the pump switched off.
struct ManagerFixture : ::testing::Test {
  void SetUp() override {
    compat::waveOutShutdown();
    compat::useWaveOutPump(true);
    ZVSetSoundHost(&host);
    // Marks the stored volumes as present; the MotoQ test clears it to act as a first run.
    // trackerVolume1 holds the effect volume and trackerVolume0 the music volume.
    host.soundPrefs.trackerVolumeSet = 1;
    host.soundPrefs.trackerVolume1 = 256;
    host.soundPrefs.trackerVolume0 = 256;
    // Effect 4000: 8-bit PCM at 8000 Hz; 4063 the last id.
    host.add(ZVSoundTestHost::kWAVE, 4000, soundTestWave(8000, 8, std::vector<uint8_t>(20000, 160)));
    host.add(ZVSoundTestHost::kWAVE, 4063, soundTestWave(22050, 8, std::vector<uint8_t>(20000, 100)));
    ASSERT_EQ(manager.initialise(), 0);
  }
  void TearDown() override {
    manager.terminate();
    ZVSetSoundHost(nullptr);
    compat::useWaveOutPump(false);
    compat::waveOutShutdown();
  }
  // Gives null once the manager has been terminated, so voice(), mixVoices() and the other helpers
  // built on it need an initialised manager.
  TzMultichannelAudioDevice* device() { return dynamic_cast<TzMultichannelAudioDevice*>(manager.device()); }
  TzVoice* voice(int i) { return device()->getMixer()->voice(i); }
  // A player's voice layout: the mixer mixes more voices than the effects use.
  void mixVoices(int count) {
    // The mixer may be rendering on another thread, so its voice count changes only under the
    // device lock.
    device()->lock();
    device()->getMixer()->setVoiceCount(count);
    device()->unlock();
  }

  ZVSoundTestHost host;
  TestOwner owner;
  // Declared after the host and the owner: it is built with the owner's address, and members are
  // destroyed in reverse order, so the manager goes first.
  CZVFAudioManager manager{&owner};
};

TEST_F(ManagerFixture, InitialiseBorrowsTheDeviceAndAppliesTheVolumes) {
  ASSERT_NE(manager.device(), nullptr);
  EXPECT_EQ(manager.device(), ZVGetAudioDevice());
  // One slot for each id from 4000 to 4063, although the fixture fills only two of them.
  EXPECT_EQ(manager.sampleCount(), 64u);
  EXPECT_EQ(device()->getVolume(), 64);  // (64 x 256) >> 8
  EXPECT_EQ(manager.isAudioAvailable(0, 0), 1);
  EXPECT_EQ(CZVFAudioManager::kTypeId, 14);
}

// A row of playSample arguments followed by what the voice must show. The names ending in an
// underscore are the expected values, as against the arguments pan and volume.
struct EffectCase {
  const char* name;
  uint16_t id;
  int32_t pan, note, volume;
  bool loop;
  int32_t voice;       // -1: nothing played
  int16_t pan_, volume_;
  int32_t halfPeriod;  // 0: at the sample's own rate
};

// The voice keeps half of the period, rounded down: 3424 gives 1712, 1140 gives 570 and 907 gives
// 453. Volume 128 is half of 256, so the voice gets 32 of 64. A pan out of range falls back to the
// centre, 8, and is not held to the nearest end.
TEST_F(ManagerFixture, PlaySampleTable) {
  const EffectCase cases[] = {
      {"centre, own rate", 4000, 8, 0, 256, false, 0, 8, 64, 0},
      {"pan 20 plays at 8", 4000, 20, 0, 256, false, 0, 8, 64, 0},
      {"pan -1 plays at 8", 4000, -1, 0, 256, false, 0, 8, 64, 0},
      {"pan 15", 4000, 15, 0, 256, false, 0, 15, 64, 0},
      {"half volume", 4000, 8, 0, 128, false, 0, 8, 32, 0},
      {"an octave down: period 3424", 4000, 8, -12, 256, false, 0, 8, 64, 1712},
      {"a fifth up: G-4, period 1140", 4000, 8, 7, 256, false, 0, 8, 64, 570},
      {"notes below -12 are held to it", 4000, 8, -40, 256, false, 0, 8, 64, 1712},
      {"notes above 11 are held to B-4, period 907", 4000, 8, 99, 256, false, 0, 8, 64, 453},
      {"looping", 4000, 8, 0, 256, true, 0, 8, 64, 0},
      {"the last id", 4063, 8, 0, 256, false, 0, 8, 64, 0},
      {"an id without sample", 4001, 8, 0, 256, false, -1, 0, 0, 0},
      {"an id below the range", 3999, 8, 0, 256, false, -1, 0, 0, 0},
      {"an id past the range", 4064, 8, 0, 256, false, -1, 0, 0, 0},
  };
  for (const EffectCase& c : cases) {
    // Frees all voices, so that each row that plays gets voice 0 again.
    device()->stopAll();
    // -2 is no expected result, so a -1 afterwards shows that playSample wrote the output even
    // when nothing played.
    int32_t got = -2;
    manager.playSample(c.id, c.pan, c.note, c.volume, 1, c.loop, &got);
    EXPECT_EQ(got, c.voice) << c.name;
    if (c.voice < 0) {
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(voice(i)->isIdle()) << c.name;
      continue;
    }
    TzVoice* v = voice(c.voice);
    EXPECT_FALSE(v->isIdle()) << c.name;
    EXPECT_EQ(v->pan(), c.pan_) << c.name;
    EXPECT_EQ(v->volume(), c.volume_) << c.name;
    EXPECT_EQ(v->loopStart(), c.loop ? v->startPointer() : nullptr) << c.name;
    // The step is 16.16 fixed point, source rate over output rate: 8000 x 65536 / 22050 = 23777,
    // and equal rates give 65536.
    const uint32_t ownStep = c.id == 4000 ? 23777u : 65536u;  // 8000 or 22050 Hz into 22050
    if (c.halfPeriod == 0) {
      EXPECT_EQ(v->step(), ownStep) << c.name;
    } else {
      EXPECT_EQ(v->halfPeriod(), c.halfPeriod) << c.name;
      EXPECT_NE(v->step(), ownStep) << c.name;
    }
  }
}

// Loudness is no simple threshold: 1 keeps effects from playing, while 0 and 3 both let them
// through.
TEST_F(ManagerFixture, NothingPlaysWhileQuittingRestartingOrSilenced) {
  struct Case {
    const char* name;
    bool quitting, restarting;
    uint32_t loudness;
    int32_t voice;
  } cases[] = {
      {"normal", false, false, 3, 0},
      {"quitting", true, false, 3, -1},
      {"restart pending", false, true, 3, -1},
      {"loudness 1", false, false, 1, -1},
      {"loudness 0", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    device()->stopAll();
    owner.set(c.quitting, c.restarting);
    host.soundPrefs.loudness = c.loudness;
    int32_t got = -2;
    manager.playSample(4000, 8, 0, 256, 1, false, &got);
    EXPECT_EQ(got, c.voice) << c.name;
    EXPECT_EQ(voice(0)->isIdle(), c.voice < 0) << c.name;
  }
}

TEST_F(ManagerFixture, AFullDeviceChangesNothing) {
  int32_t got = -2;
  // Fills the four effect voices at pan 3. The fifth call asks for another pan, another sample and
  // a loop, so any change it made to a busy voice would show below.
  for (int i = 0; i < 4; ++i) manager.playSample(4000, 3, 0, 256, 0, false, &got);
  // Priority 0 sounds cannot be displaced: the fifth gets no voice and no
  // voice is touched.
  manager.playSample(4063, 15, -12, 100, 0, true, &got);
  EXPECT_EQ(got, -1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(voice(i)->pan(), 3) << i;
    EXPECT_EQ(voice(i)->loopStart(), nullptr) << i;
  }
  manager.playSample(4000, 8, 0, 256, 0, false, nullptr);  // voice out is optional
}

// The expected device volume is (factor x volume) >> 8, where the factor comes from the sound
// profile, or 0 while muted.
struct VolumeCase {
  const char* name;
  int32_t profile;  // applied before
  bool muted;
  uint16_t volume;
  int16_t deviceVolume;
};

TEST_F(ManagerFixture, EffectVolumeAndMuteTable) {
  const VolumeCase cases[] = {
      {"default factor", 0, false, 200, 50},   // (64 x 200) >> 8
      {"muted stores but silences", 0, true, 200, 0},
      {"full", 1, false, 256, 64},
      {"Silent profile: factor 0", 2, false, 256, 0},
      {"Normal again", 1, false, 256, 64},
  };
  for (const VolumeCase& c : cases) {
    host.profile = c.profile;
    // The profile is applied first because the volume set below is scaled by the factor that it
    // leaves. The rows run in order: the Silent profile's factor of 0 has to be lifted by the
    // Normal row after it.
    ZVApplySoundProfile();
    manager.setSoundEffectsMuted(c.muted);
    manager.setSoundEffectVolume(c.volume);
    // The getter and the preferences keep the volume that was asked for, even in the muted and
    // silent rows where the device gets 0.
    EXPECT_EQ(manager.getSoundEffectVolume(), c.volume) << c.name;
    EXPECT_EQ(host.soundPrefs.trackerVolume1, c.volume) << c.name;
    EXPECT_EQ(manager.isSoundEffectsMuted(), c.muted) << c.name;
    EXPECT_EQ(device()->getVolume(), c.deviceVolume) << c.name;
  }
  // Unmuting applies the stored volume again: (64 x 200) >> 8 = 50.
  manager.setSoundEffectVolume(200);
  manager.setSoundEffectsMuted(true);
  EXPECT_EQ(device()->getVolume(), 0);
  manager.setSoundEffectsMuted(false);
  EXPECT_EQ(device()->getVolume(), 50);
  // Above full (a settings file on a 0-512 scale): held to 256, full volume.
  manager.setSoundEffectVolume(512);
  EXPECT_EQ(manager.getSoundEffectVolume(), 256);
  EXPECT_EQ(device()->getVolume(), 64);
  manager.setMusicVolume(400);
  // The music volume has the same upper limit as the effects: 400 is held to 256.
  EXPECT_EQ(manager.getMusicVolume(), 256);
}

TEST_F(ManagerFixture, MotoQFactorScalesTheEffects) {
  // The fixture has already initialised the manager with other preferences, so it has to end and
  // start again to pick up the changed host.
  manager.terminate();
  host.soundPrefs.trackerVolumeSet = 0;  // first run
  host.oem = u"MotoQ";
  ASSERT_EQ(manager.initialise(), 0);
  EXPECT_EQ(ZVGetVolumeFactor(), 32);
  EXPECT_EQ(device()->getVolume(), 32);  // (32 x 256) >> 8
  int32_t got = -2;
  manager.playSample(4000, 8, 0, 256, 1, false, &got);
  // The effect itself is scaled by the factor too: full volume 256 gives the voice 32 here,
  // against 64 with the default factor.
  EXPECT_EQ(voice(got)->volume(), 32);
}

// Muting is stored apart from the volume: the 128 is still reported while muted, and both values
// reach the preferences.
TEST_F(ManagerFixture, MusicVolumeAndMute) {
  manager.setMusicVolume(128);
  EXPECT_EQ(manager.getMusicVolume(), 128);
  EXPECT_EQ(host.soundPrefs.trackerVolume0, 128);
  manager.setMusicMuted(true);
  EXPECT_TRUE(manager.isMusicMuted());
  EXPECT_EQ(host.soundPrefs.trackerMuted0, 1);
  EXPECT_EQ(manager.getMusicVolume(), 128);
  manager.setMusicMuted(false);
  EXPECT_FALSE(manager.isMusicMuted());
}

// Voices 0 to 3 scale by the effect volume and those from 4 up by the music volume. The division
// drops the fraction: 64 x 50 / 256 is 12.5 and becomes 12.
TEST_F(ManagerFixture, VoiceVolumesFollowEffectOrMusicVolume) {
  mixVoices(8);  // four effect voices, four music voices
  manager.setSoundEffectVolume(256);  // device volume 64
  manager.setMusicVolume(200);        // (64 x 200) >> 8 = 50
  struct Case {
    int32_t voice, value;
    bool musicMuted;
    int16_t volume;
  } cases[] = {
      {0, 256, false, 64},   // 256 x 64 / 256
      {3, 128, false, 32},
      {4, 256, false, 50},   // 256 x 50 / 256
      {7, 64, false, 12},    // 64 x 50 / 256
      {5, 256, true, 0},
      {1, 256, true, 64},    // the music mute leaves effects alone
  };
  for (const auto& c : cases) {
    // Set before the voice volume, since the mute counts at the moment setVoiceVolume computes the
    // result.
    manager.setMusicMuted(c.musicMuted);
    EXPECT_EQ(manager.setVoiceVolume(c.voice, c.value), 0);
    EXPECT_EQ(voice(c.voice)->volume(), c.volume) << c.voice << " " << c.value;
  }
}

TEST_F(ManagerFixture, VoiceOperations) {
  mixVoices(6);
  EXPECT_EQ(manager.getVoice(5), voice(5));
  EXPECT_EQ(manager.getVoice(6), nullptr);
  // Index 34 wraps to 2, whereas 6 stays 6 and finds no voice, because only 0 to 5 are mixed.
  EXPECT_EQ(manager.getVoice(32 + 2), voice(2));  // index & 31
  // Each of these lies outside the six voices even after a mask with 31: -1 becomes 31, 6 stays 6
  // and 40 becomes 8.
  for (int32_t bad : {-1, 6, 40}) {
    EXPECT_EQ(manager.setVoicePan(bad, 3), -18) << bad;
    EXPECT_EQ(manager.setVoicePeriod(bad, 1712), -18) << bad;
    EXPECT_EQ(manager.setVoiceVolume(bad, 100), -18) << bad;
    EXPECT_EQ(manager.setVoiceLoop(bad, 0), -18) << bad;
    EXPECT_EQ(manager.stopVoice(bad, 0), -18) << bad;
  }
  int32_t got = -2;
  manager.playSample(4000, 8, 0, 256, 1, false, &got);
  ASSERT_EQ(got, 0);
  EXPECT_EQ(manager.setVoicePan(0, 20), 0);
  // Here a pan of 20 is held to the end of the range, 15, unlike in playSample, where it falls
  // back to 8.
  EXPECT_EQ(voice(0)->pan(), 15);
  EXPECT_EQ(manager.setVoicePeriod(0, 3424), 0);
  EXPECT_EQ(voice(0)->halfPeriod(), 1712);
  EXPECT_EQ(manager.setVoiceLoop(0, 100), 0);
  // The loop argument is an offset from the start of the sample; the voice holds it as a pointer.
  EXPECT_EQ(voice(0)->loopStart(), voice(0)->startPointer() + 100);
  EXPECT_EQ(manager.stopVoice(0, 0), 0);
  EXPECT_TRUE(voice(0)->isIdle());
}

TEST_F(ManagerFixture, WithoutASongPlayOnlyRecordsThePosition) {
  EXPECT_EQ(manager.songPosition(), -1);
  manager.playSong(0);  // the game asks for position 0 at start
  EXPECT_EQ(manager.songPosition(), 0);
  manager.playSong(-1);
  EXPECT_EQ(manager.songPosition(), -1);
  EXPECT_FALSE(manager.hasSongPlayer());
  // Without a player nothing is hooked into the mixer, so the recorded position has no effect on
  // the sound.
  EXPECT_EQ(device()->getMixer()->tickCallback(), nullptr);
}

// Songs are loaded from the program folder (the test binary's); the modules
// are written into the scratch folder beside it.
struct SongFixture : ManagerFixture {
  void SetUp() override {
    // The base comes first because it brings up the device and the manager. The modules are
    // written afresh for each test, so none depends on files left by another.
    ManagerFixture::SetUp();
    compat::makeFolders(QM_TEST_SCRATCH "/songs");
    // Two channels and three orders. Only pattern 0 has notes, one on each channel, so a test that
    // wants sound must start at position 0.
    write("songs/two.s3m", R"(
format s3m
channels 2
sample 1 wave square cycle 32 length 4000 loop 0 volume 48
orders 0 1 2
pattern 0
0 0 C-4 1 - -
0 1 G-4 1 - -
pattern 1
pattern 2
)");
    // Three channels and a single order, so this song needs one voice more than the other and the
    // two can be told apart by the voice count.
    write("songs/three.it", R"(
format it
channels 3
sample 1 wave saw cycle 32 length 4000 loop 0 volume 64
orders 0
pattern 0
0 0 C-5 1 - -
0 2 E-5 1 - -
)");
    // Cut to its first 40 bytes, so the file exists but ends too early to load.
    write("songs/bad.s3m", "format s3m\nchannels 1\norders 0\npattern 0\n", 40);
  }
  // Builds the module's bytes from its text form and writes them to the scratch folder. A cut of 0
  // keeps the whole module.
  void write(const char* name, const char* text, size_t cut = 0) {
    std::vector<uint8_t> bytes = moduleFromText(text);
    if (cut) bytes.resize(cut);
    ASSERT_EQ(compat::writeFileAtomic(std::string(QM_TEST_SCRATCH "/") + name, bytes.data(), bytes.size()), 0);
  }
  // The name relative to the program folder (build/test/tests/).
  static const char* path(const char* name) {
    // One string shared by all calls: the returned pointer holds only until the next call, so use
    // one path before asking for another.
    static std::string s;
    s = std::string("../test-scratch/") + name;
    return s.c_str();
  }
  void render(int frames) {
    // Two samples a frame, left and right. Rendering on the test's own thread makes the player
    // advance by a known number of frames, without waiting for real playback.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    device()->lock();
    device()->getMixer()->render(out.data(), frames);
    device()->unlock();
  }
  TzMixer* mixer() { return device()->getMixer(); }
};

TEST_F(SongFixture, LoadCreatesThePlayerWithTheMusicVolume) {
  EXPECT_EQ(manager.loadScreamTrackerSong(path("songs/two.s3m")), 0);
  ASSERT_TRUE(manager.hasSongPlayer());
  ASSERT_NE(manager.song(), nullptr);
  EXPECT_TRUE(manager.song()->isLoaded());
  EXPECT_EQ(manager.songPlayer()->volume(), 64u);  // (64 x 256) >> 8
  // Loading alone does not play.
  EXPECT_EQ(mixer()->tickCallback(), nullptr);
  // The player follows at once: (64 x 128) >> 8 = 32. Muting sends it 0, and unmuting brings back
  // 32 from the stored volume.
  manager.setMusicVolume(128);
  EXPECT_EQ(manager.songPlayer()->volume(), 32u);
  manager.setMusicMuted(true);
  EXPECT_EQ(manager.songPlayer()->volume(), 0u);
  manager.setMusicMuted(false);
  EXPECT_EQ(manager.songPlayer()->volume(), 32u);
}

TEST_F(SongFixture, LoadFailuresLeaveNoSong) {
  struct Case {
    const char* name;
    bool impulse;
    const char* file;
  } cases[] = {
      {"missing file", false, "songs/none.s3m"},
      {"truncated module", false, "songs/bad.s3m"},
      {"no name", false, nullptr},
  };
  for (const Case& c : cases) {
    // A good song is loaded before each failure, so the row also shows that a failed load removes
    // the song that was there.
    ASSERT_EQ(manager.loadImpulseTrackerSong(path("songs/three.it")), 0) << c.name;
    const char* file = c.file ? path(c.file) : nullptr;
    EXPECT_EQ(c.impulse ? manager.loadImpulseTrackerSong(file) : manager.loadScreamTrackerSong(file), -1) << c.name;
    EXPECT_FALSE(manager.hasSongPlayer()) << c.name;
    EXPECT_EQ(manager.song(), nullptr) << c.name;
  }
}

TEST_F(SongFixture, PlaySongAttachesFromVoiceFourAtThePosition) {
  ASSERT_EQ(manager.loadScreamTrackerSong(path("songs/two.s3m")), 0);
  manager.playSong(1);
  TzSongPlayer* player = manager.songPlayer();
  EXPECT_EQ(device()->effectChannels(), 4);
  // The song's channels are placed behind the effect voices, which is why effects and music can
  // sound together.
  EXPECT_EQ(mixer()->voiceCount(), 6);  // 4 effect voices + 2 channels
  EXPECT_EQ(mixer()->tickUser(), player);
  EXPECT_EQ(player->orderPosition(), 1);
  EXPECT_EQ(player->firstVoice(), 4);
  manager.playSong(0);
  // Starting a song mixes nothing by itself; the render runs the player's ticks, which put the
  // first row's notes on voices 4 and 5.
  render(2000);
  EXPECT_FALSE(mixer()->voice(4)->isIdle());
  EXPECT_FALSE(mixer()->voice(5)->isIdle());
  // The C-4 period of 1712, halved.
  EXPECT_EQ(mixer()->voice(4)->halfPeriod(), 856);  // C-4
  // Worked from left to right: 64 x 48 / 64 = 48, the sample's volume, then 48 x 64 / 256 = 12.
  EXPECT_EQ(mixer()->voice(5)->volume(), (64 * 48 / 64 * 64) / 256);
  // A negative position stops the music and keeps the player.
  manager.playSong(-1);
  render(2000);
  EXPECT_TRUE(manager.hasSongPlayer());
  EXPECT_TRUE(mixer()->voice(4)->isIdle());
  // The two music voices are given back and only the effect voices are still mixed.
  EXPECT_EQ(mixer()->voiceCount(), 4);
  // Effects still play on their voices.
  int32_t got = -2;
  manager.playSample(4000, 8, 0, 256, 1, false, &got);
  EXPECT_EQ(got, 0);
}

TEST_F(SongFixture, ReplacingOrEndingTheSongTakesThePlayerOffTheMixer) {
  ASSERT_EQ(manager.loadScreamTrackerSong(path("songs/two.s3m")), 0);
  manager.playSong(0);
  render(3000);
  // The old player is deleted: no render may call it, nor mix its song.
  ASSERT_EQ(manager.loadImpulseTrackerSong(path("songs/three.it")), 0);
  // Loading a new song takes the old player's callback off the mixer, and nothing is hooked in
  // again until playSong.
  EXPECT_EQ(mixer()->tickCallback(), nullptr);
  render(3000);
  // Every voice from 4 up must be idle, since one still playing would read samples of the song
  // that was replaced.
  for (int v = 4; v < TzMixer::kMaxVoices; ++v) EXPECT_TRUE(mixer()->voice(v)->isIdle()) << v;
  manager.playSong(0);
  render(3000);
  // Four effect voices and three channels; voice 6 carries the third channel, which the earlier
  // song did not have.
  EXPECT_EQ(mixer()->voiceCount(), 7);
  EXPECT_FALSE(mixer()->voice(6)->isIdle());
  EXPECT_EQ(manager.terminate(), 0);
  EXPECT_FALSE(manager.hasSongPlayer());
}

// The audio thread mixes under the device lock while the main thread loads,
// starts, stops and replaces songs: under ASan a render into a deleted
// player or a deleted song's samples would be reported.
TEST_F(SongFixture, SongsChangeWhileTheAudioThreadRenders) {
  std::atomic<bool> stop{false};
  // The thread uses stop and the fixture by reference, so it has to be joined before either goes
  // away.
  std::thread audio([&] {
    std::vector<int16_t> out(512);
    while (!stop) {
      // The lock is taken for each block of 256 frames and released between blocks, which gives
      // the main thread its chance to change songs.
      device()->lock();
      mixer()->render(out.data(), 256);
      device()->unlock();
    }
  });
  // Odd rounds load the two-channel song and even rounds the three-channel one, so every round
  // replaces a player of the other kind. Positions run from 0 to 2, past the single order of
  // three.it. Every fifth round also stops the music, and the volume climbs to 29 x 8 = 232.
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(i % 2 ? manager.loadScreamTrackerSong(path("songs/two.s3m"))
                    : manager.loadImpulseTrackerSong(path("songs/three.it")),
              0);
    manager.playSong(static_cast<int16_t>(i % 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (i % 5 == 0) manager.playSong(-1);
    manager.setMusicVolume(static_cast<uint16_t>(i * 8));
  }
  stop = true;
  // Joined before terminate(), because the thread calls device() and mixer(), which need a device
  // that is still there.
  audio.join();
  EXPECT_EQ(manager.terminate(), 0);
}

TEST_F(ManagerFixture, UpdateAndTerminate) {
  EXPECT_EQ(manager.update(), 0);
  EXPECT_EQ(manager.terminate(), 0);
  EXPECT_EQ(manager.device(), nullptr);
  EXPECT_EQ(ZVGetAudioDevice(), nullptr);
  // After the end the calls still answer: update gives 0, no audio is available, and playSample
  // reports -1 and does not leave the output as it was.
  EXPECT_EQ(manager.update(), 0);
  EXPECT_EQ(manager.isAudioAvailable(0, 0), 0);
  int32_t got = -2;
  manager.playSample(4000, 8, 0, 256, 1, false, &got);
  EXPECT_EQ(got, -1);
  EXPECT_EQ(manager.terminate(), 0);  // twice is safe
}

}  // namespace
