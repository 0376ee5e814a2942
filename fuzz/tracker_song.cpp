// ScreamTracker 3 and Impulse Tracker modules: loaded from memory as the
// audio manager loads a song file, then played through the song player and
// the mixer for a few hundred ticks.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/tz_impulse_tracker_song.h"
#include "audio/tz_mixer.h"
#include "audio/tz_scream_tracker_song.h"
#include "audio/tz_song_player.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/module_writer.h"

namespace {

// Input: one byte choosing the format (even: S3M, odd: IT), then the file.
qmfuzz::Bytes tagged(uint8_t kind, const std::vector<uint8_t>& bytes) {
  qmfuzz::Bytes out{kind};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  std::vector<Bytes> out;
  const std::string folder = std::string(QM_SOURCE_DIR) + "/tools/modules/";
  out.push_back(tagged(0, moduleFromText(readText(folder + "seed.s3m.txt"))));
  out.push_back(tagged(1, moduleFromText(readText(folder + "seed.it.txt"))));
  // Small songs of one channel each: a looped sample, and a pattern jump.
  for (const char* format : {"s3m", "it"}) {
    const std::string text = std::string("format ") + format +
                             "\nchannels 1\nsample 1 wave saw length 900 loop 0\norders 0 1\n"
                             "pattern 0\n0 0 C-4 1 - -\n2 0 - - - B01\npattern 1\n0 0 E-4 1 20 C02\n";
    out.push_back(tagged(format[0] == 'i', moduleFromText(text)));
  }
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::unique_ptr<TzSong> song;
  if (data[0] % 2 == 0) {
    song = std::make_unique<TzScreamTrackerSong>();
  } else {
    song = std::make_unique<TzImpulseTrackerSong>();
  }
  // An exact copy, as the whole file is read.
  const std::vector<uint8_t> bytes(data + 1, data + size);
  if (song->loadFromMemory(bytes.empty() ? nullptr : bytes.data(), bytes.size()) != 0) return 0;
  TzMixer mixer;
  mixer.setOutputRate(22050);
  std::unique_ptr<TzSongPlayer> player = song->createPlayer();
  if (!player) return 0;
  player->setFirstVoice(0);
  player->setSong(song.get());
  player->attachMixer(&mixer);
  // About 2 s: some hundred ticks at the usual tempos.
  std::vector<int16_t> frames(2 * 1024);
  for (int i = 0; i < 44; ++i) mixer.render(frames.data(), 1024);
  player->detach();
  return 0;
}
