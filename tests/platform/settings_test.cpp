// The settings file: first start, the layout of its preference sections,
// the legacy store and the record checksum.
#include "platform/zv_settings.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compat/file_system.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_legacy_prefs.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "scratch_home.h"
#include "tests/platform/fake_legacy_store.h"
#include "tools/lib/palm_database_writer.h"

namespace {

// Runs each test in a scratch home named after that test, so the settings file of one does not
// serve as the starting point of another. The open file and the legacy store opener belong to the
// whole process rather than to the fixture, so TearDown resets both. Several tests end with the
// file still open and rely on this.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : home_("settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
  void TearDown() override {
    // The close comes here rather than in a destructor because home_ still exists during TearDown,
    // and the settings path lies inside it.
    ZVCloseSettingsFile();
    ZVSetLegacyPrefsOpenerForTest(nullptr);
  }
  std::string settingsPath() const { return home_.config() + "/Quillmoth-Settings.save"; }

  // One start and shutdown of the platform's settings.
  void startAndStop(const std::function<void()>& whileRunning = [] {}) {
    // The order matters: the read puts defaults or stored values into the preferences, so a change
    // made before it would be lost, and one made after the write would not be stored. A failed
    // ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(ZVOpenSettingsFile(), 0);
    ASSERT_EQ(ZVReadCTLPrefs(), 0);
    whileRunning();
    ASSERT_EQ(ZVWriteCTLPrefs(), 0);
    ASSERT_EQ(ZVCloseSettingsFile(), 0);
  }

  // The attributes of every element below CTL/<section>, read by python3
  // from the file as any other program would: "key=ver,value" a line.
  std::string keysByPython(const std::string& section) {
    const std::string script = home_.folder() + "/keys.py";
    const std::string out = home_.folder() + "/keys.txt";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before python3 starts. The script checks the container: six bytes of mark, a four-byte
    // big-endian length, then zlib data from offset 10. The length counts the zero byte that ends
    // the text. A missing sc prints as None, and a missing scval as length 0.
    std::ofstream(script) << R"(import sys, zlib, xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
assert data[:6] == b'COMPR\0', 'no container'
length = int.from_bytes(data[6:10], 'big')
text = zlib.decompress(data[10:])
assert len(text) == length and text[-1] == 0, 'bad length'
root = ET.fromstring(text[:-1])
node = root.find('CTL/' + sys.argv[2])
print('root=' + root.tag)
print('sc=%s' % node.get('sc'))
print('scval=%d' % len(node.get('scval') or ''))
for child in node:
    print('%s=%s,%s' % (child.tag, child.get('ver'), child.get('value')))
)";
    const std::string command = "python3 '" + script + "' '" + settingsPath() + "' " + section + " > '" + out + "'";
    // A failed assert in the script also ends here, so a damaged container shows up as a text that
    // matches no expected listing.
    if (std::system(command.c_str()) != 0) return "python3 failed";
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  ScratchHome home_;
};

TEST_F(SettingsTest, FirstStartHasTheDefaultsAndCreatesTheFile) {
  ASSERT_FALSE(compat::fileInfo(settingsPath()).exists);
  ASSERT_EQ(ZVOpenSettingsFile(), 0);
  ASSERT_EQ(ZVReadCTLPrefs(), 0);
  const ZVUPrefs& u = ZVGetUPrefs();
  EXPECT_EQ(u.eventTimeout, 10);
  EXPECT_EQ(u.timerTimeout, -1);
  EXPECT_EQ(u.currentState, 512);
  EXPECT_EQ(u.nextState, 512);
  const ZVSPrefs& s = ZVGetSPrefs();
  EXPECT_EQ(s.loudness, 3u);
  EXPECT_FALSE(s.previouslyRun);
  // The values are combined with OR, so a single bit set in one of the four fields makes the
  // result nonzero.
  EXPECT_EQ(s.greyPalette0 | s.greyPalette1 | s.trackerVolumeSet | s.enhancedEnable, 0);
  EXPECT_EQ(s.trackerVolume0 + s.trackerVolume1 + s.trackerMuted0 + s.trackerMuted1, 0);
  EXPECT_EQ(s.language, 0);
  EXPECT_EQ(s.defaultLandscapeOrientation, 0);
  EXPECT_FALSE(compat::fileInfo(settingsPath()).exists);  // nothing written until shutdown
  ASSERT_EQ(ZVWriteCTLPrefs(), 0);
  ASSERT_EQ(ZVCloseSettingsFile(), 0);
  ASSERT_TRUE(compat::fileInfo(settingsPath()).exists);

  // The skip stands after the checks that need no python3, so those still count on a machine
  // without it.
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 missing";
  // The two timeouts are at their defaults and therefore absent, while both states are written
  // even at their default: 512 is 0x200, stored as eight hex digits. This section carries no seal
  // attributes, unlike zvSPrefs below.
  EXPECT_EQ(keysByPython("zvUPrefs"),
            "root=Quillmoth-Settings\nsc=None\nscval=0\n"
            "currentState=0,00000200\nnextState=0,00000200\n");
  EXPECT_EQ(keysByPython("zvSPrefs"),
            "root=Quillmoth-Settings\nsc=1\nscval=8\ndefaultLandscapeOrientation=0,00000000\n");
}

