/*
 * Makes sound effects from layers of waves and noise and wraps samples in WAV images. parseSynth
 * turns the JSON into a SynthSound, synthesise mixes its layers into floats scaled to the wanted
 * peak, and toPcm16 turns those into integers for writeWav. The mix is held in doubles and scaled
 * once at the end, so layers may add up beyond full scale on the way.
 */
#include "tools/lib/content/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace qmcontent {
namespace {

// Writes byte by byte, low byte first, so the result does not depend on the host's byte order.
// Bits above 16 are dropped.
void putLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void putLe32(std::vector<uint8_t>& out, uint32_t v) {
  putLe16(out, v & 0xFFFF);
  putLe16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

std::vector<uint8_t> riff(uint16_t formatTag, int rate, int bits, int blockAlign, uint32_t byteRate,
                          const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  out.reserve(44 + data.size() + 1);
  putTag(out, "RIFF");
  // The 36 is "WAVE" (4), the fmt chunk (24) and the data chunk's header (8). Five data bytes give
  // 36 + 5 + 1 = 42, in a file of 50 bytes.
  putLe32(out, static_cast<uint32_t>(36 + data.size() + (data.size() & 1)));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putLe32(out, 16);
  putLe16(out, formatTag);
  putLe16(out, 1);  // mono
  putLe32(out, static_cast<uint32_t>(rate));
  putLe32(out, byteRate);
  putLe16(out, static_cast<uint32_t>(blockAlign));
  putLe16(out, static_cast<uint32_t>(bits));
  putTag(out, "data");
  // The size leaves out the pad byte, which only brings the chunk to an even length.
  putLe32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  return out;
}

}  // namespace

SynthSound parseSynth(const JsonNode& node, int rate) {
  SynthSound sound;
  sound.rate = rate;
  sound.peak = node.number("peak", 0.05, 1.0, 0.8);
  for (const JsonNode& l : node.at("layers").elements()) {
    l.expectObject({"wave", "start", "length", "from", "to", "attack", "decay", "release", "gain", "vibrato"});
    SynthLayer layer;
    const std::string wave = l.at("wave").choice({"sine", "triangle", "square", "saw", "noise"});
    layer.wave = wave == "sine"       ? SynthLayer::Wave::kSine
                 : wave == "triangle" ? SynthLayer::Wave::kTriangle
                 : wave == "square"   ? SynthLayer::Wave::kSquare
                 : wave == "saw"      ? SynthLayer::Wave::kSaw
                                      : SynthLayer::Wave::kNoise;
    layer.start = l.number("start", 0, 10, 0);
    layer.length = l.at("length").number(0.001, 10);
    layer.from = l.at("from").number(10, 20000);
    // Without "to" the pitch stays constant, so "from" has to be read first. The lower limit of 10
    // keeps the ratio in synthesise positive.
    layer.to = l.number("to", 10, 20000, layer.from);
    layer.attack = l.number("attack", 0, 10, 0.005);
    layer.decay = l.number("decay", 0, 10, 0);
    layer.release = l.number("release", 0, 10, 0.01);
    layer.gain = l.number("gain", 0, 4, 1);
    // Without this object vibratoRate stays 0, which synthesise takes as no vibrato.
    if (l.has("vibrato")) {
      const JsonNode v = l.at("vibrato");
      v.expectObject({"rate", "depth"});
      layer.vibratoRate = v.at("rate").number(0.1, 100);
      layer.vibratoDepth = v.at("depth").number(0, 0.5);
    }
    sound.layers.push_back(layer);
  }
  if (sound.layers.empty()) node.at("layers").fail("needs at least one layer");
  return sound;
}

std::vector<float> synthesise(const SynthSound& sound) {
  double end = 0;
  for (const SynthLayer& l : sound.layers) end = std::max(end, l.start + l.length);
  const size_t total = static_cast<size_t>(std::ceil(end * sound.rate));
  std::vector<double> mix(total, 0.0);
  uint32_t seed = 0x51554C4C;  // fixed, so every build makes the same bytes
  for (const SynthLayer& l : sound.layers) {
    const size_t first = static_cast<size_t>(l.start * sound.rate);
    const size_t count = static_cast<size_t>(l.length * sound.rate);
    double phase = 0, low = 0, band = 0;
    // The second condition keeps rounding of start and length from running past the mix.
    for (size_t i = 0; i < count && first + i < total; ++i) {
      const double t = static_cast<double>(i) / sound.rate;
      // Runs from 0 to exactly 1 at the last sample; a layer of one sample would otherwise divide
      // by zero.
      const double u = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
      // Equal times give equal ratios: a sweep from 440 to 1760 Hz is at 880 halfway.
      double f = l.from * std::pow(l.to / l.from, u);
      if (l.vibratoRate > 0) f *= 1 + l.vibratoDepth * std::sin(2 * M_PI * l.vibratoRate * t);
      double v = 0;
      if (l.wave == SynthLayer::Wave::kNoise) {
        // The seed runs on from layer to layer, so two noise layers differ, and adding or
        // lengthening one changes the noise of those after it.
        seed = seed * 1664525u + 1013904223u;
        const double white = (seed >> 8) / 8388608.0 - 1.0;
        // A two-pole state-variable low-pass at the layer's frequency.
        const double k = 2 * std::sin(M_PI * std::min(f, sound.rate / 6.0) / sound.rate);
        // Capping f at a sixth of the rate limits k to 2 * sin(pi / 6) = 1. The order matters:
        // band uses the low just updated.
        low += k * band;
        band += k * (white - low - band * 0.7);
        v = low;
      } else {
        // Phase is summed step by step instead of computed from f * t, so a changing frequency
        // does not make the wave jump.
        phase += f / sound.rate;
        phase -= std::floor(phase);
        switch (l.wave) {
          case SynthLayer::Wave::kSine: v = std::sin(2 * M_PI * phase); break;
          case SynthLayer::Wave::kTriangle: v = 4 * std::fabs(phase - 0.5) - 1; break;
          case SynthLayer::Wave::kSquare: v = phase < 0.5 ? 0.7 : -0.7; break;
          default: v = 2 * phase - 1; break;
        }
      }
      double env = 1;
      if (l.attack > 0 && t < l.attack) env = t / l.attack;
      // Decay counts from the layer's start, not from the end of the attack. The three parts
      // multiply, so they may overlap in a short layer.
      if (l.decay > 0) env *= std::exp(-t / l.decay);
      const double left = l.length - t;
      if (l.release > 0 && left < l.release) env *= std::max(0.0, left / l.release);
      mix[first + i] += v * env * l.gain;
    }
  }
  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::fabs(v));
  std::vector<float> out(total);
  // Scaling uses the whole mix, so gains only set the balance between layers. A mix peaking at 1.6
  // with a wanted 0.8 is halved; a silent one gets 0 to avoid dividing by zero.
  const double scale = peak > 0 ? sound.peak / peak : 0;
  for (size_t i = 0; i < total; ++i) out[i] = static_cast<float>(mix[i] * scale);
  return out;
}

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
  }
  return out;
}

std::vector<uint8_t> writeWav(const std::vector<float>& samples, int rate, int bits) {
  std::vector<uint8_t> data;
  for (int16_t s : toPcm16(samples)) {
    if (bits == 8) {
      // Unsigned 8-bit samples are centred on 128: 0 becomes 128 and 32767 becomes 127 + 128 =
      // 255.
      data.push_back(static_cast<uint8_t>((s >> 8) + 128));
    } else {
      putLe16(data, static_cast<uint16_t>(s));
    }
  }
  const int blockAlign = bits / 8;
  return riff(1, rate, bits, blockAlign, static_cast<uint32_t>(rate * blockAlign), data);
}

std::vector<uint8_t> wrapAdpcmInWav(const std::vector<uint8_t>& adpcm, int rate) {
  // At 4 bits a sample, one byte holds two, so 8000 Hz needs 4000 bytes a second.
  return riff(0x0020, rate, 4, 1, static_cast<uint32_t>(rate / 2), adpcm);
}

}  // namespace qmcontent
