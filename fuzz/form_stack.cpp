// Saved form stacks: the Kfrm records of a player's database, restored as
// the game's start restores the last player's screens.
#include <memory>
#include <vector>

#include "compat/file_system.h"
#include "framework/form_test_support.h"
#include "fuzz/fuzz_support.h"
#include "platform/zv_resource_database_win32.h"
#include "platform/zv_settings.h"
#include "tools/lib/palm_database_writer.h"

namespace {

using namespace formtest;

const uint32_t kCreator = zv::fourCC("ZvQm");
const uint32_t kUser = zv::fourCC("USER");
const uint32_t kKfrm = zv::fourCC("Kfrm");
constexpr char16_t kPlayer[] = u"Player";

// The form tests' environment (forms 1 to 5, the recording form classes in
// the factory list), kept for the whole run.
class Host : public FormTest {
 public:
  void TestBody() override {}
  void begin() {
    folders = std::make_unique<ZVDatabaseTestFolders>("fuzz-forms");
    compat::makeFolders(folders->defaultSave());
    SetUp();
    for (uint16_t id : {1, 2, 3, 4, 5}) putForm(id, plainForm());
    start();
  }
  std::string path() const { return folders->defaultSave() + "/Player.pdb"; }
  void clearStack() {
    handler().closeAllForms();
    handler().tick();
  }
  std::unique_ptr<ZVDatabaseTestFolders> folders;
};

Host* gHost = nullptr;

// Input: records of u16 length and that many bytes, Kfrm ids 0, 1, 2 ...
std::vector<std::vector<uint8_t>> split(const uint8_t* data, size_t size) {
  std::vector<std::vector<uint8_t>> out;
  qmfuzz::Input in(data, size);
  while (in.restSize() >= 2 && out.size() < 16) {
    const size_t length = std::min<size_t>(in.u16(), in.restSize());
    out.emplace_back(in.rest(), in.rest() + length);
    for (size_t i = 0; i < length; ++i) in.u8();
  }
  return out;
}

}  // namespace

void qmfuzz::setUp() {
  gHost = new Host();
  gHost->begin();
}

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  setUp();
  Host& h = *gHost;
  const struct {
    uint16_t id;
    const char* tag;
    uint32_t userData, payload;
  } kForms[] = {{1, "A", 11, 0xA1}, {3, "B", 33, 0xC3}, {5, "C", 55, 0xE5}, {2, "I", 7, 0}};
  Bytes input;
  for (const auto& f : kForms) {
    auto* form = new RecordingForm(f.tag);
    if (f.tag[0] == 'I') form->setIndependent(true);
    form->payload = f.payload;
    h.handler().openForm(f.id, form, f.userData);
  }
  h.handler().saveForms(kCreator, kPlayer);
  auto db = ZVNewResourceDatabase();
  if (db->open(kPlayer, kCreator, kUser, false, false) == 0) {
    for (uint16_t id = 0; const uint8_t* p = db->getResource(kKfrm, id); ++id) {
      const uint32_t n = db->getResourceSize(kKfrm, id);
      input.push_back(static_cast<uint8_t>(n >> 8));
      input.push_back(static_cast<uint8_t>(n));
      input.insert(input.end(), p, p + n);
    }
    db->discard();
  }
  return {input};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host& h = *gHost;
  PalmDatabaseWriter w(PalmDatabaseWriter::Form::kResource, "Player", kUser, kCreator);
  uint16_t id = 0;
  for (std::vector<uint8_t> record : split(data, size)) {
    // The checksum is set right, so that every input reaches the fields
    // behind it (a wrong one is refused at once).
    if (record.size() >= 4) zv::storeU32(record.data(), ZVComputePrefsChecksum(record.data(), record.size()));
    w.addResource(kKfrm, id++, record);
  }
  const std::vector<uint8_t> file = w.bytes();
  if (!qmfuzz::writeFile(h.path(), file.data(), file.size())) return 0;
  h.handler().restoreForms(kCreator, kPlayer, false, 3);
  h.render();
  h.handler().tick();
  h.clearStack();
  return 0;
}
