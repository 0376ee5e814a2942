// Damaged and hostile save files: each loads (or fails to load) safely with
// a clear status, and a damaged value gives its default.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "compat/file_system.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "scratch_home.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// The XML text of a file whose one section "S" holds the given keys.
std::string document(const std::string& keys) {
  return kDeclaration + "<Hostile><S>" + keys + "</S></Hostile>";
}

// A container of raw bytes (the caller decides about the zero) stating length.
std::string container(const std::string& raw, uint32_t stated) {
  // compressBound gives the largest size the packed data can have; compress then sets size to the
  // real one, and the string is cut to it.
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           raw.size());
  packed.resize(size);
  // The header is ten bytes: the five letters, a zero and the unpacked length with its highest
  // byte first, so 300 becomes 00 00 01 2C. The length is written as given, which lets a case
  // state a false one.
  std::string out("COMPR", 5);
  out.push_back('\0');
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(stated >> shift));
  return out + packed;
}

// The terminating zero is packed with the text and counted in the stated length.
std::string wellFormed(const std::string& text) {
  return container(text + std::string(1, '\0'), static_cast<uint32_t>(text.size() + 1));
}

std::string nested(int depth) {
  std::string s = kDeclaration + "<Hostile>";
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s + "</Hostile>";
}

std::string repeated(const std::string& unit, int count) {
  std::string s;
  s.reserve(unit.size() * count);
  for (int i = 0; i < count; ++i) s += unit;
  return s;
}

// 200,000 nested elements behind a construct that a reader who tokenises
// differently from TinyXML would step over: the parse would recurse once per
// level and overflow the stack.
const int kDeep = 200000;
std::string hiddenBehind(const std::string& opener, const std::string& closer) {
  return opener + "<Hostile>" + repeated("<a>", kDeep) + closer;
}

// The bytes come from a function so that the large inputs are built one at a time, when their case
// runs.
struct FileCase {
  const char* name;
  std::function<std::string()> bytes;
  int status;
};

