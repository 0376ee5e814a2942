// The game's sound effects are made here, not recorded: layers of tones,
// chirps and filtered noise, each with its own envelope, mixed and
// normalised; then written as a RIFF WAV image, as Yamaha ADPCM (kPCM) or as
// Ogg Vorbis (OGGV).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/content/json_source.h"

namespace qmcontent {

struct SynthLayer {
  enum class Wave { kSine, kTriangle, kSquare, kSaw, kNoise };
  Wave wave = Wave::kSine;
  double start = 0;      // seconds from the effect's start
  double length = 0.1;   // seconds
  double from = 440;     // frequency in Hz at the start (noise: low-pass cut-off)
  double to = 440;       // ... at the end, swept exponentially (a chirp)
  double attack = 0.005; // seconds of linear rise
  double decay = 0;      // exponential decay time constant in seconds; 0 holds
  double release = 0.01; // seconds of linear fall at the end
  double gain = 1;       // linear
  double vibratoRate = 0, vibratoDepth = 0;  // Hz, and fraction of the frequency
};

struct SynthSound {
  int rate = 22050;
  double peak = 0.8;  // the mix is scaled to this peak (of 1.0 full scale)
  std::vector<SynthLayer> layers;
};

// Reads a sound's synthesis from its JSON ("rate" is given by the caller).
SynthSound parseSynth(const JsonNode& node, int rate);
// The mixed samples, -1 to 1, at sound.rate; seeded noise so that a build is
// reproducible.
std::vector<float> synthesise(const SynthSound& sound);

// Mono PCM samples to 16-bit signed or 8-bit unsigned values.
std::vector<int16_t> toPcm16(const std::vector<float>& samples);
// A RIFF WAV file image of mono PCM at `bits` 8 or 16.
std::vector<uint8_t> writeWav(const std::vector<float>& samples, int rate, int bits);
// A RIFF WAV file image holding Yamaha ADPCM (format tag 0x0020) around
// kPCM bytes, as other tools read it.
std::vector<uint8_t> wrapAdpcmInWav(const std::vector<uint8_t>& adpcm, int rate);

}  // namespace qmcontent
