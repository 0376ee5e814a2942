// The resource set's tables: the per-language string tables (kSTH header and
// kSTB blocks), single strings (kSTR, tSTR), the remapping list (kRIL) and
// the mode list (kGML), read from one source as the set reads a content
// database, then used for lookups in every mode and language they name.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "tests/platform/memory_resource_source.h"
#include "tools/lib/mode_list_writer.h"
#include "tools/lib/remap_list_writer.h"
#include "tools/lib/string_table_writer.h"
#include "tools/lib/text_resource_writer.h"

namespace {

using zv::fourCC;

// The input is a list of resources, each: u32 type, u16 id, u16 length and
// that many bytes (a last resource cut short keeps what there is).
class MemorySource : public qmtest::MemoryResourceSource {
 public:
  MemorySource(const uint8_t* data, size_t size) {
    qmfuzz::Input in(data, size);
    while (in.restSize() >= 8) {
      const uint32_t type = (static_cast<uint32_t>(in.u16()) << 16) | in.u16();
      const uint16_t id = in.u16();
      const size_t length = std::min<size_t>(in.u16(), in.restSize());
      put(type, id, std::vector<uint8_t>(in.rest(), in.rest() + length));
      for (size_t i = 0; i < length; ++i) in.u8();
    }
  }
};

void put(qmfuzz::Bytes& out, uint32_t type, uint16_t id, const std::vector<uint8_t>& bytes) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(type >> shift));
  out.push_back(static_cast<uint8_t>(id >> 8));
  out.push_back(static_cast<uint8_t>(id));
  out.push_back(static_cast<uint8_t>(bytes.size() >> 8));
  out.push_back(static_cast<uint8_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Reads a string through every call the program makes on one.
void use(std::unique_ptr<ZVResource> r) {
  if (!r) return;
  char16_t buffer[40];
  r->getText();
  r->getTextLength();
  r->copyText(40, buffer);
  r->copyText(1, buffer);
  r->release();
}

}  // namespace

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  std::vector<Bytes> out;
  StringTableWriter tables(3);
  tables.addTable(1033, 0, 100, {{1, u"Play"}, {2, u"Quit"}, {7, u"Settings"}, {800, u"0 0 17"}})
      .addTable(1031, 0, 110, {{1, u"Spielen"}, {2, u"Beenden"}})
      .addTable(1036, 67, 120, {{1, u"Jouer"}, {5, u"\u00e9t\u00e9"}})
      .addTable(3079, 0, 110, {});
  Bytes a;
  put(a, fourCC("kSTH"), 0, tables.header());
  for (const auto& [id, bytes] : tables.blocks()) put(a, fourCC("kSTB"), id, bytes);
  put(a, fourCC("kRIL"), 1,
      RemapListWriter().add(0, fourCC("kSTR"), 0, 20, 21).add(67, fourCC("kPLN"), 1031, 5, 6).add(0, fourCC("tSTR"), 1033, 30, 31).bytes());
  put(a, fourCC("kGML"), 0, ModeListWriter().add(67).add(3).addTrailing(4).bytes());
  put(a, fourCC("kSTR"), 21, TextResourceWriter::narrow(u"remapped"));
  put(a, fourCC("kSTR"), 9, TextResourceWriter::narrow(u"nine"));
  put(a, fourCC("tSTR"), 31, TextResourceWriter::wide(u"wide \u0436"));
  out.push_back(a);
  Bytes b;
  put(b, fourCC("kRIL"), 1, RemapListWriter(16).add(3, fourCC("kFRM"), 0, 1, 2).bytes());
  put(b, fourCC("kSTR"), 3, {'n', 'o', ' ', 'e', 'n', 'd'});
  out.push_back(b);
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto owned = std::make_unique<MemorySource>(data, size);
  MemorySource* source = owned.get();
  CZVResourceManager set;
  set.addSource(std::move(owned));
  // The first modes the list names, in the seeds' languages and one the
  // tables do not hold.
  std::set<uint16_t> modes(set.modes().begin(), set.modes().end());
  modes.insert(0);
  int rounds = 0;
  for (uint16_t mode : modes) {
    if (++rounds > 3) break;
    for (uint16_t language : {1033, 1031, 3079, 1041}) {
      set.setModeAndLanguage(mode, language);
      set.hasMode(mode);
      set.resolveLanguage(language);
      for (uint16_t id = 0; id < 12; ++id) use(set.findString(id));
      for (const auto& [key, bytes] : source->resources()) {
        use(set.findString(key.second));
        if (auto r = set.find(key.first, key.second)) r->release();
      }
      for (const ZVRemapEntry& e : set.remapList()) {
        if (auto r = set.find(e.type, e.id, true)) r->release();
      }
      set.getWordTable();
    }
  }
  return 0;
}
