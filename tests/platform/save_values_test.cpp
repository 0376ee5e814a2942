// Typed values of save sections: their forms in the file and their round
// trips through a written and reloaded file.
#include "platform/zv_save_values.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "compat/wide_text.h"
#include "platform/zv_compr_container.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"
#include "scratch_home.h"

namespace {

// A key as it stands in the file: absent, or its "ver", "value" and text.
struct Stored {
  // Stays false when stored() finds no such element, which keeps an absent key apart from one
  // whose attributes and text are merely empty.
  bool present = false;
  std::string ver;
  std::string value;
  std::string text;
};

// One save file on disk, written through one section "S" and read back.
class ValueFile {
 public:
  // Each ScratchHome empties the same per-process folder, so a file left by an earlier case cannot
  // be loaded by mistake in this one.
  explicit ValueFile(uint8_t compress) : home_("values") {
    EXPECT_EQ(ZVCreateSaveFile(&file_, u"Values", compress), 0);
  }

  // A fresh section handle for writing.
  ZVSaveSectionPtr writer() {
    // The root handle ends with this call while the returned section goes on being used, so a
    // section has to work without the handle it was opened from.
    auto root = ZVOpenRootSection(&file_);
    auto section = ZVOpenSaveSection(root.get(), "S", kZVSectionOpen);
    section->setWriting(true);
    return section;
  }

  // Writes the file, loads it into a second object and opens "S" there.
  ZVSaveSectionPtr reader() {
    // Whatever was written through writer() sits in file_ until this call puts it on disk; a value
    // serialized after it would be missing from the reloaded object.
    EXPECT_EQ(ZVWriteSaveFile(&file_, 0), 0);
    reloaded_ = std::make_unique<ZVSaveFile>();
    // The last argument has to match the form just written, compressed or plain.
    EXPECT_EQ(ZVOpenSaveFile(reloaded_.get(), u"Values", file_.compress() ? 1 : 0), 0);
    auto root = ZVOpenRootSection(reloaded_.get());
    return ZVOpenSaveSection(root.get(), "S", kZVSectionOpen);
  }

  // Needs reader() first, because reloaded_ is null until then. It looks at the XML elements
  // directly instead of calling a ZVSerialize function, so a writing and a reading error that
  // cancel each other out still show up.
  Stored stored(const char* key) {
    Stored s;
    auto root = ZVOpenRootSection(reloaded_.get());
    auto section = ZVOpenSaveSection(root.get(), "S", kZVSectionOpen);
    const TiXmlElement* e = section->element()->FirstChildElement(key);
    if (!e) return s;
    s.present = true;
    // TinyXML gives null for a missing attribute or text, and a std::string must not be built from
    // null.
    s.ver = e->Attribute("ver") ? e->Attribute("ver") : "";
    s.value = e->Attribute("value") ? e->Attribute("value") : "";
    s.text = e->GetText() ? e->GetText() : "";
    return s;
  }

 private:
  // Declared first so that the scratch folders are in place before file_ is built and are given
  // back only after both file objects have been destroyed.
  ScratchHome home_;
  ZVSaveFile file_;
  std::unique_ptr<ZVSaveFile> reloaded_;
};

// One function serves both directions: the section's writing flag decides whether the value is
// stored or filled in. The arguments are section, key, value, default and version.
template <typename T>
using Op = int (*)(ZVSaveSection*, const char*, T*, T, uint16_t);

// One value with its default and the versions it is written and read under. For example {5, 0, 3,
// 4, "05", 0} stores 5 under version 3, reads under version 4 and so gets the default 0.
template <typename T>
struct NumberCase {
  T value;
  T def;
  uint16_t writeVersion;
  uint16_t readVersion;
  const char* stored;  // the "value" attribute, or null when the key is absent
  T expected;
};

// Runs the cases through the same function twice, first into a writing section and then from the
// reloaded one, with a look at the stored form in between. Each case has a file of its own, so no
// key is carried over.
template <typename T>
void checkNumbers(const char* name, Op<T> op, const std::vector<NumberCase<T>>& cases) {
  for (uint8_t compress : {0, 1}) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const NumberCase<T>& c = cases[i];
      SCOPED_TRACE(std::string(name) + " case " + std::to_string(i) +
                   (compress ? " compressed" : " plain"));
      ValueFile file(compress);
      // The function takes a pointer to a changeable value, while the cases are const.
      T value = c.value;
      EXPECT_EQ(op(file.writer().get(), "k", &value, c.def, c.writeVersion), 0);
      // Must come before stored(), which looks into the object loaded here.
      auto reader = file.reader();
      const Stored s = file.stored("k");
      EXPECT_EQ(s.present, c.stored != nullptr);
      if (c.stored) {
        EXPECT_EQ(s.value, c.stored);
        EXPECT_EQ(s.ver, std::to_string(c.writeVersion));
      }
      // Starts at zero, so for a removed key such as 3 with default 3, the 3 read back can only
      // have come from the default.
      T back{};
      EXPECT_EQ(op(reader.get(), "k", &back, c.def, c.readVersion), 0);
      EXPECT_EQ(back, c.expected);
    }
  }
}

