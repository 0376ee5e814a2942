// Preference records: their place and form in the settings file, the
// fall-backs to the legacy store and to the defaults, and a save that fails
// part-way, which must leave the stored record alone.
#include "framework/zvf_preferences.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/zvf_stream.h"
#include "platform/scratch_home.h"
#include "platform/zv_legacy_prefs.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "platform/zv_settings.h"
#include "tests/platform/fake_legacy_store.h"

namespace {

// A record of a u16 and a u8; writing fails on demand after its first field.
class TwoFields : public CZVFPreferences {
 public:
  // The id and the saved flag together name the section: 0x7072 gives "SA_7072" when saved and
  // "UN_7072" when not.
  explicit TwoFields(bool saved = true) : CZVFPreferences(nullptr, 0x7072, saved) {}
  int32_t serializeRecord(ZVFStream* s) override {
    int r = ZVFStream::transferU16(s, &number, 1, 1);
    if (r) return r;
    // Stops with number already in the stream and flag missing. Reading has another mode, so a
    // load is not affected.
    if (failWrite && s->mode == ZVFStream::kMemoryWrite) return -1;
    return ZVFStream::transferU8(s, &flag, 1, 1);
  }
  int32_t setDefaults() override {
    ++defaultsCalls;
    // These differ from the initial zeros, so a test can tell defaults from fields that were never
    // set.
    number = 77;
    flag = 9;
    return 0;
  }
  uint16_t number = 0;
  uint8_t flag = 0;
  bool failWrite = false;
  int defaultsCalls = 0;
};

// A record without fields.
class NoFields : public CZVFPreferences {
 public:
  // serializeRecord is not overridden, so the record adds no data, and save answers
  // kZVNothingStored.
  NoFields() : CZVFPreferences(nullptr, 0x7072, true) {}
};

// A record that keeps itself as typed values.
class TypedValues : public CZVFPreferences {
 public:
  TypedValues() : CZVFPreferences(nullptr, 0x42, true) {}
  // Storing a named value here takes the place of the data stream, so the section has no
  // DataStream element.
  int32_t serializeNode(ZVSaveSection* section) override {
    return ZVSerializeU16(section, "n", &number, 0, 0);
  }
  int32_t setDefaults() override {
    ++defaultsCalls;
    return 0;
  }
  uint16_t number = 0;
  int defaultsCalls = 0;
};

using FakeStore = qmtest::FakeLegacyStore;

class PreferencesTest : public ::testing::Test {
 protected:
  // The scratch home exists before SetUp opens the settings file, and it carries the test's name
  // to keep tests apart.
  PreferencesTest()
      : home_("prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  void SetUp() override { ASSERT_EQ(ZVOpenSettingsFile(), 0); }
  void TearDown() override {
    // The result is not checked, because a test may have closed the file itself.
    ZVCloseSettingsFile();
    // The opener is global and may hold a reference to a test's local map, so it must not outlive
    // the test.
    ZVSetLegacyPrefsOpenerForTest(nullptr);
  }
  // Closing and reopening makes later loads depend on what reached the file, not on what is in
  // memory.
  void restart() {
    ASSERT_EQ(ZVCloseSettingsFile(), 0);
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
  }
  // ZVF / prefs / <name>, or null.
  static TiXmlElement* record(const char* name) {
    ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
    TiXmlElement* zvf = root ? root->element()->FirstChildElement("ZVF") : nullptr;
    TiXmlElement* prefs = zvf ? zvf->FirstChildElement("prefs") : nullptr;
    return prefs ? prefs->FirstChildElement(name) : nullptr;
  }
  static std::string dataStream(const char* name) {
    TiXmlElement* r = record(name);
    TiXmlElement* key = r ? r->FirstChildElement("DataStream") : nullptr;
    // A missing record, a missing stream and an empty one all give an empty string, so a caller
    // that cares must ask record as well.
    return key && key->GetText() ? key->GetText() : "";
  }
  static void setDataStream(const char* name, const std::string& hex) {
    // The record and its DataStream must already exist; neither pointer is checked.
    TiXmlElement* key = record(name)->FirstChildElement("DataStream");
    key->Clear();
    if (!hex.empty()) key->LinkEndChild(new TiXmlText(hex.c_str()));
  }

  ScratchHome home_;
};

TEST_F(PreferencesTest, SectionNames) {
  EXPECT_EQ(TwoFields(true).sectionName(), "SA_7072");
  EXPECT_EQ(TwoFields(false).sectionName(), "UN_7072");
  // The id is written in hex without leading zeros.
  EXPECT_EQ(TypedValues().sectionName(), "SA_42");
  EXPECT_EQ(TwoFields().typeId(), kZVFKindPreferences);
}

TEST_F(PreferencesTest, TheFirstRunHasTheDefaults) {
  TwoFields p;
  EXPECT_EQ(p.load(), kZVNothingStored);
  EXPECT_EQ(p.number, 77);
  EXPECT_EQ(p.flag, 9);
  ZVCloseSettingsFile();
  TwoFields without;  // no settings file at all
  EXPECT_EQ(without.load(), kZVNothingStored);
  EXPECT_EQ(without.number, 77);
  // Without a file, load can still fall back to the defaults, but save has nowhere to write and
  // fails.
  EXPECT_EQ(without.save(), kZVFailed);
}

TEST_F(PreferencesTest, ARecordIsAHexDataStreamAndSurvivesARestart) {
  TwoFields p;
  p.number = 5;
  p.flag = 1;
  ASSERT_EQ(p.save(), 0);
  // A u32 0, then the u16 and the u8, big-endian.
  EXPECT_EQ(dataStream("SA_7072"), "00000000000501");
  const TiXmlElement* ver = record("SA_7072")->FirstChildElement("DataStream");
  EXPECT_STREQ(ver->Attribute("ver"), "0");
  restart();
  ZVSaveSectionPtr root = ZVOpenRootSection(ZVGetSettingsFile());
  const TiXmlElement* prefs = root->element()->FirstChildElement("ZVF")->FirstChildElement("prefs");
  EXPECT_STREQ(prefs->Attribute("sc"), "1");
  EXPECT_TRUE(prefs->Attribute("scval"));
  TwoFields back;
  EXPECT_EQ(back.load(), 0);
  EXPECT_EQ(back.number, 5);
  EXPECT_EQ(back.flag, 1);
}

TEST_F(PreferencesTest, DamagedRecords) {
  TwoFields p;
  // Creates the element that setDataStream overwrites in each case.
  ASSERT_EQ(p.save(), 0);
  struct Case {
    const char* hex;
    int32_t result;
    uint16_t number;
  };
  const Case cases[] = {
      {"ffffffff000501", 0, 5},       // the first four bytes are skipped, not checked
      {"0000000000050102", 0, 5},     // a byte beyond the fields is left
      {"000000000005", kZVStreamEnd, 77},  // one byte short: the defaults
      {"000000", kZVStreamEnd, 77},
      {"0000000000050", kZVNothingStored, 77},  // odd length: damaged, nothing read
      {"", kZVNothingStored, 77},
  };
  for (const Case& c : cases) {
    setDataStream("SA_7072", c.hex);
    TwoFields back;
    EXPECT_EQ(back.load(), c.result) << c.hex;
    // With twelve digits, number has been read as 5 before the bytes run out at flag; 77 shows
    // that the defaults then replace it.
    EXPECT_EQ(back.number, c.number) << c.hex;
  }
}

TEST_F(PreferencesTest, AFailedSaveKeepsTheStoredRecord) {
  TwoFields p;
  p.number = 5;
  p.flag = 1;
  ASSERT_EQ(p.save(), 0);
  // A new value before the failing save makes a partial write visible: the stored text would hold
  // 6 instead of 5.
  p.number = 6;
  p.failWrite = true;
  EXPECT_EQ(p.save(), -1);
  EXPECT_EQ(dataStream("SA_7072"), "00000000000501");
  restart();
  TwoFields back;
  EXPECT_EQ(back.load(), 0);
  EXPECT_EQ(back.number, 5);
}

TEST_F(PreferencesTest, ARecordWithoutFieldsStoresAnEmptySection) {
  TwoFields p;
  // Both classes use id 0x7072, so the empty save has an earlier DataStream to remove.
  ASSERT_EQ(p.save(), 0);
  NoFields empty;
  EXPECT_EQ(empty.save(), kZVNothingStored);
  ASSERT_TRUE(record("SA_7072"));
  EXPECT_FALSE(record("SA_7072")->FirstChildElement());
  EXPECT_EQ(empty.load(), kZVNothingStored);
}

TEST_F(PreferencesTest, TheLegacyStoreServesAMissingRecord) {
  std::map<uint32_t, std::vector<uint8_t>> records;
  std::vector<uint8_t> good = {0, 0, 0, 0, 0x12, 0x34, 0x02};
  // The sum covers the whole record while its first four bytes are still zero, so it must be
  // computed before it is filled in.
  const uint32_t sum = ZVComputePrefsChecksum(good.data(), good.size());
  // The checksum goes in low byte first, unlike the big-endian fields after it: 0x11223344 would
  // be stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) good[i] = static_cast<uint8_t>(sum >> (8 * i));
  records[ZVLegacyPrefsType(0x7072, true)] = good;
  records[ZVLegacyPrefsType(0x7072, false)] = {1, 2, 3, 4, 0x12, 0x34, 0x02};  // wrong checksum
  // The store reads the local map through a pointer, so records has to live as long as the opener
  // can be called.
  ZVSetLegacyPrefsOpenerForTest([&](const std::u16string&) -> std::unique_ptr<ZVLegacyPrefsStore> {
    return std::make_unique<FakeStore>(&records);
  });
  restart();
  TwoFields saved(true);
  EXPECT_EQ(saved.load(), 0);
  EXPECT_EQ(saved.number, 0x1234);
  EXPECT_EQ(saved.flag, 2);
  TwoFields unsaved(false);
  // A wrong checksum counts as no record at all: number is 77, not the 0x1234 in the bytes.
  EXPECT_EQ(unsaved.load(), kZVNothingStored);
  EXPECT_EQ(unsaved.number, 77);

  // A record in the settings file comes before the store.
  saved.number = 3;
  ASSERT_EQ(saved.save(), 0);
  TwoFields again(true);
  EXPECT_EQ(again.load(), 0);
  EXPECT_EQ(again.number, 3);
}

TEST_F(PreferencesTest, ARecordMayKeepItselfAsTypedValues) {
  TypedValues t;
  t.number = 0x1234;
  EXPECT_EQ(t.save(), 0);
  // The value is kept as hex digits without a prefix; in decimal it would read 4660.
  EXPECT_STREQ(record("SA_42")->FirstChildElement("n")->Attribute("value"), "1234");
  EXPECT_FALSE(record("SA_42")->FirstChildElement("DataStream"));
  restart();
  TypedValues back;
  EXPECT_EQ(back.load(), 0);
  EXPECT_EQ(back.number, 0x1234);
  // A load that finds the typed value does not call setDefaults, before or after reading.
  EXPECT_EQ(back.defaultsCalls, 0);
}

}  // namespace
