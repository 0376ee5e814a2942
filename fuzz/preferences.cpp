// Preference records: the hexadecimal "DataStream" key of the settings
// file's ZVF / prefs section, loaded by CZVFPreferences into the game's
// record CAppPreferences (players, Best Words, Long Words), used as the
// screens use it and saved back.
#include <tinyxml.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/app_preferences.h"
#include "platform/scratch_home.h"
#include "platform/zv_save_section.h"
#include "platform/zv_settings.h"

namespace {

std::unique_ptr<ScratchHome> gHome;

// ZVF / prefs / SA_7072 / DataStream of the open settings file.
TiXmlElement* dataStream() {
  ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
  TiXmlElement* zvf = root ? root->element()->FirstChildElement("ZVF") : nullptr;
  TiXmlElement* prefs = zvf ? zvf->FirstChildElement("prefs") : nullptr;
  TiXmlElement* record = prefs ? prefs->FirstChildElement("SA_7072") : nullptr;
  return record ? record->FirstChildElement("DataStream") : nullptr;
}

std::string hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

// Sets the key's text (none when empty).
void setDataStream(const std::string& text) {
  TiXmlElement* key = dataStream();
  if (!key) return;
  key->Clear();
  if (!text.empty()) key->LinkEndChild(new TiXmlText(text.c_str()));
}

// The record as the game uses it: every player's name, the tables, a new
// word and a new player.
void use(CAppPreferences* p) {
  char16_t name[kAppUserNameSize];
  char16_t database[kAppUserDatabaseNameSize];
  for (int i = -1; i <= p->getUserCount(); ++i) {
    p->getUserName(i, name);
    p->getUserDatabaseName(i, database);
  }
  volatile size_t characters = 0;
  for (int row = 0; row < kAppWordRows; ++row) {
    for (const char16_t* c = p->bestWord(row).word; *c; ++c) characters = characters + 1;
    for (const char16_t* c = p->longWord(row).name; *c; ++c) characters = characters + 1;
  }
  p->addBestWord(u"QUILLMOTH", 250);
  p->addLongWord(u"QUILLMOTHS");
  int16_t index = -1;
  p->addUser(u"Fuzz", &index);
  if (p->getUserCount() > 1) p->removeUser(0);
}

}  // namespace

void qmfuzz::setUp() {
  gHome = std::make_unique<ScratchHome>("fuzz-preferences");
  ZVOpenSettingsFile();
  CAppPreferences p(nullptr);
  p.save();
}

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  setUp();
  std::vector<Bytes> out;
  CAppPreferences p(nullptr);
  for (int players = 0; players < 3; ++players) {
    int16_t index;
    if (players > 0) {
      p.addUser(players == 1 ? u"Ada" : u"Ten chars!", &index);
      p.addBestWord(u"QUIZ", 420);
      p.addLongWord(u"QUILLMOTH");
    }
    p.save();
    const TiXmlElement* key = dataStream();
    const std::string text = key && key->GetText() ? key->GetText() : "";
    out.push_back(Bytes{1});
    out.back().insert(out.back().end(), text.begin(), text.end());
    // The same record as bytes.
    Bytes bytes{0};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    out.push_back(bytes);
  }
  return out;
}

// Input: one byte, then the record. An even byte stores the rest as the
// key's hexadecimal digits; an odd one stores the rest as the key's text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] % 2 == 0) {
    setDataStream(hex(data + 1, size - 1));
  } else {
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(std::strlen(text.c_str()));
    setDataStream(text);
  }
  CAppPreferences p(nullptr);
  p.load();
  use(&p);
  if (p.save() == 0) {
    CAppPreferences back(nullptr);
    back.load();
    use(&back);
  }
  return 0;
}