// Integers are stored as lower-case hexadecimal with two digits for each byte of their type, so 7
// as a u8 is "07". A bool is a single digit.
TEST(SaveValues, NumbersRoundTrip) {
  // The default decides whether a key is kept, not the value itself: false is written as "0" when
  // the default is true.
  checkNumbers<bool>("bool", ZVSerializeBool,
                     {{true, false, 0, 0, "1", true},
                      {false, true, 0, 0, "0", false},
                      {true, true, 0, 0, nullptr, true},      // equal to the default: removed
                      {true, false, 1, 0, "1", false}});      // another version: the default
  checkNumbers<uint8_t>("u8", ZVSerializeU8,
                        {{0xAB, 0, 0, 0, "ab", 0xAB}, {3, 3, 0, 0, nullptr, 3}, {7, 3, 2, 2, "07", 7}});
  // Negative numbers are stored as their two's complement bits at the width of the type: -1 is
  // "ff" here and "ffff" for an i16.
  checkNumbers<int8_t>("i8", ZVSerializeI8,
                       {{-1, 0, 0, 0, "ff", -1}, {-128, 0, 0, 0, "80", -128}, {5, 0, 3, 4, "05", 0}});
  checkNumbers<uint16_t>("u16", ZVSerializeU16,
                         {{4660, 0, 0, 0, "1234", 4660}, {65535, 0, 7, 7, "ffff", 65535},
                          {0, 0, 0, 0, nullptr, 0}});
  checkNumbers<int16_t>("i16", ZVSerializeI16,
                        {{-1, 10, 0, 0, "ffff", -1}, {10, 10, 0, 0, nullptr, 10},
                         {-32768, 0, 1, 0, "8000", 0}});
  checkNumbers<uint32_t>("u32", ZVSerializeU32,
                         {{0xDEADBEEF, 0, 0, 0, "deadbeef", 0xDEADBEEF}, {1, 1, 0, 0, nullptr, 1}});
  // The last case uses 65535, the highest version a uint16_t can hold, on both sides.
  checkNumbers<int32_t>("i32", ZVSerializeI32,
                        {{-2, 0, 0, 0, "fffffffe", -2}, {512, 512, 0, 0, nullptr, 512},
                         {-2, 0, 65535, 65535, "fffffffe", -2}});
  checkNumbers<int32_t>("i32 always", ZVSerializeI32Always,
                        {{512, 512, 0, 0, "00000200", 512},  // written although it is the default
                         {2, 0, 0, 1, "00000002", 0}});
  // A float is stored as the hexadecimal form of its IEEE bits, so 1.5 is 3fc00000. Minus zero
  // compares equal to the default 0.0, so its key is removed although its bits differ.
  checkNumbers<float>("f32", ZVSerializeF32,
                      {{1.5f, 0.0f, 0, 0, "3fc00000", 1.5f}, {-0.0f, 0.0f, 0, 0, nullptr, 0.0f},
                       {0.25f, 0.25f, 0, 0, nullptr, 0.25f}, {-2.0f, 0.0f, 1, 0, "c0000000", 0.0f}});
}

TEST(SaveValues, WritingTheDefaultRemovesAnEarlierKey) {
  ValueFile file(1);
  auto writer = file.writer();
  uint16_t value = 9;
  ZVSerializeU16(writer.get(), "k", &value, 0, 0);
  // Shows that the key was there, so that its absence below means removal and not a first write
  // that failed.
  EXPECT_TRUE(writer->element()->FirstChildElement("k"));
  value = 0;
  ZVSerializeU16(writer.get(), "k", &value, 0, 0);
  EXPECT_FALSE(writer->element()->FirstChildElement("k"));
}