TEST_F(SettingsTest, OnlyTheKeysOffTheirDefaultsAreWritten) {
  // 1033 is 0x0409, so the 16-bit language appears as four hex digits. The comparison also fixes
  // the order of the keys: language comes before the orientation.
  startAndStop([] { ZVGetSPrefs().language = 1033; });
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 missing";
  EXPECT_EQ(keysByPython("zvSPrefs"),
            "root=Quillmoth-Settings\nsc=1\nscval=8\n"
            "language=0,0409\ndefaultLandscapeOrientation=0,00000000\n");
}

TEST_F(SettingsTest, EveryPreferenceSurvivesARestart) {
  startAndStop([] {
    ZVUPrefs& u = ZVGetUPrefs();
    u.eventTimeout = 3;
    u.timerTimeout = 2;
    u.currentState = 7;
    u.nextState = 8;
    ZVSPrefs& s = ZVGetSPrefs();
    s.loudness = 0x1FF;  // kept in 32 bits, stored in 8
    s.previouslyRun = true;
    // A negative value and, below, 65535 as the top of the 16-bit range show that neither sign nor
    // high bits are lost on the way through hex text.
    s.greyPalette0 = -1;
    s.greyPalette1 = 5;
    s.trackerVolumeSet = 1;
    s.enhancedEnable = 1;
    s.trackerVolume0 = 200;
    s.trackerVolume1 = 65535;
    s.trackerMuted0 = 1;
    s.trackerMuted1 = 1;
    s.language = 2057;
    ZVSetDefaultLandscapeOrientation(2);
  });
  // Clears the copy in memory, so the values checked in the second run have to come from the file.
  ZVGetSPrefs() = ZVSPrefs();
  startAndStop([] {
    const ZVUPrefs& u = ZVGetUPrefs();
    EXPECT_EQ(u.eventTimeout, 3);
    EXPECT_EQ(u.timerTimeout, 2);
    EXPECT_EQ(u.currentState, 7);
    EXPECT_EQ(u.nextState, 8);
    const ZVSPrefs& s = ZVGetSPrefs();
    EXPECT_EQ(s.loudness, 0xFFu);
    EXPECT_TRUE(s.previouslyRun);
    EXPECT_EQ(s.greyPalette0, -1);
    EXPECT_EQ(s.greyPalette1, 5);
    EXPECT_EQ(s.trackerVolumeSet, 1);
    EXPECT_EQ(s.enhancedEnable, 1);
    EXPECT_EQ(s.trackerVolume0, 200);
    EXPECT_EQ(s.trackerVolume1, 65535);
    EXPECT_EQ(s.trackerMuted0, 1);
    EXPECT_EQ(s.trackerMuted1, 1);
    EXPECT_EQ(s.language, 2057);
    EXPECT_EQ(ZVGetDefaultLandscapeOrientation(), 2);
  });
}

TEST_F(SettingsTest, UserPrefsAreRewrittenFromScratch) {
  startAndStop();
  startAndStop([] {
    // The section handles are locals of the lambda, so they are released, child first, before
    // startAndStop goes on to write and close the file.
    auto root = ZVOpenRootSection(ZVGetSettingsFile());
    auto ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
    auto user = ZVOpenSaveSection(ctl.get(), "zvUPrefs", kZVSectionOpen);
    // The same ZVSerialize calls read or store depending on the section's mode. Without this line
    // the key would not be put into the section.
    user->setWriting(true);
    uint8_t extra = 1;
    ZVSerializeU8(user.get(), "byHand", &extra, 0, 0);
  });
  startAndStop([] {
    auto root = ZVOpenRootSection(ZVGetSettingsFile());
    auto ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
    auto user = ZVOpenSaveSection(ctl.get(), "zvUPrefs", kZVSectionOpen);
    // The key was added after the second run's read, so it is gone by now only if the section was
    // emptied on the way, not merely updated key by key.
    EXPECT_FALSE(user->element()->FirstChildElement("byHand"));
  });
}

