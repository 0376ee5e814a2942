// High-score tables: the default text (strings 900 and 901) parsed into a
// table, and the stored tables read from the settings file's CTL /
// hsTable-<id> sections; each table is then ranked into, written back and
// read again as the high-score screens and the shutdown do.
#include <tinyxml.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/ctl_state.h"
#include "platform/scratch_home.h"
#include "platform/zv_highscore.h"
#include "platform/zv_save_section.h"
#include "platform/zv_settings.h"

namespace {

std::unique_ptr<ScratchHome> gHome;
constexpr int kTableId = 26672;

struct TableDeleter {
  void operator()(ZVHighscoreTable* t) const { ZVDeleteHighscoreTable(t); }
};
using TablePtr = std::unique_ptr<ZVHighscoreTable, TableDeleter>;

// The open settings file's CTL element (made when missing).
TiXmlElement* ctlElement() {
  ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
  ZVSaveSectionPtr ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
  return ctl ? ctl->element() : nullptr;
}

std::string tableName() { return "hsTable-" + std::to_string(kTableId); }

// What the screens do with a table: rank and enter scores, make the export
// code of the best row.
void use(ZVHighscoreTable* table) {
  for (uint32_t score : {0u, 1u, 2600u, 5000u, 0xFFFFFFFFu}) {
    ZVGetHighscorePosition(table, score);
  }
  ZVInsertHighscore(table, 3000, u"A much too long name", 7);
  ZVInsertHighscore(table, 3001, nullptr, 0);
  char16_t code[21];
  if (table->length > 0) {
    ZVEncodeHighscore(1, table->version, 0, ZVGetHighscoreRows(table)[0].score, 0, 0, code, 21);
  }
  table->cs = ZVComputeHighscoreChecksum(table);
}

// Writes the table and reads it back into a table of the same length.
void roundTrip(const ZVHighscoreTable* table) {
  if (ZVWriteHighscoreTable(table, kTableId) != 0) return;
  TablePtr back(ZVCreateHighscoreTable(table->length, table->sortDescending));
  if (back) ZVReadHighscoreTable(back.get(), kTableId);
}

std::u16string wide(const char* text) { return std::u16string(text, text + std::strlen(text)); }

qmfuzz::Bytes textInput(const std::u16string& text) {
  qmfuzz::Bytes out{0};
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
  return out;
}

}  // namespace

void qmfuzz::setUp() {
  gHome = std::make_unique<ScratchHome>("fuzz-highscores");
  ZVOpenSettingsFile();
}

std::vector<qmfuzz::Bytes> qmfuzz::seeds() {
  setUp();
  std::vector<Bytes> out;
  const char* texts[] = {
      "6\nMoth,5000\nQuill,4500\nInk,4000\nNib,3500\nPage,3000\nLeaf,2500\n",
      "3\r\nAda,300,7\r\nBea,200,8\r\nCy,100",
      "2\nAn eleven+ name,4294967295\nB,0\n",
  };
  for (const char* text : texts) out.push_back(textInput(wide(text)));
  // Stored tables as the shutdown writes them: the section's XML.
  for (const char* text : {texts[0], texts[1]}) {
    const std::u16string w = wide(text);
    TablePtr table(ZVParseHighscoreText(w.data(), w.size()));
    if (!table) continue;
    ZVInsertHighscore(table.get(), 4200, u"Fuzz", 3);
    table->cs = ZVComputeHighscoreChecksum(table.get());
    ZVWriteHighscoreTable(table.get(), kTableId);
    const TiXmlElement* stored = ctlElement()->FirstChildElement(tableName().c_str());
    TiXmlPrinter printer;
    stored->Accept(&printer);
    Bytes input{1, static_cast<uint8_t>(table->length)};
    input.insert(input.end(), printer.CStr(), printer.CStr() + printer.Size());
    out.push_back(input);
  }
  return out;
}

// Input: a byte choosing the parser. Even: the rest is a default text of
// big-endian UTF-16 characters. Odd: a byte of the table's row count, then
// the XML of a stored table's section.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qmfuzz::Input in(data, size);
  if (in.u8() % 2 == 0) {
    std::vector<char16_t> text;
    while (in.restSize() >= 2) text.push_back(static_cast<char16_t>(in.u16()));
    // An exact-size copy, so that a read past the text trips ASan.
    std::unique_ptr<char16_t[]> exact(new char16_t[text.size() + 1]);
    std::copy(text.begin(), text.end(), exact.get());
    TablePtr table(ZVParseHighscoreText(text.empty() ? nullptr : exact.get(), text.size()));
    if (!table) return 0;
    use(table.get());
    roundTrip(table.get());
    return 0;
  }
  const uint16_t length = in.u8();
  const std::string xml(reinterpret_cast<const char*>(in.rest()), in.restSize());
  TiXmlDocument document;
  document.Parse(xml.c_str());
  TiXmlElement* ctl = ctlElement();
  if (!ctl) return 0;
  while (TiXmlElement* old = ctl->FirstChildElement(tableName().c_str())) ctl->RemoveChild(old);
  if (const TiXmlElement* parsed = document.RootElement()) {
    auto* copy = static_cast<TiXmlElement*>(parsed->Clone());
    copy->SetValue(tableName().c_str());
    ctl->LinkEndChild(copy);
  }
  TablePtr table(ZVCreateHighscoreTable(length, 0));
  if (!table) return 0;
  ZVReadHighscoreTable(table.get(), kTableId);
  use(table.get());
  roundTrip(table.get());
  return 0;
}