// Text is stored as UTF-8 in the element's text, not in an attribute. The white space cases matter
// because TinyXML condenses blanks by default and XML parsing turns a raw CR LF into LF.
TEST(SaveValues, StringsRoundTrip) {
  struct Case {
    const char16_t* value;
    const char16_t* def;
    const char* storedText;  // null: the key is absent
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"caf\u00e9 \u20ac", nullptr, "caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00e9 \u20ac"},
      {u"\U0001F600!", nullptr, "\xF0\x9F\x98\x80!", u"\U0001F600!"},  // a surrogate pair
      {u"   ", nullptr, "   ", u"   "},        // white space only, as written
      {u"\t\r\n", nullptr, "\t\r\n", u"\t\r\n"},
      {u"  both ends  ", nullptr, "  both ends  ", u"  both ends  "},
      {u"<&>\"'", nullptr, "<&>\"'", u"<&>\"'"},
      {u"", nullptr, "", u""},                  // written, as an empty text
      {u"same", u"same", nullptr, u"same"},     // equal to its default: removed
      {u"other", u"same", "other", u"other"},
  };
  for (uint8_t compress : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(compat::wideToUtf8(c.value) + (compress ? " compressed" : " plain"));
      ValueFile file(compress);
      char16_t buffer[32];
      // copy() adds no terminator, hence the limit of 31 and the zero set by hand on the next
      // line.
      std::u16string(c.value).copy(buffer, 31);
      buffer[std::u16string(c.value).size()] = 0;
      EXPECT_EQ(ZVSerializeString(file.writer().get(), "t", buffer, 32, c.def, 3), 0);
      auto reader = file.reader();
      const Stored s = file.stored("t");
      EXPECT_EQ(s.present, c.storedText != nullptr);
      if (c.storedText) {
        EXPECT_EQ(s.text, c.storedText);
      }
      // Filled beforehand so that a call which leaves the buffer alone fails, above all in the
      // case that expects an empty text.
      char16_t back[32] = u"junk";
      EXPECT_EQ(ZVSerializeString(reader.get(), "t", back, 32, c.def, 3), 0);
      EXPECT_EQ(std::u16string(back), c.expected);
    }
  }
}

TEST(SaveValues, StringDefaultsAndCapacity) {
  ValueFile file(1);
  char16_t text[32] = u"a long stored text";
  ZVSerializeString(file.writer().get(), "t", text, 32, nullptr, 0);
  auto reader = file.reader();
  // The capacity counts the terminator: of 5 units, 4 hold "a lo" and the last the zero. The call
  // returns -1 but still delivers the cut text.
  char16_t small[5];
  EXPECT_EQ(ZVSerializeString(reader.get(), "t", small, 5, nullptr, 0), -1);  // cut to fit
  EXPECT_EQ(std::u16string(small), u"a lo");
  char16_t back[8];
  // A version that differs is no error: the result is 0 and the default is delivered, as for a key
  // that is missing.
  EXPECT_EQ(ZVSerializeString(reader.get(), "t", back, 8, u"def", 1), 0);  // other version
  EXPECT_EQ(std::u16string(back), u"def");
  EXPECT_EQ(ZVSerializeString(reader.get(), "missing", back, 8, nullptr, 0), 0);
  EXPECT_EQ(std::u16string(back), u"");
  // With capacity 0 there is no room even for the terminator, so the call fails.
  EXPECT_EQ(ZVSerializeString(reader.get(), "t", back, 0, nullptr, 0), -1);
}

// Unlike the buffer form, this one can tell "no text" (null) from a default. An empty text does
// not survive as such: it comes back as null.
TEST(SaveValues, StringPointersRoundTrip) {
  struct Case {
    const char16_t* value;  // null: no text
    const char16_t* def;
    bool present;
    const char16_t* expected;  // null: reads back as no text
  };
  const Case cases[] = {
      {nullptr, nullptr, false, nullptr},   // both null: removed
      {u"x", u"x", false, u"x"},            // equal: removed, reads the default
      {nullptr, u"d", true, nullptr},       // no text against a default: an element without text
      {u"text", nullptr, true, u"text"},
      {u"", nullptr, true, nullptr},        // an empty text is stored as no text
  };
  for (const Case& c : cases) {
    ValueFile file(1);
    std::unique_ptr<char16_t[]> text;
    if (c.value) {
      text.reset(new char16_t[std::u16string(c.value).size() + 1]);
      std::u16string(c.value).copy(text.get(), 64);
      text[std::u16string(c.value).size()] = 0;
    }
    EXPECT_EQ(ZVSerializeStringPtr(file.writer().get(), "p", &text, c.def, 0), 0);
    auto reader = file.reader();
    EXPECT_EQ(file.stored("p").present, c.present);
    // Begins with an old text, so the cases that expect null prove that reading clears the
    // pointer.
    std::unique_ptr<char16_t[]> back(new char16_t[4]{u'o', u'l', u'd', 0});
    EXPECT_EQ(ZVSerializeStringPtr(reader.get(), "p", &back, c.def, 0), 0);
    if (c.expected) {
      // Stops the test here on null, because the next line reads through the pointer.
      ASSERT_TRUE(back);
      EXPECT_EQ(std::u16string(back.get()), c.expected);
    } else {
      EXPECT_FALSE(back);
    }
  }
  ValueFile file(1);
  auto reader = file.reader();
  std::unique_ptr<char16_t[]> missing;
  // The pointer frees its array, so it has to receive a copy of the default and not the literal
  // itself.
  EXPECT_EQ(ZVSerializeStringPtr(reader.get(), "none", &missing, u"fallback", 0), 0);
  EXPECT_EQ(std::u16string(missing.get()), u"fallback");
}