TEST_F(SettingsTest, WithoutAFileEverySectionCallIsHarmless) {
  ScratchHome::setIdentity(u"", ScratchHome::kKeyPath);  // no usable name
  EXPECT_EQ(ZVOpenSettingsFile(), -1);
  EXPECT_EQ(ZVGetSettingsFile(), nullptr);
  // Plants a value that is not the default, so the -1 expected below can only have been set by the
  // read.
  ZVGetUPrefs().timerTimeout = 99;
  EXPECT_EQ(ZVReadCTLPrefs(), 0);
  EXPECT_EQ(ZVGetUPrefs().timerTimeout, -1);  // the defaults stand
  EXPECT_EQ(ZVWriteCTLPrefs(), 0);
  EXPECT_EQ(ZVCloseSettingsFile(), 0);
  // The identity is static and would carry over into later tests. The checks above are EXPECTs,
  // which do not return, so this line is reached even when one of them fails.
  ScratchHome::setIdentity(u"Quillmoth", ScratchHome::kKeyPath);
}

using FakeStore = qmtest::FakeLegacyStore;

TEST_F(SettingsTest, TheLegacyStoreIsReadAndDeletedOnlyAfterAWrite) {
  std::map<uint32_t, std::vector<uint8_t>> records;
  std::vector<uint8_t> record = {0, 0, 0, 0, 0x00, 0x05, 0x01};
  // The first four bytes are still zero here, which is harmless because the checksum skips them.
  // It covers only 00 05 01.
  const uint32_t sum = ZVComputePrefsChecksum(record.data(), record.size());
  for (int i = 0; i < 4; ++i) record[i] = static_cast<uint8_t>(sum >> (8 * i));  // little-endian
  records[0x70725341] = record;          // saved record 0x7072
  // Read as little-endian, the first four bytes claim the checksum 0x04030201, which does not
  // match the single data byte 5.
  records[0x7072554E] = {1, 2, 3, 4, 5};  // unsaved record 0x7072, a wrong checksum
  bool deleted = false;
  std::u16string openedName;
  // The opener and the fake store work on locals of this test, and TearDown runs after those are
  // gone. The test therefore has to close the file itself before it returns.
  ZVSetLegacyPrefsOpenerForTest([&](const std::u16string& name) -> std::unique_ptr<ZVLegacyPrefsStore> {
    openedName = name;
    return std::make_unique<FakeStore>(&records, &deleted);
  });
  // The record number fills the high half of the type, and the low half tells saved (0x5341) from
  // unsaved (0x554E), so one number can name two records.
  EXPECT_EQ(ZVLegacyPrefsType(0x7072, true), 0x70725341u);
  EXPECT_EQ(ZVLegacyPrefsType(0x7072, false), 0x7072554Eu);

  ASSERT_EQ(ZVOpenSettingsFile(), 0);
  EXPECT_EQ(openedName, u"Quillmoth-Settings");
  // The size includes the checksum: 4 + 3 = 7 bytes. A size of 0 stands for a record that does not
  // exist.
  EXPECT_EQ(ZVGetLegacyPrefsSize(0x7072, true), 7u);
  EXPECT_EQ(ZVGetLegacyPrefsSize(0x1234, true), 0u);
  std::vector<uint8_t> buffer(7);
  EXPECT_EQ(ZVGetLegacyPrefs(0x7072, true, buffer.data(), 7), 0);
  EXPECT_EQ(buffer, record);
  EXPECT_EQ(ZVGetLegacyPrefs(0x7072, true, buffer.data(), 6), -1);  // other size
  EXPECT_EQ(ZVGetLegacyPrefsChecked(0x7072, true, buffer.data(), 7, true), 0);
  std::vector<uint8_t> bad(5);
  // The last argument decides whether the checksum is compared: the same bad record is delivered
  // without the comparison and refused with it.
  EXPECT_EQ(ZVGetLegacyPrefsChecked(0x7072, false, bad.data(), 5, false), 0);
  EXPECT_EQ(ZVGetLegacyPrefsChecked(0x7072, false, bad.data(), 5, true), -1);

  // A failed write keeps the store: its records are still the only copy.
  compat::injectWriteFault(3);
  // No ZVWriteCTLPrefs is needed for this: the close itself writes the file, and its result
  // decides whether the store may be deleted.
  EXPECT_EQ(ZVCloseSettingsFile(), -1);
  compat::injectWriteFault(-1);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(ZVGetLegacyPrefsSize(0x7072, true), 0u);  // closed: no store

  ASSERT_EQ(ZVOpenSettingsFile(), 0);
  EXPECT_EQ(ZVCloseSettingsFile(), 0);
  EXPECT_TRUE(deleted);
}

