// Helpers of the song tests: our players rendered through a bare mixer,
// libopenmpt's render of the same module, and the measures the renders are
// compared by (note onsets, fundamentals, loudness), never raw samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/tz_song.h"

namespace songtest {

constexpr int32_t kRate = 22050;

// A song of the module's format (told by its signature) loaded from bytes,
// or null when the load refuses it.
std::unique_ptr<TzSong> loadSong(const std::vector<uint8_t>& module);

// Our render: the song on voices from firstVoice (4, after the effect voices,
// as the game plays it) of a bare mono mixer at
// kRate, in buffers of chunk frames.
std::vector<int16_t> renderOurs(const std::vector<uint8_t>& module, double seconds, int32_t chunk = 1000,
                                int16_t firstVoice = 4);
// libopenmpt's mono render at kRate, without interpolation or ramping.
std::vector<int16_t> renderOpenmpt(const std::vector<uint8_t>& module, double seconds);

// Frames where sound starts after at least gapFrames of near silence.
std::vector<int32_t> onsets(const std::vector<int16_t>& pcm, int32_t gapFrames = 200);
// The fundamental in Hz of the frames [from, from + length), from the mean
// spacing of rising zero crossings; 0 when there are too few.
double fundamental(const std::vector<int16_t>& pcm, int32_t from, int32_t length);
// Root mean square of the frames [from, from + length).
double loudness(const std::vector<int16_t>& pcm, int32_t from, int32_t length);

}  // namespace songtest
