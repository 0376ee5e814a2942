// Writes ScreamTracker 3 (S3M) and Impulse Tracker (IT) modules from a
// readable description, with synthesised samples: the fixtures of the song
// loader and player tests and the seeds of their fuzz targets.
//
// The description is text, one statement a line ("#" at the line start or
// after a space starts a comment):
//
//   format s3m | it
//   speed 6                  initial ticks per row
//   tempo 125
//   globalvolume 64          S3M 0-64, IT 0-128
//   version 0x1320           S3M tracker version
//   fastslides 1             S3M flag 0x40
//   oldeffects 1             IT flag 0x10
//   instruments 1            IT: notes go through instruments (one a sample,
//                            mapping every note to it, unless "map" says else)
//   channels 4               channels 0-3 enabled (the rest disabled)
//   pan C P                  channel C's setting: S3M 0-15 (a default-pan table
//                            is written), IT 0-64 or 100
//   sample N KEY VALUE ...   sample N (1-based): wave sine|square|saw|noise|silence,
//                            cycle (samples a cycle), length, rate (c2spd), volume,
//                            loop (start; absent: no loop), bits 8|16, amplitude
//                            (0-100 percent), decay (percent a cycle lost, 0 none),
//                            unsigned 1 (IT: data stored unsigned)
//   envelope N T:V ... [sustain B E]   IT instrument N's volume envelope
//   map N NOTE SAMPLE        IT instrument N plays SAMPLE for NOTE
//   orders 0 1 254 255
//   pattern N [rows R]       then cells until the next pattern
//   R C NOTE INS VOL CMD     row R, channel C; "-" leaves a field empty.
//                            NOTE: C-4, C#4 ... (the tracker's own octave
//                            names: middle C is C-4 in S3M, C-5 in IT), cut,
//                            off; INS decimal; VOL decimal, or gN for the IT
//                            volume column's tone portamento N (0-9); CMD a
//                            letter and two hex digits (D0F, G20)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ModuleDescription {
  enum class Format { kS3M, kIT };
  struct Sample {
    std::string wave = "sine";
    uint32_t cycle = 32;
    uint32_t length = 4096;
    uint32_t rate = 8363;
    uint8_t volume = 64;
    int64_t loopStart = -1;
    int bits = 8;
    int amplitude = 80;
    int decay = 0;
    bool unsignedData = false;  // IT: stored unsigned, as the early trackers wrote
  };
  struct EnvelopeNode {
    uint16_t tick;
    uint8_t value;
  };
  struct Instrument {
    std::vector<EnvelopeNode> envelope;  // empty: off
    int sustainBegin = -1, sustainEnd = -1;
    std::vector<std::pair<uint8_t, uint8_t>> map;  // note, sample
  };
  struct Cell {
    int row = 0, channel = 0;
    int note = -1;        // the format's note byte, -1 none
    int instrument = -1;  // -1 none
    int volume = -1;      // the volume column byte, -1 none
    int command = -1;     // 1 = A ...
    int parameter = 0;
  };
  struct Pattern {
    int rows = 64;
    std::vector<Cell> cells;
  };

  Format format = Format::kS3M;
  int speed = 6, tempo = 125;
  int globalVolume = -1;  // -1: the format's full scale
  uint16_t version = 0x1320;
  bool fastSlides = false, oldEffects = false, instruments = false;
  int channels = 4;
  std::vector<std::pair<int, int>> pans;  // channel, setting
  std::vector<Sample> samples;            // index = number - 1
  std::vector<Instrument> instrumentList; // IT, index = number - 1
  std::vector<uint8_t> orders;
  std::vector<Pattern> patterns;          // index = number
};

// Where the written module keeps its headers and tables, for tests that damage them.
struct ModuleLayout {
  size_t orders = 0;                  // the order list
  size_t pointers = 0;                // first pointer/offset table (instruments in IT, samples in S3M)
  std::vector<size_t> instruments;    // IT instrument headers
  std::vector<size_t> samples;        // sample headers (S3M: instrument headers)
  std::vector<size_t> patterns;       // pattern headers
  std::vector<size_t> sampleData;
};

// Parses a description; false with a message naming the line on an error.
bool parseModuleDescription(std::string_view text, ModuleDescription* out, std::string* error);
// The module's bytes.
std::vector<uint8_t> writeModule(const ModuleDescription& description, ModuleLayout* layout = nullptr);
// Both in one: throws std::runtime_error on a bad description (for tests).
std::vector<uint8_t> moduleFromText(std::string_view text, ModuleLayout* layout = nullptr);
// The synthesised sample data (signed, little-endian for 16 bits).
std::vector<uint8_t> synthesiseSample(const ModuleDescription::Sample& sample);