TEST_F(SettingsTest, TheLegacyStoreIsAPalmDatabase) {
  // A saved record 0x7072 with its checksum, little-endian, in front.
  std::vector<uint8_t> record = {0, 0, 0, 0, 0x00, 0x05, 0x01};
  const uint32_t sum = ZVComputePrefsChecksum(record.data(), record.size());
  for (int i = 0; i < 4; ++i) record[i] = static_cast<uint8_t>(sum >> (8 * i));
  // No opener is set in this test, so the platform's own one has to find the database by the
  // settings name in the data folder.
  const std::string path = home_.data() + "/Quillmoth-Settings.pdb";
  PalmDatabaseWriter writer(PalmDatabaseWriter::Form::kResource, "Quillmoth-Settings",
                            zv::fourCC("PREF"), ZVGetCreatorCode());
  writer.addResource(0x70725341, 0, record);
  ASSERT_TRUE(writer.writeTo(path));
  // Kept for a byte by byte comparison after the failed shutdown.
  const std::vector<uint8_t> original = writer.bytes();

  ASSERT_EQ(ZVOpenSettingsFile(), 0);
  EXPECT_EQ(ZVGetLegacyPrefsSize(0x7072, true), 7u);
  // Only the saved form was added, so the unsaved form of the same number must not be answered
  // with it.
  EXPECT_EQ(ZVGetLegacyPrefsSize(0x7072, false), 0u);
  std::vector<uint8_t> buffer(7);
  EXPECT_EQ(ZVGetLegacyPrefsChecked(0x7072, true, buffer.data(), 7, true), 0);
  EXPECT_EQ(buffer, record);
  // A failed write leaves the store exactly as it was.
  compat::injectWriteFault(3);
  EXPECT_EQ(ZVCloseSettingsFile(), -1);
  compat::injectWriteFault(-1);
  std::vector<uint8_t> after;
  ASSERT_EQ(compat::readWholeFile(path, &after), 0);
  EXPECT_EQ(after, original);
  // After the first good shutdown the store is gone.
  ASSERT_EQ(ZVOpenSettingsFile(), 0);
  EXPECT_EQ(ZVGetLegacyPrefsSize(0x7072, true), 7u);
  EXPECT_EQ(ZVCloseSettingsFile(), 0);
  EXPECT_FALSE(compat::fileInfo(path).exists);
  ASSERT_EQ(ZVOpenSettingsFile(), 0);
  EXPECT_EQ(ZVGetLegacyPrefsSize(0x7072, true), 0u);
}

TEST_F(SettingsTest, WithoutAStoreEveryQueryReportsAbsence) {
  ASSERT_EQ(ZVOpenSettingsFile(), 0);
  uint8_t buffer[8];
  EXPECT_EQ(ZVGetLegacyPrefsSize(0x7072, true), 0u);
  // Absence has two forms: the size query gives 0, while both reads give -1.
  EXPECT_EQ(ZVGetLegacyPrefs(0x7072, true, buffer, 8), -1);
  EXPECT_EQ(ZVGetLegacyPrefsChecked(0x7072, true, buffer, 8, true), -1);
}

TEST(PrefsChecksum, OverTheBytesAfterTheFirstFour) {
  const uint8_t abc[] = {0xDE, 0xAD, 0xBE, 0xEF, 'a', 'b', 'c'};
  const uint8_t abcOtherHead[] = {0, 0, 0, 0, 'a', 'b', 'c'};
  const uint8_t abd[] = {0, 0, 0, 0, 'a', 'b', 'd'};
  // The two heads differ but the sums agree, so a record's checksum can be stored in the bytes it
  // skips.
  EXPECT_EQ(ZVComputePrefsChecksum(abc, 7), 0x1A47E90Bu);  // FNV-1a of "abc"
  EXPECT_EQ(ZVComputePrefsChecksum(abcOtherHead, 7), 0x1A47E90Bu);
  EXPECT_NE(ZVComputePrefsChecksum(abd, 7), 0x1A47E90Bu);
  // Four bytes leave nothing after the head, so the result is the FNV-1a starting value. Shorter
  // input and a null pointer give the same value, even with a length of 9.
  EXPECT_EQ(ZVComputePrefsChecksum(abc, 4), 0x811C9DC5u);  // an empty range
  EXPECT_EQ(ZVComputePrefsChecksum(abc, 0), 0x811C9DC5u);
  EXPECT_EQ(ZVComputePrefsChecksum(nullptr, 9), 0x811C9DC5u);
}

}  // namespace
