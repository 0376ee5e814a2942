// The sound settings screen over the built content: the sliders show and
// set the audio manager's volumes on one scale (0 to 100 % is 0 to 256), the
// mutes go through, the rows follow what the device and the song player
// offer, and the choice survives a restart of the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "compat/file_system.h"
#include "audio/tz_audio_device.h"
#include "audio/tz_voice.h"
#include "audio/tz_win32_audio_device.h"
#include "compat/wave_out.h"
#include "framework/zvf_audio_manager.h"
#include "game/app_settings_forms.h"
#include "game/app_sound_settings_form.h"
#include "tests/game/built_content_app.h"
#include "tools/lib/module_writer.h"
#include "widgets/zvf_control_event.h"

namespace {

using apptest::BuiltContentApp;

int32_t slide(CZVFForm* form, uint16_t id, uint8_t percent) {
  ZVFControlEvent e;
  e.gadgetId = id;
  e.kind = kZVFControlSlider;
  e.sliderValue = percent;
  return form->onControl(&e);
}
int32_t check(CZVFForm* form, uint16_t id, uint8_t value) {
  ZVFControlEvent e;
  e.gadgetId = id;
  e.kind = kZVFControlCheckbox;
  e.checkValue = value;
  return form->onControl(&e);
}

TEST(SoundSettingsScale, PercentAndVolumeMeetAtTheAudioManagersScale) {
  const struct {
    uint32_t volume;
    uint32_t percent;
  } shown[] = {{0, 0}, {2, 0}, {3, 1}, {128, 50}, {192, 75}, {255, 99}, {256, 100}, {512, 100}, {65535, 100}};
  for (const auto& c : shown) EXPECT_EQ(CAppSoundSettingsForm::percentOf(c.volume), c.percent) << c.volume;
  const struct {
    uint32_t percent;
    uint16_t volume;
  } stored[] = {{0, 0}, {1, 3}, {50, 128}, {75, 192}, {100, 256}, {255, 256}};
  for (const auto& c : stored) EXPECT_EQ(CAppSoundSettingsForm::volumeOf(c.percent), c.volume) << c.percent;
  // Every slider position comes back as itself.
  for (uint32_t p = 0; p <= 100; ++p) EXPECT_EQ(CAppSoundSettingsForm::percentOf(CAppSoundSettingsForm::volumeOf(p)), p);
}

class SoundSettingsTest : public BuiltContentApp {
 protected:
  CZVFForm* openSound() { return open(1040, AppCreateSettingsForm(1040)); }
};

TEST_F(SoundSettingsTest, SlidersAndMutesSetTheAudioManager) {
  start(67);
  CZVFAudioManager* audio = app->audio();
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(audio->device(), nullptr);
  audio->setSoundEffectVolume(256);
  audio->setSoundEffectsMuted(false);
  CZVFForm* form = openSound();
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(form->name(), "frmsound");
  // Full volume shows as 100 %; the game loads no song, so no music rows.
  EXPECT_EQ(form->getGadgetValue(1042), 100u);
  EXPECT_EQ(form->getGadgetValue(1043), 0u);
  for (uint16_t id : {1044, 1045, 1046}) EXPECT_EQ(form->getGadget(id), nullptr) << id;
  for (uint16_t id : {1, 1041, 1042, 1043}) EXPECT_NE(form->getGadget(id), nullptr) << id;

  EXPECT_EQ(slide(form, 1042, 75), 1);
  EXPECT_EQ(audio->getSoundEffectVolume(), 192);
  EXPECT_EQ(audio->device()->getVolume(), (64 * 192) >> 8);
  EXPECT_EQ(check(form, 1043, 1), 1);
  EXPECT_TRUE(audio->isSoundEffectsMuted());
  EXPECT_EQ(audio->device()->getVolume(), 0);
  EXPECT_EQ(form->getGadgetValue(1042), 75u);
  EXPECT_EQ(check(form, 1043, 0), 1);
  EXPECT_EQ(audio->device()->getVolume(), (64 * 192) >> 8);

  // The keys move the slider in steps and reach the manager the same way.
  form->gadgetHandler()->selectGadget(1042);
  EXPECT_EQ(forms()->handleKey(37, 0, 1), 1);
  EXPECT_EQ(form->getGadgetValue(1042), 65u);
  EXPECT_EQ(audio->getSoundEffectVolume(), CAppSoundSettingsForm::volumeOf(65));

  ZVFControlEvent done;
  done.gadgetId = 1;
  done.kind = 1;
  EXPECT_EQ(form->onControl(&done), 1);
  EXPECT_TRUE(form->isClosing());
}

TEST_F(SoundSettingsTest, WithASongPlayerTheMusicRowsShowAndSetTheMusic) {
  start(67);
  compat::makeFolders(QM_TEST_SCRATCH "/sound-settings");
  const std::vector<uint8_t> song = moduleFromText(R"(
format s3m
channels 2
sample 1 wave square cycle 32 length 4000 loop 0 volume 48
orders 0
pattern 0
0 0 C-4 1 - -
)");
  ASSERT_EQ(compat::writeFileAtomic(QM_TEST_SCRATCH "/sound-settings/song.s3m", song.data(), song.size()), 0);
  CZVFAudioManager* audio = app->audio();
  ASSERT_EQ(audio->loadScreamTrackerSong("../test-scratch/sound-settings/song.s3m"), 0);
  ASSERT_TRUE(audio->hasSongPlayer());
  audio->setMusicVolume(128);
  audio->setMusicMuted(true);
  audio->setSoundEffectVolume(64);
  CZVFForm* form = openSound();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->getGadgetValue(1045), 50u);
  EXPECT_EQ(form->getGadgetValue(1046), 1u);
  EXPECT_EQ(form->getGadgetValue(1042), 25u);
  EXPECT_EQ(slide(form, 1045, 100), 1);
  EXPECT_EQ(audio->getMusicVolume(), 256);
  EXPECT_EQ(check(form, 1046, 0), 1);
  EXPECT_FALSE(audio->isMusicMuted());
  EXPECT_EQ(form->getGadgetValue(1045), 100u);
  audio->setMusicMuted(false);
}

