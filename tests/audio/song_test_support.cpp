/*
 * Produces the two renders of a module and the measures that compare them. Both renders yield one
 * 16-bit sample per frame at kRate and the same length for the same seconds, so a frame index
 * means the same moment in either. The measures only read the samples and keep no state between
 * calls.
 */
#include "song_test_support.h"

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <cstring>

#include "audio/tz_impulse_tracker_song.h"
#include "audio/tz_mixer.h"
#include "audio/tz_scream_tracker_song.h"
#include "audio/tz_song_player.h"

namespace songtest {

std::unique_ptr<TzSong> loadSong(const std::vector<uint8_t>& module) {
  std::unique_ptr<TzSong> song;
  // The size is checked first so that memcmp never reads past a shorter buffer. Anything without
  // this signature goes to the Scream Tracker loader, whose result decides whether it is accepted.
  if (module.size() >= 4 && std::memcmp(module.data(), "IMPM", 4) == 0) {
    song = std::make_unique<TzImpulseTrackerSong>();
  } else {
    song = std::make_unique<TzScreamTrackerSong>();
  }
  if (song->loadFromMemory(module.data(), module.size()) != 0) return nullptr;
  return song;
}

std::vector<int16_t> renderOurs(const std::vector<uint8_t>& module, double seconds, int32_t chunk,
                                int16_t firstVoice) {
  // Declared before the mixer and the player, so it is destroyed after both; the player is given
  // only a raw pointer to it.
  std::unique_ptr<TzSong> song = loadSong(module);
  if (!song) return {};
  TzMixer mixer;
  mixer.setOutputRate(kRate);
  std::unique_ptr<TzSongPlayer> player = song->createPlayer();
  player->setFirstVoice(firstVoice);
  player->setSong(song.get());
  player->attachMixer(&mixer);
  std::vector<int16_t> out(static_cast<size_t>(seconds * kRate));
  // chunk must be positive, or the loop would not advance. The last buffer is cut to what is left:
  // 22050 frames in chunks of 1000 end with one of 50.
  for (size_t at = 0; at < out.size(); at += static_cast<size_t>(chunk)) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(chunk), out.size() - at));
    mixer.render(out.data() + at, n);
  }
  player->detach();
  return out;
}

std::vector<int16_t> renderOpenmpt(const std::vector<uint8_t>& module, double seconds) {
  openmpt::module mod(module);
  mod.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
  mod.set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, 0);
  // Repeats without end, so a module shorter than the requested time still fills the output.
  mod.set_repeat_count(-1);
  std::vector<int16_t> out(static_cast<size_t>(seconds * kRate));
  size_t at = 0;
  while (at < out.size()) {
    const size_t n = mod.read(kRate, std::min<size_t>(1024, out.size() - at), out.data() + at);
    // Frames not rendered stay zero, and the length is unchanged.
    if (n == 0) break;
    at += n;
  }
  return out;
}

std::vector<int32_t> onsets(const std::vector<int16_t>& pcm, int32_t gapFrames) {
  std::vector<int32_t> out;
  // Starts as if silence had gone before, so a sound at frame 0 counts as an onset.
  int32_t quiet = gapFrames;
  for (size_t i = 0; i < pcm.size(); ++i) {
    // A wave passing through zero is also briefly quiet, but a 262 Hz tone has a period of about
    // 84 frames, too short to reach the default gap of 200.
    if (std::abs(pcm[i]) < 200) {
      ++quiet;
    } else {
      if (quiet >= gapFrames) out.push_back(static_cast<int32_t>(i));
      quiet = 0;
    }
  }
  return out;
}

double fundamental(const std::vector<int16_t>& pcm, int32_t from, int32_t length) {
  int32_t first = -1, last = -1, crossings = 0;
  const int32_t end = std::min<int32_t>(from + length, static_cast<int32_t>(pcm.size()));
  // Starts at 1 at the earliest because each step looks at the sample before.
  for (int32_t i = std::max(from, 1); i < end; ++i) {
    if (pcm[i - 1] < 0 && pcm[i] >= 0) {
      if (first < 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 3) return 0;
  // N crossings span N - 1 periods: crossings at 84, 168 and 252 give 22050 * 2 / 168 = 262.5 Hz.
  return kRate * static_cast<double>(crossings - 1) / (last - first);
}

double loudness(const std::vector<int16_t>& pcm, int32_t from, int32_t length) {
  double sum = 0;
  int32_t n = 0;
  // Only frames inside the render are averaged, and a window wholly past its end gives 0. from
  // must not be negative.
  for (int32_t i = from; i < from + length && i < static_cast<int32_t>(pcm.size()); ++i, ++n) {
    sum += static_cast<double>(pcm[i]) * pcm[i];
  }
  return n ? std::sqrt(sum / n) : 0;
}

}  // namespace songtest
