// The COMPR container against independent tools: pigz (zopfli) makes a
// stream we must load, zlib-flate (qpdf) and xmllint read what we write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "compat/file_system.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "scratch_home.h"

namespace {

// Asks the shell whether the tool can be found. A zero exit status means yes, and the output is
// thrown away. The name goes into the command unquoted, so it must be a plain word without spaces.
bool haveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Copies the bytes as a range, not as a C string, so zeros inside packed data and at the end of
// the text are kept.
std::string readText(const std::string& path) {
  std::vector<uint8_t> bytes;
  compat::readWholeFile(path, &bytes);
  return std::string(bytes.begin(), bytes.end());
}

// The assertion leaves only this helper. After a failed write the calling test is marked as failed
// but still runs on.
void writeText(const std::string& path, const std::string& text) {
  ASSERT_EQ(compat::writeFileAtomic(path, text.data(), text.size()), 0);
}

TEST(ComprReferee, AStreamFromPigzLoads) {
  if (!haveTool("pigz")) GTEST_SKIP() << "pigz is not installed";
  ScratchHome home("referee-pigz");
  // The file stores the language as hexadecimal text and the name as UTF-8. The bytes C3 A9 are é
  // and E2 82 AC are the euro sign.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
      "<Referee><CTL><zvSPrefs sc=\"1\"><language ver=\"0\" value=\"0409\" />"
      "<name ver=\"0\">Ren\xC3\xA9\xE2\x82\xAC</name></zvSPrefs></CTL></Referee>";
  const std::string plain = home.folder() + "/plain.bin";
  writeText(plain, xml + std::string(1, '\0'));  // the text and its zero
  const std::string packed = home.folder() + "/plain.zz";
  // Level 11 selects zopfli and -z the zlib format instead of gzip. The quotes keep a scratch path
  // with spaces in one piece.
  ASSERT_EQ(std::system(("pigz -11 -z -c '" + plain + "' > '" + packed + "'").c_str()), 0);
  // The stated length counts the closing zero, as the packed text includes it.
  const uint32_t length = static_cast<uint32_t>(xml.size() + 1);
  std::string container = std::string("COMPR", 5) + std::string(1, '\0');
  // Appends the length with its highest byte first; the cast keeps the low eight bits of each
  // shift. A length of 300 gives 00 00 01 2C. With the six bytes before it the header is 10 bytes
  // long.
  for (int shift = 24; shift >= 0; shift -= 8) container.push_back(static_cast<char>(length >> shift));
  container += readText(packed);
  writeText(home.config() + "/Referee.save", container);

  ZVSaveFile file;
  ASSERT_EQ(ZVOpenSaveFile(&file, u"Referee", 1), 0);
  auto root = ZVOpenRootSection(&file);
  auto ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpenExisting);
  auto prefs = ZVOpenSaveSection(ctl.get(), "zvSPrefs", kZVSectionOpenExisting);
  uint16_t language = 0;
  EXPECT_EQ(ZVSerializeU16(prefs.get(), "language", &language, 0, 0), 0);
  // 0409 in hexadecimal is 4 * 256 + 9 = 1033. The variable started at 0, so the value must have
  // come from the stream.
  EXPECT_EQ(language, 1033);
  char16_t name[16];
  EXPECT_EQ(ZVSerializeString(prefs.get(), "name", name, 16, nullptr, 0), 0);
  EXPECT_EQ(std::u16string(name), u"Ren\u00e9\u20ac");
}

TEST(ComprReferee, OurContainerDecodesWithZlibFlateAndIsXml) {
  if (!haveTool("zlib-flate") || !haveTool("xmllint")) GTEST_SKIP() << "qpdf or xmllint missing";
  ScratchHome home("referee-flate");
  ZVSaveFile file;
  ASSERT_EQ(ZVCreateSaveFile(&file, u"Quillmoth-Settings", 1), 0);
  auto root = ZVOpenRootSection(&file);
  auto ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
  auto prefs = ZVOpenSaveSection(ctl.get(), "zvSPrefs", kZVSectionOpen);
  ZVSetSectionSealed(prefs.get(), true);
  // The serialize calls work in both directions. The test above reads with them; with writing
  // switched on they store the values passed in.
  prefs->setWriting(true);
  // Holds what an XML writer can get wrong: markup characters, quotes, and characters of two,
  // three and four UTF-8 bytes. The last one is a surrogate pair in UTF-16.
  char16_t text[] = u"<A & B> \u00e9\u20ac\U0001F600 \"q\"";
  ZVSerializeString(prefs.get(), "text", text, std::size(text), nullptr, 0);
  char16_t blank[] = u"   ";
  ZVSerializeString(prefs.get(), "blank", blank, std::size(blank), nullptr, 0);
  std::vector<uint8_t> block(300, 0xA5);
  ZVSerializeBytes(prefs.get(), "DataStream", &block, nullptr, 0, 0);
  ASSERT_EQ(ZVWriteSaveFile(&file, 0), 0);

  const std::string container = readText(file.path());
  // Guards the header bytes indexed below and the cut at offset 10, where the zlib stream starts.
  ASSERT_GT(container.size(), 10u);
  EXPECT_EQ(container.substr(0, 6), std::string("COMPR\0", 6));
  const std::string body = home.folder() + "/body.zz";
  const std::string inflated = home.folder() + "/body.xml0";
  writeText(body, container.substr(10));
  ASSERT_EQ(std::system(("zlib-flate -uncompress < '" + body + "' > '" + inflated + "'").c_str()), 0);
  const std::string xml0 = readText(inflated);
  // Each byte is made unsigned before it is shifted. Where char is signed, a byte of 0x80 or more
  // would otherwise spread ones over the higher bits.
  const uint32_t stated = (static_cast<uint8_t>(container[6]) << 24) |
                          (static_cast<uint8_t>(container[7]) << 16) |
                          (static_cast<uint8_t>(container[8]) << 8) | static_cast<uint8_t>(container[9]);
  ASSERT_EQ(xml0.size(), stated);
  ASSERT_EQ(xml0.back(), '\0');
  const std::string xml = home.folder() + "/body.xml";
  // XML allows no zero character, so the closing zero is cut off before xmllint parses the text.
  writeText(xml, xml0.substr(0, xml0.size() - 1));
  EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0);
  // What xmllint reads back is the text we wrote.
  const std::string query = "xmllint --xpath 'string(//text)' '" + xml + "' > '" + xml + ".out'";
  ASSERT_EQ(std::system(query.c_str()), 0);
  std::string read = readText(xml + ".out");
  if (!read.empty() && read.back() == '\n') read.pop_back();  // xmllint ends its output with one
  EXPECT_EQ(read, "<A & B> \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \"q\"");

  // The plain form is XML too.
  ASSERT_EQ(ZVWriteSaveFile(&file, 1), 0);
  // The second write, with 1 in place of 0, put plain XML at the same path, so xmllint can read
  // the file without unpacking.
  EXPECT_EQ(std::system(("xmllint --noout '" + file.path() + "'").c_str()), 0);
}

}  // namespace