TEST_F(SoundSettingsTest, WithoutAudioOnlyTheEffectsMuteStays) {
  start(67);
  // The manager lets its device go: it has no audio to offer.
  ASSERT_EQ(app->audio()->terminate(), 0);
  EXPECT_EQ(app->audio()->isAudioAvailable(0, 0), 0);
  CZVFForm* form = openSound();
  ASSERT_NE(form, nullptr);
  for (uint16_t id : {1041, 1042, 1044, 1045, 1046}) EXPECT_EQ(form->getGadget(id), nullptr) << id;
  EXPECT_NE(form->getGadget(1043), nullptr);
  EXPECT_NE(form->getGadget(1), nullptr);
  EXPECT_EQ(form->getGadgetValue(1043), app->audio()->isSoundEffectsMuted() ? 1u : 0u);
}

TEST_F(SoundSettingsTest, TheChoiceSurvivesARestart) {
  start(67);
  CZVFForm* form = openSound();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(slide(form, 1042, 40), 1);
  EXPECT_EQ(check(form, 1043, 1), 1);
  stop();
  start(67);
  EXPECT_EQ(app->audio()->getSoundEffectVolume(), CAppSoundSettingsForm::volumeOf(40));
  EXPECT_TRUE(app->audio()->isSoundEffectsMuted());
  EXPECT_EQ(app->audio()->device()->getVolume(), 0);
  form = openSound();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->getGadgetValue(1042), 40u);
  EXPECT_EQ(form->getGadgetValue(1043), 1u);
  EXPECT_EQ(check(form, 1043, 0), 1);
}

// The mixed output through SDL's disk driver: a known effect played at two
// slider settings and once muted. The effect's RMS follows the slider (full
// volume against half: twice the level), and muted it is silent.
class SoundSettingsOutput : public SoundSettingsTest {
 protected:
  void SetUp() override {
    capture = std::string(QM_TEST_SCRATCH) + "/sound-settings-capture-" + std::to_string(::getpid()) + ".raw";
    compat::waveOutShutdown();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the mixer goes
  }
  void TearDown() override {
    stop();
    compat::waveOutShutdown();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::remove(capture.c_str());
  }

  // Waits (with the main thread's per-frame audio work) until the device has
  // refilled its output n more times; false when it does not get there.
  bool waitRefills(TzWin32AudioDevice* device, uint32_t n) {
    const uint32_t target = device->refillCount() + n;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (device->refillCount() < target) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      app->audio()->update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Plays the effect, waits for its voice to go idle and for silence after it.
  void playEffect(TzWin32AudioDevice* device) {
    int32_t voice = -1;
    app->audio()->playSample(kEffect, 8, 0, 256, 1, false, &voice);
    if (voice < 0) return;  // a muted device may refuse nothing; a full one may
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!app->audio()->getVoice(voice)->isIdle() && std::chrono::steady_clock::now() < giveUp) {
      app->audio()->update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(waitRefills(device, 4));
  }

  static constexpr uint16_t kEffect = 4000;
  std::string capture;
};

TEST_F(SoundSettingsOutput, TheSliderSetsTheMixedLevelAndTheMuteSilences) {
  start(67);
  auto* device = dynamic_cast<TzWin32AudioDevice*>(app->audio()->device());
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->isEnabled());
  ASSERT_TRUE(waitRefills(device, 2));
  CZVFForm* form = openSound();
  ASSERT_NE(form, nullptr);
  check(form, 1043, 0);

  slide(form, 1042, 100);
  playEffect(device);
  slide(form, 1042, 50);
  playEffect(device);
  check(form, 1043, 1);
  playEffect(device);
  check(form, 1043, 0);
  stop();  // closes the device and with it the file

  std::ifstream in(capture, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> stream(bytes.size() / 2);
  for (size_t i = 0; i < stream.size(); ++i) {
    stream[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  // The sounds in the stream: runs of samples apart by long silences.
  struct Burst {
    size_t first = 0, last = 0;
    double squares = 0;
  };
  std::vector<Burst> bursts;
  constexpr size_t kSilence = 4096;
  size_t quiet = kSilence;
  for (size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] == 0) {
      ++quiet;
      continue;
    }
    if (quiet >= kSilence) bursts.push_back(Burst{i, i, 0});
    quiet = 0;
    bursts.back().last = i;
    bursts.back().squares += double(stream[i]) * stream[i];
  }
  ASSERT_EQ(bursts.size(), 2u) << "the loud effect, the half-loud one, and nothing while muted";
  const auto rms = [](const Burst& b) { return std::sqrt(b.squares / double(b.last - b.first + 1)); };
  const double loud = rms(bursts[0]);
  const double half = rms(bursts[1]);
  EXPECT_GT(loud, 500.0);
  // Device volumes (64 x 256) >> 8 = 64 and (64 x 128) >> 8 = 32.
  EXPECT_NEAR(loud / half, 2.0, 0.06) << loud << " against " << half;
}

}  // namespace