TEST(SaveValues, BytesRoundTrip) {
  const uint8_t def[] = {9, 9};
  struct Case {
    std::vector<uint8_t> block;
    // Null here means that the text is not compared, not that the key is absent; it spares writing
    // out 131070 digits for the largest block.
    const char* stored;
    uint16_t readVersion;
    std::vector<uint8_t> expected;
  };
  // The version case writes {1, 2, 3} under 0 and reads under 1, which gives the default {9, 9}.
  const Case cases[] = {
      {{0x0A, 0xFF}, "0aff", 0, {0x0A, 0xFF}},
      {{9, 9}, "0909", 0, {9, 9}},  // written although it is the default
      {{}, "", 0, {}},              // an empty block is an element without text
      {{1, 2, 3}, "010203", 1, {9, 9}},
      {std::vector<uint8_t>(65535, 0x5A), nullptr, 0, std::vector<uint8_t>(65535, 0x5A)},
  };
  for (const Case& c : cases) {
    ValueFile file(1);
    std::vector<uint8_t> block = c.block;
    EXPECT_EQ(ZVSerializeBytes(file.writer().get(), "b", &block, def, 2, 0), 0);
    auto reader = file.reader();
    const Stored s = file.stored("b");
    EXPECT_TRUE(s.present);
    if (c.stored) {
      EXPECT_EQ(s.text, c.stored);
    }
    // Longer than some results and shorter than others, so reading has to set the size as well as
    // the bytes.
    std::vector<uint8_t> back = {7, 7, 7};
    EXPECT_EQ(ZVSerializeBytes(reader.get(), "b", &back, def, 2, c.readVersion), 0);
    EXPECT_EQ(back, c.expected);
  }
  ValueFile file(1);
  // One byte more than the 65535 accepted above, so the write is refused.
  std::vector<uint8_t> huge(65536, 1);
  EXPECT_EQ(ZVSerializeBytes(file.writer().get(), "b", &huge, nullptr, 0, 0), -1);
  auto reader = file.reader();
  std::vector<uint8_t> back = {1};
  EXPECT_EQ(ZVSerializeBytes(reader.get(), "none", &back, nullptr, 0, 0), 0);
  EXPECT_TRUE(back.empty());
  EXPECT_EQ(ZVSerializeBytes(reader.get(), "none", &back, def, 2, 0), 0);
  EXPECT_EQ(back, (std::vector<uint8_t>{9, 9}));
}

// A refused call leaves the caller's value as it was: 77 stays and is not replaced by the default
// 1.
TEST(SaveValues, NoSectionOrBadKeyTouchesNothing) {
  uint16_t value = 77;
  EXPECT_EQ(ZVSerializeU16(nullptr, "k", &value, 1, 0), -1);
  EXPECT_EQ(value, 77);
  char16_t text[4] = u"abc";
  EXPECT_EQ(ZVSerializeString(nullptr, "k", text, 4, u"x", 0), -1);
  EXPECT_EQ(std::u16string(text), u"abc");
  std::vector<uint8_t> block = {1};
  EXPECT_EQ(ZVSerializeBytes(nullptr, "k", &block, nullptr, 0, 0), -1);
  EXPECT_EQ(block.size(), 1u);
  ValueFile file(0);
  auto writer = file.writer();
  // A key becomes an XML element name, which may not contain a space or begin with a digit.
  EXPECT_EQ(ZVSerializeU16(writer.get(), "bad key", &value, 0, 0), -1);
  EXPECT_EQ(ZVSerializeU16(writer.get(), "9lives", &value, 0, 0), -1);
  EXPECT_EQ(ZVSerializeU16(writer.get(), nullptr, &value, 0, 0), -1);
  // Without a name this finds a child of any name, so none of the refused keys left an element
  // behind.
  EXPECT_FALSE(writer->element()->FirstChildElement());
}

TEST(SaveValues, ContainerHeader) {
  const std::string text(100, 'x');
  std::vector<uint8_t> container;
  ASSERT_EQ(ZVComprEncode(text, &container), 0);
  // Comparing the leading bytes one by one pins the file format; an encoder and decoder changed
  // together would still pass the round trip below.
  const std::vector<uint8_t> header(container.begin(), container.begin() + 10);
  EXPECT_EQ(header, (std::vector<uint8_t>{0x43, 0x4F, 0x4D, 0x50, 0x52, 0x00, 0x00, 0x00, 0x00, 0x65}));
  std::string back;
  EXPECT_EQ(ZVComprDecode(container.data(), container.size(), &back), 0);
  EXPECT_EQ(back, text);
}

}  // namespace