TEST(HostileFiles, LoadSafelyWithAClearStatus) {
  const std::string good = document("<k ver=\"0\" value=\"0001\" />");
  // Cases on text carry the terminating zero and cases on good do not; a container needs it, a
  // plain file must not hold one.
  const std::string text = good + std::string(1, '\0');
  // Most cases damage one thing only, so the status can be traced to it. Lengths given to the
  // string constructor keep zeros that would otherwise end the literal. Nesting of 200 loads and
  // 100000 does not, so both sides of the depth limit are covered, in plain and in packed form.
  // The constructs that hide elements must be refused before the recursive parse, while real
  // comments and CDATA with the same text must still load.
  const FileCase cases[] = {
      {"empty", [] { return std::string(); }, -1},
      {"shorter than a header", [] { return std::string("COMPR\0\0\0", 8); }, -1},
      {"plain and well formed", [&] { return good; }, 0},
      {"container well formed", [&] { return wellFormed(good); }, 0},
      {"stated length 0", [&] { return container(text, 0); }, -1},
      {"stated length 0xFFFFFFFF", [&] { return container(text, 0xFFFFFFFFu); }, -1},
      {"stated length above the bound", [&] { return container(text, 17u << 20); }, -1},
      {"stated length too long", [&] { return container(text, text.size() + 10); }, -1},
      {"stated length too short", [&] { return container(text, text.size() - 10); }, -1},
      {"no terminating zero", [&] { return container(good, good.size()); }, -1},
      {"a zero inside the text", [&] {
         // The length remains right, so the zero inside the declaration is the only damage.
         std::string t = text;
         t[20] = '\0';
         return container(t, t.size());
       }, -1},
      {"stream cut in half", [&] {
         // The ten header bytes stay whole and only the zlib stream loses its second half.
         const std::string c = wellFormed(good);
         return c.substr(0, 10 + (c.size() - 10) / 2);
       }, -1},
      {"stream of garbage", [&] { return container(text, text.size()).substr(0, 10) + std::string(64, '\x5A'); }, -1},
      {"header with a nonzero sixth byte", [&] {
         // The sixth byte belongs to the mark of a container, so five matching letters alone are
         // not enough.
         std::string c = wellFormed(good);
         c[5] = 1;
         return c;
       }, -1},
      {"plain and cut", [&] { return good.substr(0, good.size() - 9); }, -1},
      {"plain with a zero", [&] {
         std::string t = good;
         t[good.size() - 4] = '\0';
         return t;
       }, -1},
      {"binary garbage", [] { return std::string("\x00\x01\xFF\xFE garbage \x80\x81", 16); }, -1},
      {"another root", [] { return kDeclaration + "<Other><S/></Other>"; }, -1},
      {"nested 100000 deep", [] { return nested(100000); }, -1},
      {"nested 100000 deep, packed", [] { return wellFormed(nested(100000)); }, -1},
      {"nested 200 deep", [] { return nested(200); }, 0},
      // "<?name" ends at the first '>', not at "?>".
      {"elements after a processing instruction's '>'", [] {
         return hiddenBehind(kDeclaration + "<?pi >", "?>");
       }, -1},
      {"elements after a processing instruction's '>', packed", [] {
         return wellFormed(hiddenBehind(kDeclaration + "<?pi >", "?>"));
       }, -1},
      // End tags outside every element close nothing.
      {"leading end tags", [] { return hiddenBehind(kDeclaration + repeated("</a>", kDeep), ""); }, -1},
      {"leading end tags, packed", [] {
         return wellFormed(hiddenBehind(kDeclaration + repeated("</a>", kDeep), ""));
       }, -1},
      // The declaration's quoted version holds "?>" and a comment's opener.
      {"a comment opener inside the declaration", [] {
         return hiddenBehind("<?xml version=\"?><!--\" ?>", "-->");
       }, -1},
      {"a CDATA opener inside the declaration", [] {
         return hiddenBehind("<?xml version=\"?><![CDATA[\" ?>", "]]>");
       }, -1},
      {"elements after a doctype", [] {
         return hiddenBehind(kDeclaration + "<!DOCTYPE x>", "");
       }, -1},
      {"elements inside a comment are text", [] {
         return kDeclaration + "<Hostile><!--" + repeated("<a>", kDeep) + "--><S/></Hostile>";
       }, 0},
      {"elements inside CDATA are text", [] {
         return kDeclaration + "<Hostile><S><![CDATA[" + repeated("<a>", kDeep) + "]]></S></Hostile>";
       }, 0},
      {"leaves around the root", [] {
         return kDeclaration + "<!DOCTYPE Hostile><?pi x?></stray><!-- c --><Hostile>" +
                repeated("<a>", 200) + repeated("</a>", 200) + "</Hostile><!-- end -->";
       }, 0},
      {"unclosed quote in a tag", [] { return kDeclaration + "<Hostile a=\"" + std::string(5000, '<'); }, -1},
      {"a name of 100000 characters", [] {
         return document("<" + std::string(100000, 'n') + " ver=\"0\" value=\"0001\" />");
       }, 0},
      {"invalid UTF-8 everywhere", [] { return document("<k ver=\"0\">\xFF\xFE\x80\xC0</k>"); }, 0},
      {"plain above the size bound", [] { return std::string(17u << 20, ' '); }, -1},
  };
  ScratchHome home("hostile-files");
  const std::string path = home.config() + "/Hostile.save";
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.bytes();
    ASSERT_EQ(compat::writeFileAtomic(path, bytes.data(), bytes.size()), 0);
    // A new object for each case keeps the tree of one file from being taken for the result of the
    // next.
    ZVSaveFile file;
    ASSERT_EQ(ZVCreateSaveFile(&file, u"Hostile", 1), 0);
    EXPECT_EQ(ZVLoadSaveFile(&file, path), c.status);
    if (c.status != 0) {
      // After a failed load there is no root section, so a caller cannot read from a half-built
      // tree.
      EXPECT_FALSE(ZVOpenRootSection(&file));
    }
  }
}

// A value read from a file whose section holds keys.
struct ValueCase {
  const char* name;
  std::string keys;
  std::function<void(ZVSaveSection*)> check;
};

