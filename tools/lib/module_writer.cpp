/*
 * Builds S3M or IT tracker modules from a line-based text description, synthesising the sample
 * data as well. Text is parsed into a ModuleDescription, and the writer for its format then
 * appends the sections in file order to a little-endian buffer. Pointer tables are first written
 * as zeros and patched once the position of their target is known. The same positions go into the
 * ModuleLayout, so a caller can find each section in the finished bytes.
 */
#include "tools/lib/module_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// Little-endian appends and patches (the byte writer is big-endian).
struct LeBuffer {
  std::vector<uint8_t> b;
  size_t size() const { return b.size(); }
  void u8(uint8_t v) { b.push_back(v); }
  void u16(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  // Writes a field of exactly width bytes: a longer string is cut, a shorter one is padded with
  // zeros. A string that fills the field gets no terminator, which is what four-letter tags such
  // as SCRM need.
  void text(const char* s, size_t width) {
    size_t n = std::min(std::strlen(s), width);
    b.insert(b.end(), s, s + n);
    b.insert(b.end(), width - n, 0);
  }
  void zeros(size_t n) { b.insert(b.end(), n, 0); }
  void bytes(const std::vector<uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); }
  void align(size_t a) {
    while (b.size() % a) b.push_back(0);
  }
  // Overwrites bytes that already exist and never grows the buffer, so the place must have been
  // reserved earlier with zeros() or a dummy value. Patching 0x1234 stores 34 then 12.
  void put16(size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void put32(size_t at, uint32_t v) {
    put16(at, static_cast<uint16_t>(v));
    put16(at + 2, static_cast<uint16_t>(v >> 16));
  }
};

using Desc = ModuleDescription;

// Gives the note byte as the chosen format stores it. S3M keeps the octave in the high nibble and
// IT counts semitones, so C-5 is 0x50 (80) for S3M and 60 for IT. An unreadable name gives -2,
// which callers detect as negative.
int noteFromName(const std::string& name, Desc::Format format) {
  if (name == "cut") return 254;
  if (name == "off") return 255;
  static const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  if (name.size() != 3 || name[2] < '0' || name[2] > '9') return -2;
  for (int s = 0; s < 12; ++s) {
    if (name.compare(0, 2, kNames[s]) == 0) {
      const int octave = name[2] - '0';
      return format == Desc::Format::kS3M ? (octave << 4) | s : octave * 12 + s;
    }
  }
  return -2;
}

// Groups the cells by row and orders each row by channel. Cells with a row outside the pattern are
// dropped, and the stable sort keeps cells of the same channel in the order they were described.
// The result points into p.cells, so the pattern must outlive it and stay unchanged.
std::vector<std::vector<const Desc::Cell*>> rowsOf(const Desc::Pattern& p) {
  std::vector<std::vector<const Desc::Cell*>> rows(static_cast<size_t>(p.rows));
  for (const Desc::Cell& c : p.cells) {
    if (c.row >= 0 && c.row < p.rows) rows[static_cast<size_t>(c.row)].push_back(&c);
  }
  for (auto& r : rows) {
    std::stable_sort(r.begin(), r.end(), [](const Desc::Cell* a, const Desc::Cell* b) { return a->channel < b->channel; });
  }
  return rows;
}

std::vector<uint8_t> packS3MPattern(const Desc::Pattern& p) {
  std::vector<uint8_t> out;
  auto rows = rowsOf(p);
  // An S3M pattern has exactly 64 rows, so a shorter one gains empty rows and a longer one loses
  // its tail.
  rows.resize(64);
  for (const auto& row : rows) {
    for (const Desc::Cell* c : row) {
      uint8_t what = static_cast<uint8_t>(c->channel & 31);
      // Note and instrument share one flag and are sent as a pair, so whichever is absent needs a
      // filler: 255 for no note, 0 for no instrument. Note 0x50 with instrument 1 on channel 2
      // packs to 22 50 01.
      if (c->note >= 0 || c->instrument >= 0) what |= 0x20;
      if (c->volume >= 0) what |= 0x40;
      if (c->command >= 0) what |= 0x80;
      out.push_back(what);
      if (what & 0x20) {
        out.push_back(static_cast<uint8_t>(c->note >= 0 ? c->note : 255));
        out.push_back(static_cast<uint8_t>(c->instrument >= 0 ? c->instrument : 0));
      }
      if (what & 0x40) out.push_back(static_cast<uint8_t>(c->volume));
      if (what & 0x80) {
        out.push_back(static_cast<uint8_t>(c->command));
        out.push_back(static_cast<uint8_t>(c->parameter));
      }
    }
    // A zero byte ends the row, also when the row has no cells; a reader counts rows by these
    // bytes.
    out.push_back(0);
  }
  return out;
}

// IT packing with the format's memory: a mask byte only when it changes, and
// a field equal to the channel's last one sent as "same as last".
std::vector<uint8_t> packITPattern(const Desc::Pattern& p) {
  std::vector<uint8_t> out;
  struct Last {
    // The -1 start values match no real field, so the first use on a channel sends the values in
    // full. The memory is local to the call because each pattern must be decodable without the one
    // before it.
    int mask = -1, note = -1, instrument = -1, volume = -1, command = -1, parameter = -1;
  } last[64];
  for (const auto& row : rowsOf(p)) {
    for (const Desc::Cell* c : row) {
      Last& l = last[c->channel & 63];
      uint8_t mask = 0;
      if (c->note >= 0) mask |= c->note == l.note ? 0x10 : 0x01;
      if (c->instrument >= 0) mask |= c->instrument == l.instrument ? 0x20 : 0x02;
      if (c->volume >= 0) mask |= c->volume == l.volume ? 0x40 : 0x04;
      // Command and parameter are remembered as a pair, so a change in either one sends both
      // again.
      if (c->command >= 0) mask |= c->command == l.command && c->parameter == l.parameter ? 0x80 : 0x08;
      if (mask == 0) continue;
      const uint8_t channel = static_cast<uint8_t>((c->channel & 63) + 1);
      // The high bit of the channel byte says that a mask byte follows. With note 60 and
      // instrument 1 on channel 0 in three successive rows, the first packs to 81 03 3C 01, the
      // second to 81 30, and the third, whose mask is unchanged, to 01 alone.
      if (mask != l.mask) {
        out.push_back(channel | 0x80);
        out.push_back(mask);
        l.mask = mask;
      } else {
        out.push_back(channel);
      }
      // The assignments inside the calls update the channel's memory as the byte goes out; without
      // them later cells would be compared with stale values.
      if (mask & 0x01) out.push_back(static_cast<uint8_t>(l.note = c->note));
      if (mask & 0x02) out.push_back(static_cast<uint8_t>(l.instrument = c->instrument));
      if (mask & 0x04) out.push_back(static_cast<uint8_t>(l.volume = c->volume));
      if (mask & 0x08) {
        out.push_back(static_cast<uint8_t>(l.command = c->command));
        out.push_back(static_cast<uint8_t>(l.parameter = c->parameter));
      }
    }
    out.push_back(0);
  }
  return out;
}

// Lays out the header, orders, pointer tables, optional pan table, sample headers, patterns and
// sample data in that order. S3M pointers count units of 16 bytes, so whatever they refer to has
// to start on a multiple of 16.
std::vector<uint8_t> writeS3M(const Desc& d, ModuleLayout* layout) {
  LeBuffer f;
  const bool panTable = !d.pans.empty();
  f.text("quillmoth test", 28);
  f.u8(0x1A);
  f.u8(16);
  f.zeros(2);
  f.u16(static_cast<uint16_t>(d.orders.size()));
  f.u16(static_cast<uint16_t>(d.samples.size()));
  f.u16(static_cast<uint16_t>(d.patterns.size()));
  f.u16(d.fastSlides ? 0x40 : 0);
  f.u16(d.version);
  f.u16(2);  // unsigned samples
  f.text("SCRM", 4);
  // A negative global volume means that none was given and becomes full volume, which is 64 here
  // and 128 in the IT writer.
  f.u8(static_cast<uint8_t>(d.globalVolume < 0 ? 64 : d.globalVolume));
  f.u8(static_cast<uint8_t>(d.speed));
  f.u8(static_cast<uint8_t>(d.tempo));
  f.u8(0x80 | 48);  // stereo, master volume 48
  f.u8(0);
  // The value 252 announces the pan table that follows the pattern pointers, so it has to depend
  // on the same condition as the code that writes the table.
  f.u8(panTable ? 252 : 0);
  f.zeros(8);
  f.u16(0);
  // Even channels take the left settings 0 to 7 and odd ones the right settings 8 to 15: channel 3
  // gets 8 + 3 / 2 = 9. From channel 16 on the numbers repeat, and 255 marks a channel as unused.
  for (int c = 0; c < 32; ++c) f.u8(c < d.channels ? static_cast<uint8_t>(c & 1 ? 8 + c / 2 % 8 : c / 2 % 8) : 255);
  layout->orders = f.size();
  for (uint8_t o : d.orders) f.u8(o);
  layout->pointers = f.size();
  const size_t samplePointers = f.size();
  f.zeros(2 * d.samples.size());
  const size_t patternPointers = f.size();
  f.zeros(2 * d.patterns.size());
  if (panTable) {
    uint8_t pans[32];
    // Bit 0x20 marks the entry as valid. Channels without a pan of their own lean left (3) or
    // right (12) by parity, and if a channel is listed twice the later entry wins.
    for (int c = 0; c < 32; ++c) pans[c] = 0x20 | (c & 1 ? 12 : 3);
    for (auto [c, p] : d.pans) {
      if (c >= 0 && c < 32) pans[c] = static_cast<uint8_t>(0x20 | (p & 15));
    }
    for (uint8_t p : pans) f.u8(p);
  }
  // One alignment is enough for all the sample headers, because each is 80 bytes, five units of
  // 16. A change to the header's size would need an align() inside the loop.
  f.align(16);
  std::vector<size_t> headers;
  for (size_t i = 0; i < d.samples.size(); ++i) {
    const size_t at = f.size();
    headers.push_back(at);
    layout->samples.push_back(at);
    f.put16(samplePointers + 2 * i, static_cast<uint16_t>(at / 16));
    const Desc::Sample& s = d.samples[i];
    f.u8(1);
    f.text("sample", 12);
    f.u8(0);
    f.u16(0);  // data pointer, patched below
    f.u32(s.length);
    f.u32(s.loopStart >= 0 ? static_cast<uint32_t>(s.loopStart) : 0);
    // A loop runs from loopStart to the end of the sample; without a loop both bounds are 0 and
    // the loop flag below stays clear.
    f.u32(s.loopStart >= 0 ? s.length : 0);
    f.u8(s.volume);
    f.u8(0);
    f.u8(0);
    f.u8(static_cast<uint8_t>((s.loopStart >= 0 ? 1 : 0) | (s.bits == 16 ? 4 : 0)));
    f.u32(s.rate);
    f.zeros(12);
    f.text("synthesised", 28);
    f.text("SCRS", 4);
  }
  for (size_t i = 0; i < d.patterns.size(); ++i) {
    f.align(16);
    const size_t at = f.size();
    layout->patterns.push_back(at);
    f.put16(patternPointers + 2 * i, static_cast<uint16_t>(at / 16));
    std::vector<uint8_t> packed = packS3MPattern(d.patterns[i]);
    // The S3M length includes its own two bytes, hence the 2; the IT writer stores the packed size
    // alone.
    f.u16(static_cast<uint16_t>(packed.size() + 2));
    f.bytes(packed);
  }
  for (size_t i = 0; i < d.samples.size(); ++i) {
    f.align(16);
    const size_t at = f.size();
    layout->sampleData.push_back(at);
    // The 24-bit data pointer: high byte first, then the low 16 bits.
    f.b[headers[i] + 13] = static_cast<uint8_t>(at / 16 >> 16);
    f.put16(headers[i] + 14, static_cast<uint16_t>(at / 16));
    std::vector<uint8_t> data = synthesiseSample(d.samples[i]);
    // Stored unsigned: the top bit of each sample flipped.
    const size_t width = d.samples[i].bits == 16 ? 2 : 1;
    // Starts at the most significant byte of the first sample and steps by the sample width, so
    // 16-bit data has only its high bytes changed. Signed silence, 0x00 or 0x0000, becomes the
    // unsigned midpoint 0x80 or 0x8000.
    for (size_t k = width - 1; k < data.size(); k += width) data[k] ^= 0x80;
    f.bytes(data);
  }
  f.align(16);
  // The vector is a member of a local object and would be copied by a plain return, so it is moved
  // out explicitly.
  return std::move(f.b);
}

// Writes one 82-byte envelope block: 6 bytes of settings, 25 nodes of 3 bytes and a final padding
// byte. A null instrument, or one without nodes, gets a switched-off envelope of the same size, so
// the fields behind it keep their offsets.
void writeEnvelope(LeBuffer& f, const Desc::Instrument* ins) {
  const size_t start = f.size();
  if (ins && !ins->envelope.empty()) {
    uint8_t flags = 1;
    if (ins->sustainBegin >= 0) flags |= 4;
    f.u8(flags);
    f.u8(static_cast<uint8_t>(ins->envelope.size()));
    f.u8(0);
    f.u8(0);
    f.u8(static_cast<uint8_t>(std::max(ins->sustainBegin, 0)));
    f.u8(static_cast<uint8_t>(std::max(ins->sustainEnd, 0)));
    for (size_t n = 0; n < 25; ++n) {
      if (n < ins->envelope.size()) {
        f.u8(ins->envelope[n].value);
        f.u16(ins->envelope[n].tick);
      } else {
        f.zeros(3);
      }
    }
  } else {
    // Off, with the two nodes a tracker writes by default.
    f.u8(0);
    f.u8(2);
    f.zeros(4);
    f.u8(64);
    f.u16(0);
    f.u8(64);
    f.u16(100);
    f.zeros(3 * 23);
  }
  // The subtraction is unsigned, so the code above must never write more than 82 bytes; both
  // branches write 81.
  f.zeros(82 - (f.size() - start));
}

// IT offsets are plain 32-bit byte positions, so unlike in writeS3M no section needs aligning.
std::vector<uint8_t> writeIT(const Desc& d, ModuleLayout* layout) {
  LeBuffer f;
  // In instrument mode each sample gets an instrument even if the text describes none. Three
  // samples and one described instrument give three instruments, the last two with default
  // settings.
  const size_t instrumentCount = d.instruments ? std::max(d.samples.size(), d.instrumentList.size()) : 0;
  f.text("IMPM", 4);
  f.text("quillmoth test", 26);
  f.u16(0x1004);
  f.u16(static_cast<uint16_t>(d.orders.size()));
  f.u16(static_cast<uint16_t>(instrumentCount));
  f.u16(static_cast<uint16_t>(d.samples.size()));
  f.u16(static_cast<uint16_t>(d.patterns.size()));
  f.u16(0x0214);
  f.u16(0x0214);
  f.u16(static_cast<uint16_t>(1 | 8 | (d.instruments ? 4 : 0) | (d.oldEffects ? 0x10 : 0)));
  f.u16(0);
  f.u8(static_cast<uint8_t>(d.globalVolume < 0 ? 128 : d.globalVolume));
  f.u8(48);
  f.u8(static_cast<uint8_t>(d.speed));
  f.u8(static_cast<uint8_t>(d.tempo));
  f.u8(128);
  f.u8(0);
  f.u16(0);
  f.u32(0);
  f.u32(0);
  uint8_t pans[64];
  for (int c = 0; c < 64; ++c) pans[c] = c < d.channels ? 32 : 128 | 32;
  for (auto [c, p] : d.pans) {
    // Replaces the whole byte, including the 128 that marks a channel from d.channels upwards as
    // disabled. A pan given for such a channel therefore enables it unless the value itself
    // includes 128.
    if (c >= 0 && c < 64) pans[c] = static_cast<uint8_t>(p);
  }
  for (uint8_t p : pans) f.u8(p);
  for (int c = 0; c < 64; ++c) f.u8(64);
  layout->orders = f.size();
  for (uint8_t o : d.orders) f.u8(o);
  layout->pointers = f.size();
  const size_t instrumentOffsets = f.size();
  f.zeros(4 * instrumentCount);
  const size_t sampleOffsets = f.size();
  f.zeros(4 * d.samples.size());
  const size_t patternOffsets = f.size();
  f.zeros(4 * d.patterns.size());

  for (size_t i = 0; i < instrumentCount; ++i) {
    const size_t at = f.size();
    layout->instruments.push_back(at);
    f.put32(instrumentOffsets + 4 * i, static_cast<uint32_t>(at));
    const Desc::Instrument* ins = i < d.instrumentList.size() ? &d.instrumentList[i] : nullptr;
    f.text("IMPI", 4);
    f.text("instrument", 12);
    f.u8(0);
    f.u8(0);   // new-note action: cut
    f.u8(0);   // duplicate check off
    f.u8(0);
    f.u16(0);  // fade-out
    f.u8(0);
    f.u8(60);
    f.u8(128);  // global volume
    f.u8(32 | 128);  // default pan not used
    f.u8(0);
    f.u8(0);
    f.u16(0x0214);
    f.u8(1);
    f.u8(0);
    f.text("synthesised", 26);
    f.u8(0);
    f.u8(0);
    f.u8(0);
    f.u8(0);
    f.u16(0);
    uint8_t map[120];
    // By default instrument i + 1 plays sample i + 1 on all notes, or no sample (0) when there are
    // fewer samples than instruments. Entries from the description then replace single notes.
    for (int n = 0; n < 120; ++n) map[n] = i < d.samples.size() ? static_cast<uint8_t>(i + 1) : 0;
    if (ins) {
      for (auto [note, sample] : ins->map) {
        if (note < 120) map[note] = sample;
      }
    }
    for (int n = 0; n < 120; ++n) {
      f.u8(static_cast<uint8_t>(n));
      f.u8(map[n]);
    }
    // The three blocks are the volume, pan and pitch envelopes in the order IT expects; a
    // description can set the first one only.
    writeEnvelope(f, ins);
    writeEnvelope(f, nullptr);
    writeEnvelope(f, nullptr);
    f.zeros(4);
  }
  std::vector<size_t> headers;
  for (size_t i = 0; i < d.samples.size(); ++i) {
    const size_t at = f.size();
    headers.push_back(at);
    layout->samples.push_back(at);
    f.put32(sampleOffsets + 4 * i, static_cast<uint32_t>(at));
    const Desc::Sample& s = d.samples[i];
    f.text("IMPS", 4);
    f.text("sample", 12);
    f.u8(0);
    f.u8(64);
    f.u8(static_cast<uint8_t>(1 | (s.bits == 16 ? 2 : 0) | (s.loopStart >= 0 ? 16 : 0)));
    f.u8(s.volume);
    f.text("synthesised", 26);
    f.u8(s.unsignedData ? 0 : 1);  // signed unless asked
    f.u8(32);
    f.u32(s.length);
    f.u32(s.loopStart >= 0 ? static_cast<uint32_t>(s.loopStart) : 0);
    f.u32(s.loopStart >= 0 ? s.length : 0);
    f.u32(s.rate);
    f.u32(0);
    f.u32(0);
    f.u32(0);  // data offset, patched below
    f.zeros(4);
  }
  for (size_t i = 0; i < d.patterns.size(); ++i) {
    const size_t at = f.size();
    layout->patterns.push_back(at);
    f.put32(patternOffsets + 4 * i, static_cast<uint32_t>(at));
    std::vector<uint8_t> packed = packITPattern(d.patterns[i]);
    f.u16(static_cast<uint16_t>(packed.size()));
    f.u16(static_cast<uint16_t>(d.patterns[i].rows));
    f.zeros(4);
    f.bytes(packed);
  }
  for (size_t i = 0; i < d.samples.size(); ++i) {
    const size_t at = f.size();
    layout->sampleData.push_back(at);
    // The data offset sits 72 bytes into the 80-byte sample header, so any field added or resized
    // before it must change this number too.
    f.put32(headers[i] + 72, static_cast<uint32_t>(at));
    std::vector<uint8_t> data = synthesiseSample(d.samples[i]);
    if (d.samples[i].unsignedData) {
      const size_t width = d.samples[i].bits == 16 ? 2 : 1;
      for (size_t k = width - 1; k < data.size(); k += width) data[k] ^= 0x80;
    }
    f.bytes(data);
  }
  return std::move(f.b);
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Base 0 lets the prefix choose the notation: 0x10 is 16 and 010 is octal 8. The whole word has to
// be consumed, so 12x is refused, and a value too large for long ends in the same exception.
long number(const std::string& s) {
  size_t used = 0;
  long v = 0;
  try {
    v = std::stol(s, &used, 0);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != s.size()) throw std::invalid_argument("not a number: " + s);
  return v;
}

}  // namespace

std::vector<uint8_t> synthesiseSample(const ModuleDescription::Sample& s) {
  const bool wide = s.bits == 16;
  std::vector<uint8_t> out;
  out.reserve(s.length * (wide ? 2 : 1));
  const double full = wide ? 32767.0 : 127.0;
  double level = s.amplitude / 100.0;
  // The fixed seed makes noise repeatable, so the same description gives the same bytes each time.
  uint32_t noise = 0x12345678;
  const double cycle = std::max<uint32_t>(s.cycle, 2);
  for (uint32_t i = 0; i < s.length; ++i) {
    const double phase = std::fmod(i / cycle, 1.0);
    double v = 0;
    if (s.wave == "sine") {
      v = std::sin(2 * M_PI * phase);
    } else if (s.wave == "square") {
      v = phase < 0.5 ? 1 : -1;
    } else if (s.wave == "saw") {
      v = 2 * phase - 1;
    } else if (s.wave == "noise") {
      // Relies on unsigned arithmetic wrapping at 32 bits; read as signed and divided by 2^31, the
      // state gives a value from -1 up to just below 1.
      noise = noise * 1664525u + 1013904223u;
      v = static_cast<int32_t>(noise) / 2147483648.0;
    }
    if (s.decay > 0 && i % s.cycle == s.cycle - 1) level *= 1.0 - s.decay / 100.0;
    const long x = std::lround(v * level * full);
    if (wide) {
      out.push_back(static_cast<uint8_t>(x & 0xFF));
      out.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
    } else {
      out.push_back(static_cast<uint8_t>(static_cast<int8_t>(x)));
    }
  }
  return out;
}

bool parseModuleDescription(std::string_view text, ModuleDescription* out, std::string* error) {
  // Everything is collected in a local description and moved to *out at the very end, so a failed
  // parse leaves the caller's object as it was.
  Desc d;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNumber = 0;
  // Points into d.patterns, which can move when it is resized. That happens only in the pattern
  // statement, which sets this pointer again straight afterwards.
  Desc::Pattern* pattern = nullptr;
  // Instruments are numbered from 1 and created on first mention, together with any gap below
  // them. The returned reference holds only until the list grows again.
  auto instrument = [&](long n) -> Desc::Instrument& {
    if (n < 1 || n > 255) throw std::invalid_argument("instrument number");
    if (d.instrumentList.size() < static_cast<size_t>(n)) d.instrumentList.resize(static_cast<size_t>(n));
    return d.instrumentList[static_cast<size_t>(n - 1)];
  };
  try {
    while (std::getline(in, line)) {
      ++lineNumber;
      // "#" starts a comment at the line start or after a space (C#4 is a note).
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
          line.resize(i);
          break;
        }
      }
      std::vector<std::string> w = words(line);
      if (w.empty()) continue;
      const std::string& k = w[0];
      if (k == "format") {
        if (w.size() != 2 || (w[1] != "s3m" && w[1] != "it")) throw std::invalid_argument("format s3m|it");
        d.format = w[1] == "s3m" ? Desc::Format::kS3M : Desc::Format::kIT;
      } else if (k == "speed" && w.size() == 2) {
        d.speed = static_cast<int>(number(w[1]));
      } else if (k == "tempo" && w.size() == 2) {
        d.tempo = static_cast<int>(number(w[1]));
      } else if (k == "globalvolume" && w.size() == 2) {
        d.globalVolume = static_cast<int>(number(w[1]));
      } else if (k == "version" && w.size() == 2) {
        d.version = static_cast<uint16_t>(number(w[1]));
      } else if (k == "fastslides" && w.size() == 2) {
        d.fastSlides = number(w[1]) != 0;
      } else if (k == "oldeffects" && w.size() == 2) {
        d.oldEffects = number(w[1]) != 0;
      } else if (k == "instruments" && w.size() == 2) {
        d.instruments = number(w[1]) != 0;
      } else if (k == "channels" && w.size() == 2) {
        d.channels = static_cast<int>(number(w[1]));
      } else if (k == "pan" && w.size() == 3) {
        d.pans.emplace_back(static_cast<int>(number(w[1])), static_cast<int>(number(w[2])));
      } else if (k == "sample" && w.size() >= 2 && w.size() % 2 == 0) {
        // The even word count guarantees that every key after the number has a value. Naming a
        // sample again changes just the keys given and keeps the rest.
        const long n = number(w[1]);
        if (n < 1 || n > 255) throw std::invalid_argument("sample number");
        if (d.samples.size() < static_cast<size_t>(n)) d.samples.resize(static_cast<size_t>(n));
        Desc::Sample& s = d.samples[static_cast<size_t>(n - 1)];
        for (size_t i = 2; i < w.size(); i += 2) {
          const std::string& key = w[i];
          const std::string& v = w[i + 1];
          if (key == "wave") s.wave = v;
          else if (key == "cycle") s.cycle = static_cast<uint32_t>(number(v));
          else if (key == "length") s.length = static_cast<uint32_t>(number(v));
          else if (key == "rate") s.rate = static_cast<uint32_t>(number(v));
          else if (key == "volume") s.volume = static_cast<uint8_t>(number(v));
          else if (key == "loop") s.loopStart = number(v);
          else if (key == "bits") s.bits = static_cast<int>(number(v));
          else if (key == "amplitude") s.amplitude = static_cast<int>(number(v));
          else if (key == "decay") s.decay = static_cast<int>(number(v));
          else if (key == "unsigned") s.unsignedData = number(v) != 0;
          else throw std::invalid_argument("sample key " + key);
        }
        if (s.wave != "sine" && s.wave != "square" && s.wave != "saw" && s.wave != "noise" && s.wave != "silence") {
          throw std::invalid_argument("wave " + s.wave);
        }
      } else if (k == "envelope" && w.size() >= 3) {
        Desc::Instrument& ins = instrument(number(w[1]));
        for (size_t i = 2; i < w.size(); ++i) {
          if (w[i] == "sustain" && i + 2 < w.size()) {
            ins.sustainBegin = static_cast<int>(number(w[i + 1]));
            ins.sustainEnd = static_cast<int>(number(w[i + 2]));
            i += 2;
            continue;
          }
          const size_t colon = w[i].find(':');
          if (colon == std::string::npos) throw std::invalid_argument("envelope node T:V");
          ins.envelope.push_back({static_cast<uint16_t>(number(w[i].substr(0, colon))),
                                  static_cast<uint8_t>(number(w[i].substr(colon + 1)))});
        }
      } else if (k == "map" && w.size() == 4) {
        // The map is indexed by semitone whatever the module's format, so names are read the IT
        // way: C-5 is entry 60. The range check also turns away cut (254) and off (255).
        const int note = noteFromName(w[2], Desc::Format::kIT);
        if (note < 0 || note > 119) throw std::invalid_argument("note " + w[2]);
        instrument(number(w[1])).map.emplace_back(static_cast<uint8_t>(note), static_cast<uint8_t>(number(w[3])));
      } else if (k == "orders") {
        for (size_t i = 1; i < w.size(); ++i) d.orders.push_back(static_cast<uint8_t>(number(w[i])));
      } else if (k == "pattern" && (w.size() == 2 || (w.size() == 4 && w[2] == "rows"))) {
        const long n = number(w[1]);
        // Patterns count from 0, unlike samples and instruments, so pattern 2 needs a list of
        // three.
        if (n < 0 || n > 255) throw std::invalid_argument("pattern number");
        if (d.patterns.size() <= static_cast<size_t>(n)) d.patterns.resize(static_cast<size_t>(n) + 1);
        pattern = &d.patterns[static_cast<size_t>(n)];
        if (w.size() == 4) pattern->rows = static_cast<int>(number(w[3]));
      } else if (w.size() == 6 && pattern) {
        // A cell has no keyword, so it is tried after the named statements and belongs to the
        // latest pattern. In an IT module, 0 2 C-5 1 g5 A06 means row 0, channel 2, note 60,
        // instrument 1, volume 193 + 5 = 198, command 1, parameter 6.
        Desc::Cell c;
        c.row = static_cast<int>(number(w[0]));
        c.channel = static_cast<int>(number(w[1]));
        if (w[2] != "-") {
          // The note is encoded at once with the format known so far, so the format line has to
          // come before the cells.
          c.note = noteFromName(w[2], d.format);
          if (c.note < 0) throw std::invalid_argument("note " + w[2]);
        }
        if (w[3] != "-") c.instrument = static_cast<int>(number(w[3]));
        if (w[4] != "-") {
          c.volume = w[4][0] == 'g' ? 193 + static_cast<int>(number(w[4].substr(1))) : static_cast<int>(number(w[4]));
        }
        if (w[5] != "-") {
          if (w[5].size() != 3 || w[5][0] < 'A' || w[5][0] > 'Z') throw std::invalid_argument("command " + w[5]);
          c.command = w[5][0] - 'A' + 1;
          c.parameter = static_cast<int>(std::stol(w[5].substr(1), nullptr, 16));
        }
        pattern->cells.push_back(c);
      } else {
        throw std::invalid_argument("unknown statement " + k);
      }
    }
  } catch (const std::exception& e) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + e.what();
    return false;
  }
  *out = std::move(d);
  return true;
}

std::vector<uint8_t> writeModule(const ModuleDescription& description, ModuleLayout* layout) {
  ModuleLayout ignored;
  // The writers append to the layout's lists, so it is cleared before each run; a null layout is
  // replaced by a local one, which spares them null checks.
  ModuleLayout* l = layout ? layout : &ignored;
  *l = ModuleLayout{};
  return description.format == ModuleDescription::Format::kS3M ? writeS3M(description, l)
                                                               : writeIT(description, l);
}

std::vector<uint8_t> moduleFromText(std::string_view text, ModuleLayout* layout) {
  ModuleDescription d;
  std::string error;
  // Here a bad description raises an exception carrying the line number and reason, instead of
  // returning false.
  if (!parseModuleDescription(text, &d, &error)) throw std::runtime_error(error);
  return writeModule(d, layout);
}
