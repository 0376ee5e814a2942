// The settings file and the XML save files: the COMPR container, the XML
// text, the nesting guard, the seal and the typed values, read as start
// level 1 reads them and written back as the shutdown does.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compat/file_system.h"
#include "fuzz/fuzz_support.h"
#include "platform/scratch_home.h"
#include "platform/zv_compr_container.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "platform/zv_settings.h"

namespace {

std::unique_ptr<ScratchHome> gHome;

std::string settingsPath() { return gHome->config() + "/Quillmoth-Settings.save"; }

// Reads (or writes) one section of every value kind, as the framework's
// preference records and the high-score tables do.
void transferValues(ZVSaveSection* parent, bool writing) {
  ZVSaveSectionPtr s = ZVOpenSaveSection(parent, "fuzzValues", writing ? 1 : 0);
  if (!s) return;
  s->setWriting(writing);
  bool b = true;
  uint8_t u8 = 200;
  int8_t i8 = -100;
  uint16_t u16 = 60000;
  int16_t i16 = -30000;
  uint32_t u32 = 4000000000u;
  int32_t i32 = -2000000000;
  float f32 = 1.5f;
  char16_t text[16] = u"quillmoth";
  std::vector<uint8_t> block = {1, 2, 3, 250, 0, 7};
  ZVSerializeBool(s.get(), "b", &b, false, 0);
  ZVSerializeU8(s.get(), "u8", &u8, 0, 0);
  ZVSerializeI8(s.get(), "i8", &i8, 0, 0);
  ZVSerializeU16(s.get(), "u16", &u16, 0, 1);
  ZVSerializeI16(s.get(), "i16", &i16, 0, 0);
  ZVSerializeU32(s.get(), "u32", &u32, 0, 0);
  ZVSerializeI32(s.get(), "i32", &i32, 0, 2);
  ZVSerializeF32(s.get(), "f32", &f32, 0, 0);
  ZVSerializeString(s.get(), "text", text, 16, u"", 0);
  ZVSerializeBytes(s.get(), "block", &block, nullptr, 0, 0);
}

// One start: open and read the settings, read the value section.
void start() {
  ZVOpenSettingsFile();
  ZVReadCTLPrefs();
  ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
  transferValues(root.get(), false);
}

}  // namespace

void qmfuzz::setUp() { gHome = std::make_unique<ScratchHome>("fuzz-settings"); }

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  setUp();
  std::vector<Bytes> out;
  for (uint8_t compress : {1, 0}) {
    g_ctlConfig.compressSettingsFile = compress;
    compat::removeFile(settingsPath());
    start();
    ZVGetSPrefs().language = 1031;
    ZVGetUPrefs().timerTimeout = 2;
    ZVWriteCTLPrefs();
    ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
    transferValues(root.get(), true);
    ZVCloseSettingsFile();
    Bytes file;
    compat::readWholeFile(settingsPath(), &file);
    out.push_back(file);
  }
  g_ctlConfig.compressSettingsFile = 1;
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  if (ZVIsComprContainer(data, size)) {
    ZVComprDecode(data, size, &text);
  } else {
    text.assign(reinterpret_cast<const char*>(data), size);
  }
  ZVXmlDepthWithin(text.data(), text.size(), kZVSaveFileMaxDepth);

  const std::string path = settingsPath();
  compat::removeFile(path + ".bak");
  if (!qmfuzz::writeFile(path, data, size)) return 0;
  start();
  ZVWriteCTLPrefs();
  ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
  transferValues(root.get(), true);
  return 0;
}