TEST(HostileFiles, DamagedValuesGiveTheirDefaults) {
  // Each variable starts at something other than the default, so a default that was not written
  // would show. A u16 wants exactly four digits and a u32 eight; a wrong width gives -1 together
  // with the default.
  const ValueCase cases[] = {
      {"u16 value shorter than its width", "<k ver=\"0\" value=\"12\" />", [](ZVSaveSection* s) {
         uint16_t v = 0;
         EXPECT_EQ(ZVSerializeU16(s, "k", &v, 77, 0), -1);
         EXPECT_EQ(v, 77);
       }},
      {"u32 value longer than its width", "<k ver=\"0\" value=\"123456789\" />", [](ZVSaveSection* s) {
         uint32_t v = 0;
         EXPECT_EQ(ZVSerializeU32(s, "k", &v, 5, 0), -1);
         EXPECT_EQ(v, 5u);
       }},
      {"no value attribute", "<k ver=\"0\" />", [](ZVSaveSection* s) {
         int32_t v = 0;
         bool b = false;
         EXPECT_EQ(ZVSerializeI32(s, "k", &v, -3, 0), -1);
         EXPECT_EQ(v, -3);
         EXPECT_EQ(ZVSerializeBool(s, "k", &b, true, 0), -1);
         EXPECT_TRUE(b);
       }},
      {"digits that are not hexadecimal count as 0", "<k ver=\"0\" value=\"zz\" />", [](ZVSaveSection* s) {
         // Two characters are the right width for a u8, so this is no error: the value is 0 and
         // not the default 1.
         uint8_t v = 9;
         EXPECT_EQ(ZVSerializeU8(s, "k", &v, 1, 0), 0);
         EXPECT_EQ(v, 0);
       }},
      {"a version that overflows", "<k ver=\"99999999999\" value=\"0001\" />", [](ZVSaveSection* s) {
         // A version that cannot be used gives the default with status 0, unlike a value of the
         // wrong width; the stored 0001 is ignored.
         uint16_t v = 0;
         EXPECT_EQ(ZVSerializeU16(s, "k", &v, 8, 65535), 0);
         EXPECT_EQ(v, 8);
       }},
      {"odd-length hex", "<b ver=\"0\">abc</b>", [](ZVSaveSection* s) {
         // The default replaces the three old bytes and is not appended to them.
         std::vector<uint8_t> block = {1, 2, 3};
         const uint8_t def[] = {4};
         EXPECT_EQ(ZVSerializeBytes(s, "b", &block, def, 1, 0), -1);
         EXPECT_EQ(block, std::vector<uint8_t>{4});
       }},
      {"a huge byte block", "<b ver=\"0\">" + std::string(2 * 65536, 'a') + "</b>", [](ZVSaveSection* s) {
         // Two digits make a byte, so this is 65536 bytes, one more than a block may have; the
         // next case holds exactly the 65535 allowed.
         std::vector<uint8_t> block;
         EXPECT_EQ(ZVSerializeBytes(s, "b", &block, nullptr, 0, 0), -1);
         EXPECT_TRUE(block.empty());
       }},
      {"the largest byte block", "<b ver=\"0\">" + std::string(2 * 65535, 'F') + "</b>", [](ZVSaveSection* s) {
         std::vector<uint8_t> block;
         EXPECT_EQ(ZVSerializeBytes(s, "b", &block, nullptr, 0, 0), 0);
         EXPECT_EQ(block, std::vector<uint8_t>(65535, 0xFF));
       }},
      {"an overlong string", "<t ver=\"0\">" + std::string(10000, 'x') + "</t>", [](ZVSaveSection* s) {
         // The call is told of 31 places, so the last one is a guard that shows a write past the
         // end. A string that does not fit is cut to 30 characters and a terminator and reported
         // with -1, but it is not replaced by the default.
         char16_t buffer[32];
         buffer[31] = u'#';
         EXPECT_EQ(ZVSerializeString(s, "t", buffer, 31, nullptr, 0), -1);
         EXPECT_EQ(std::u16string(buffer), std::u16string(30, u'x'));
         EXPECT_EQ(buffer[31], u'#');
         // The pointer form allocates what the text needs, so the same string comes back whole.
         std::unique_ptr<char16_t[]> text;
         EXPECT_EQ(ZVSerializeStringPtr(s, "t", &text, nullptr, 0), 0);
         EXPECT_EQ(std::u16string(text.get()).size(), 10000u);
       }},
      {"a surrogate pair cut by the buffer", "<t ver=\"0\">ab\xF0\x9F\x98\x80</t>", [](ZVSaveSection* s) {
         // The two letters, the pair and the terminator need five places of the four. The pair is
         // dropped as a whole, since half of it would not be valid UTF-16.
         char16_t buffer[4];
         EXPECT_EQ(ZVSerializeString(s, "t", buffer, 4, nullptr, 0), -1);
         EXPECT_EQ(std::u16string(buffer), u"ab");  // never half a pair
       }},
      {"4-byte UTF-8 cut at the text's end", "<t ver=\"0\">ab\xF0\x9F\x98</t>", [](ZVSaveSection* s) {
         // The lead byte promises four bytes and only three are there. The decoder must stop at
         // the end of the text, and the whole fragment becomes one replacement character.
         char16_t buffer[8];
         EXPECT_EQ(ZVSerializeString(s, "t", buffer, 8, nullptr, 0), 0);
         EXPECT_EQ(std::u16string(buffer), u"ab\uFFFD");
       }},
      {"4-byte UTF-8 at the text's end", "<t ver=\"0\">ab\xF0\x9F\x98\x80</t>", [](ZVSaveSection* s) {
         char16_t buffer[8];
         EXPECT_EQ(ZVSerializeString(s, "t", buffer, 8, nullptr, 0), 0);
         EXPECT_EQ(std::u16string(buffer), u"ab\U0001F600");
       }},
      {"invalid UTF-8", "<t ver=\"0\">\x80x\xC3(</t>", [](ZVSaveSection* s) {
         // A lone continuation byte and a lead byte without its continuation each become one
         // replacement character; the bracket after the second is kept.
         char16_t buffer[8];
         EXPECT_EQ(ZVSerializeString(s, "t", buffer, 8, nullptr, 0), 0);
         EXPECT_EQ(std::u16string(buffer), u"\uFFFDx\uFFFD(");
       }},
      {"a key with child elements", "<k ver=\"0\" value=\"0002\"><x/><y/></k>", [](ZVSaveSection* s) {
         uint16_t v = 0;
         EXPECT_EQ(ZVSerializeU16(s, "k", &v, 0, 0), 0);
         EXPECT_EQ(v, 2);
       }},
  };
  ScratchHome home("hostile-values");
  const std::string path = home.config() + "/Hostile.save";
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every value is read from a plain file and from a container, as the result must not depend on
    // the packing.
    for (bool packed : {false, true}) {
      const std::string text = document(c.keys);
      const std::string bytes = packed ? wellFormed(text) : text;
      ASSERT_EQ(compat::writeFileAtomic(path, bytes.data(), bytes.size()), 0);
      ZVSaveFile file;
      ASSERT_EQ(ZVCreateSaveFile(&file, u"Hostile", 1), 0);
      // Damaged values do not fail the load; they come to light one by one as they are read.
      ASSERT_EQ(ZVLoadSaveFile(&file, path), 0);
      auto root = ZVOpenRootSection(&file);
      auto section = ZVOpenSaveSection(root.get(), "S", kZVSectionOpenExisting);
      ASSERT_TRUE(section);
      c.check(section.get());
    }
  }
}

