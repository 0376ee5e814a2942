// Sound-effect samples (WAVE, kPCM Yamaha ADPCM, OGGV Ogg Vorbis), set up as
// the platform loads them and mixed as the audio device starts them.
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/tz_mixer.h"
#include "audio/tz_sample.h"
#include "audio/tz_voice.h"
#include "compat/file_system.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/wave_writer.h"

namespace {

// Input: one byte choosing the resource type, then the resource's bytes.
constexpr uint32_t kTypes[] = {kTzSamplePcm, kTzSampleAdpcm, kTzSampleVorbis};

qmfuzz::Bytes tagged(uint8_t kind, const std::vector<uint8_t>& bytes) {
  qmfuzz::Bytes out{kind};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

}  // namespace

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  std::vector<Bytes> out;
  std::vector<uint8_t> tone;
  for (int i = 0; i < 400; ++i) tone.push_back(static_cast<uint8_t>(128 + ((i * 9) % 64) - 32));
  out.push_back(tagged(0, qmtools::writeWave({1, 11025, 8, {}}, tone)));
  out.push_back(tagged(0, qmtools::writeWave({2, 22050, 16, {{"LIST", {'I', 'N', 'F', 'O', 1}}}}, tone)));
  out.push_back(tagged(1, tone));
  // An Ogg Vorbis image from the real encoder, when it is installed.
  const std::string base = scratchFolder() + "/tone";
  const std::string command = "sox -n -r 22050 -c 1 -b 16 '" + base + ".wav' synth 0.05 sine 440 2>/dev/null && "
                              "oggenc -Q -o '" + base + ".ogg' '" + base + ".wav' 2>/dev/null";
  std::vector<uint8_t> ogg;
  if (std::system(command.c_str()) == 0 && compat::readWholeFile(base + ".ogg", &ogg) == 0 && !ogg.empty()) {
    out.push_back(tagged(2, ogg));
  }
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint32_t type = kTypes[data[0] % 3];
  // An exact copy, as the locked resource holds it.
  const std::vector<uint8_t> bytes(data + 1, data + size);
  TzSample sample;
  if (sample.setData(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()), type) != 0) {
    return 0;
  }
  if (sample.type() == kTzSampleAdpcm) sample.convert(kTzSamplePcm);
  if (!sample.playData()) return 0;
  static TzMixer mixer;
  static bool ready = false;
  if (!ready) {
    mixer.setOutputRate(22050);
    mixer.setVoiceCount(4);
    mixer.setStereo(1);
    ready = true;
  }
  TzVoice* v = mixer.voice(0);
  const int8_t format = sample.type() == kTzSampleVorbis ? kTzFormatVorbis
                        : sample.bits() == 8             ? kTzFormatUnsigned8
                                                         : kTzFormatSigned16;
  const uint32_t rateFactor = sample.rate() ? kTzRateFactorBase / sample.rate() : 0;
  if (v->start(sample.playData(), sample.playData() + sample.playSize(), nullptr, rateFactor, format) == 0) {
    v->setVolume(256);
    v->setPan(8);
    v->playAtRate(sample.rate());
    int16_t frames[2 * 512];
    for (int i = 0; i < 8 && !v->isIdle(); ++i) mixer.render(frames, 512);
  }
  v->start(nullptr, nullptr, nullptr, 0, format);
  return 0;
}
