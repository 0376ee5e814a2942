/*
 * Builds the string tables and the sound samples and adds them to the ResourceList. addStrings
 * merges its files into one table per language, then tries growing block counts until the writer
 * accepts them. addSounds takes each sound through parsing, synthesis and the encoder for its
 * type. Both note the source path in inputs before they read the content.
 */
#include "tools/lib/content/shared_sources.h"

#include <map>
#include <stdexcept>

#include "compat/wide_text.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/content/adpcm_encoder.h"
#include "tools/lib/content/json_source.h"
#include "tools/lib/content/sound_synth.h"
#include "tools/lib/content/vorbis_encoder.h"
#include "tools/lib/string_table_writer.h"

namespace qmcontent {

void addStrings(const std::string& contentDir, const std::vector<std::string>& files, ResourceList* out,
                std::set<std::string>* inputs) {
  if (files.empty()) return;
  struct Table {
    uint16_t language;
    std::map<uint16_t, std::u16string> strings;
  };
  std::vector<Table> tables;
  size_t largest = 0;
  for (const std::string& file : files) {
    JsonSource source(contentDir, file);
    inputs->insert(source.fullPath());
    const JsonNode root = source.root();
    root.expectObject({"language", "strings"});
    // A language may be split over several files (one per screen or area);
    // their strings join one table, and an id given twice is refused.
    const JsonNode language = root.at("language");
    const uint16_t code = static_cast<uint16_t>(language.integer(1, 0xFFFF));
    // Points into the tables vector, which may move when it grows, so it is looked up again for
    // each file and not kept.
    Table* table = nullptr;
    for (Table& t : tables) {
      if (t.language == code) table = &t;
    }
    if (!table) table = &tables.emplace_back(Table{code, {}});
    for (auto& [key, value] : root.at("strings").members()) {
      // Receives how many characters stol consumed: "12a" gives 2 of 3 and is refused. An empty
      // key matches on length, 0 of 0, but is caught by id still being -1.
      size_t used = 0;
      long id = -1;
      try {
        id = std::stol(key, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != key.size() || id < 0 || id > 0xFFFE) value.fail("the key must be a string id 0 to 65534");
      const std::u16string text = compat::utf8ToWide(value.text());
      for (char16_t c : text) {
        if (compat::wideToAnsi(c) < 0) value.fail("holds a character that the ANSI code page (Windows-1252) lacks");
      }
      // Compares the parsed number, so the keys "1" and "01" clash, also across files of the same
      // language.
      if (!table->strings.emplace(static_cast<uint16_t>(id), text).second) value.fail("duplicate id");
    }
    largest = std::max(largest, table->strings.size());
  }
  // Enough blocks that none holds more than 255 strings (ids are spread by
  // their remainder, so leave room).
  for (uint16_t buckets = static_cast<uint16_t>(std::max<size_t>(1, (largest + 63) / 64));; buckets *= 2) {
    // Each attempt needs a new writer because the block count goes into its constructor. With 200
    // strings in the largest table the attempts run 4, 8, 16 and so on.
    StringTableWriter writer(buckets);
    uint16_t base = 1;
    for (const Table& t : tables) {
      writer.addTable(t.language, 0, base, t.strings);
      // Tables get ranges of block ids that follow one another: with 4 buckets they start at 1, 5,
      // 9.
      base = static_cast<uint16_t>(base + buckets);
    }
    try {
      // Called before the first add, so a length_error here leaves the list untouched and the next
      // attempt meets no duplicates.
      std::vector<std::pair<uint16_t, std::vector<uint8_t>>> blocks = writer.blocks();
      out->add(fourCharCode("kSTH"), 0, writer.header(), files.front(), "");
      for (auto& [id, bytes] : blocks) out->add(fourCharCode("kSTB"), id, std::move(bytes), files.front(), "");
      return;
    } catch (const std::length_error&) {
      // Only counts up to 1000 are doubled, which keeps buckets well within 16 bits.
      if (buckets > 1000) throw ContentError(files.front(), "", "too many strings for the string tables");
    }
  }
}

void addSounds(const std::string& contentDir, const std::string& file, ResourceList* out,
               std::set<std::string>* inputs) {
  JsonSource source(contentDir, file);
  inputs->insert(source.fullPath());
  const JsonNode root = source.root();
  root.expectObject({"sounds"});
  for (const JsonNode& sound : root.at("sounds").elements()) {
    sound.expectObject({"id", "name", "type", "rate", "bits", "quality", "peak", "layers"});
    const JsonNode id = sound.at("id");
    const uint16_t soundId = static_cast<uint16_t>(id.integer(4000, 4063));
    const std::string type = sound.at("type").choice({"WAVE", "kPCM", "OGGV"});
    // kPCM always plays at 8000 Hz; the others keep their rate.
    int rate = 8000;
    if (type != "kPCM") rate = static_cast<int>(sound.integer("rate", 8000, 44100, 22050));
    else if (sound.has("rate")) sound.at("rate").fail("kPCM samples always play at 8000 Hz");
    const std::vector<float> samples = synthesise(parseSynth(sound, rate));
    std::vector<uint8_t> bytes;
    if (type == "WAVE") {
      const int bits = static_cast<int>(sound.integer("bits", 8, 16, 16));
      // The range check alone would let values such as 12 through.
      if (bits != 8 && bits != 16) sound.at("bits").fail("must be 8 or 16");
      bytes = writeWav(samples, rate, bits);
    } else if (type == "kPCM") {
      bytes = encodeYamahaAdpcm(toPcm16(samples));
    } else {
      bytes = encodeVorbis(samples, rate, static_cast<float>(sound.number("quality", -0.1, 1.0, 0.4)));
      // An empty result is how the encoder reports failure.
      if (bytes.empty()) sound.fail("libvorbisenc refused the sound");
    }
    // A sample id has one resource: the game loads WAVE before kPCM before OGGV.
    for (const char* other : {"WAVE", "kPCM", "OGGV"}) {
      // ResourceList refuses only an equal type and id, so without this check a WAVE and an OGGV
      // could share one sound id.
      if (out->has(fourCharCode(other), soundId)) id.fail("duplicate id: sound " + std::to_string(soundId) + " exists as " + other);
    }
    out->add(fourCharCode(type), soundId, std::move(bytes), file, id.path());
  }
}

}  // namespace qmcontent