TEST(HostileFiles, ADamagedFileFallsBackToItsCopy) {
  ScratchHome home("hostile-fallback");
  const std::string path = home.config() + "/Hostile.save";
  const std::string good = wellFormed(document("<k ver=\"0\" value=\"0007\" />"));
  // Only the copy holds the value 7, so reading 7 at the end proves which of the two files was
  // used.
  ASSERT_EQ(compat::writeFileAtomic(path + ".bak", good.data(), good.size()), 0);
  // The stated length is far beyond the bound and must be refused before any memory is set aside
  // for it.
  const std::string bad = container(document("") + std::string(1, '\0'), 0xFFFFFFF0u);
  ASSERT_EQ(compat::writeFileAtomic(path, bad.data(), bad.size()), 0);
  ZVSaveFile file;
  // The status is 0 because the copy was good; the caller is not told here that the main file
  // failed.
  ASSERT_EQ(ZVOpenSaveFile(&file, u"Hostile", 1), 0);
  auto root = ZVOpenRootSection(&file);
  auto section = ZVOpenSaveSection(root.get(), "S", kZVSectionOpenExisting);
  uint16_t v = 0;
  ZVSerializeU16(section.get(), "k", &v, 0, 0);
  EXPECT_EQ(v, 7);
}

// A hostile file and a hostile copy: the settings start from their defaults,
// and the next start does not meet the file again.
TEST(HostileFiles, ADeepFileAndItsCopyGiveTheDefaults) {
  ScratchHome home("hostile-deep-settings");
  const std::string path = home.config() + "/Hostile.save";
  const std::string bad = wellFormed(hiddenBehind(kDeclaration + repeated("</a>", kDeep), ""));
  ASSERT_EQ(compat::writeFileAtomic(path, bad.data(), bad.size()), 0);
  ASSERT_EQ(compat::writeFileAtomic(path + ".bak", bad.data(), bad.size()), 0);
  ZVSaveFile file;
  // With both files refused the open reports -1.
  EXPECT_EQ(ZVOpenSaveFile(&file, u"Hostile", 1), -1);
  // The bad file is gone from its path, which is why a later start cannot run into it again.
  EXPECT_FALSE(compat::fileInfo(path).exists);

  const std::string good = wellFormed(document("<k ver=\"0\" value=\"0007\" />"));
  // The bad file is put back, this time beside a good copy, to show that excessive depth falls
  // back just as a wrong length does.
  ASSERT_EQ(compat::writeFileAtomic(path, bad.data(), bad.size()), 0);
  ASSERT_EQ(compat::writeFileAtomic(path + ".bak", good.data(), good.size()), 0);
  ZVSaveFile again;
  ASSERT_EQ(ZVOpenSaveFile(&again, u"Hostile", 1), 0);
  auto root = ZVOpenRootSection(&again);
  auto section = ZVOpenSaveSection(root.get(), "S", kZVSectionOpenExisting);
  uint16_t v = 0;
  ZVSerializeU16(section.get(), "k", &v, 0, 0);
  EXPECT_EQ(v, 7);
}

}  // namespace
