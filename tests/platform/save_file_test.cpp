// Save files on disk: their paths, the backup rule across starts, writing
// that never loses the previous file, sealing and sections.
#include "platform/zv_save_file.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "compat/file_system.h"
#include "compat/registry.h"
#include "compat/user_folders.h"
#include "compat/wide_text.h"
#include "platform/zv_compr_container.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "scratch_home.h"

namespace {

std::string readText(const std::string& path) {
  std::vector<uint8_t> bytes;
  compat::readWholeFile(path, &bytes);
  return std::string(bytes.begin(), bytes.end());
}

// One run of a program that keeps a counter in its save file: open (or
// create), read, write the run's number, save.
uint32_t runSession(uint32_t session) {
  ZVSaveFile file;
  if (ZVOpenSaveFile(&file, u"Game", 1) != 0) {
    EXPECT_EQ(ZVCreateSaveFile(&file, u"Game", 1), 0);
  }
  auto root = ZVOpenRootSection(&file);
  auto section = ZVOpenSaveSection(root.get(), "run", kZVSectionOpen);
  uint32_t previous = 0;
  ZVSerializeU32(section.get(), "session", &previous, 0, 0);
  section->setWriting(true);
  ZVSerializeU32(section.get(), "session", &session, 0, 0);
  EXPECT_EQ(ZVWriteSaveFile(&file, 0), 0);
  return previous;
}

// The counter of a loaded file, 0 when its section or value is missing.
uint32_t sessionIn(ZVSaveFile* file) {
  auto root = ZVOpenRootSection(file);
  auto section = ZVOpenSaveSection(root.get(), "run", kZVSectionOpenExisting);
  uint32_t session = 0;
  ZVSerializeU32(section.get(), "session", &session, 0, 0);
  return session;
}

TEST(SaveFilePath, NamesFoldersAndRootTags) {
  ScratchHome home("save-path");
  ZVSaveFile file;
  ASSERT_EQ(ZVCreateSaveFile(&file, u"My Game!-Settings", 1), 0);
  EXPECT_EQ(file.path(), home.config() + "/My_Game!-Settings.save");
  EXPECT_EQ(file.rootTag(), "My_Game-Settings");
  EXPECT_EQ(file.name(), u"My_Game!-Settings");
  ASSERT_EQ(ZVCreateSaveFile(&file, u"x/../../escape", 1), 0);
  EXPECT_EQ(file.path(), home.config() + "/x_.._.._escape.save");  // stays in the folder
  EXPECT_EQ(ZVCreateSaveFile(&file, u"../escape", 1), -1);
  EXPECT_EQ(ZVCreateSaveFile(&file, u"", 1), -1);
  EXPECT_EQ(ZVCreateSaveFile(&file, u"9lives", 1), -1);  // no element name
  EXPECT_EQ(ZVCreateSaveFile(&file, u"a<b", 1), -1);
  EXPECT_EQ(file.path(), "");

  // The registry value SaveDir moves the file, creating the folder.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, ScratchHome::kKeyPath, 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::u16string folder = compat::utf8ToWide(home.folder() + "/saves/deep");
  RegSetValueExW(key, u"SaveDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>((folder.size() + 1) * 2));
  RegCloseKey(key);
  ASSERT_EQ(ZVCreateSaveFile(&file, u"Game", 0), 0);
  EXPECT_EQ(file.path(), home.folder() + "/saves/deep/Game.save");
  EXPECT_TRUE(compat::fileInfo(home.folder() + "/saves/deep").isFolder);
  EXPECT_EQ(ZVWriteSaveFile(&file, 0), 0);
  EXPECT_TRUE(compat::fileInfo(file.path()).exists);
}

// A deferred backup: opening writes nothing, the refresh writes exactly the
// loaded bytes, and a write before any refresh copies the loaded file first,
// so the backup never holds what replaced it.
TEST(SaveFileBackup, DeferredBackupIsWrittenLaterOrBeforeTheFileIsReplaced) {
  ScratchHome home("save-backup-deferred");
  const std::string live = home.config() + "/Game.save";
  const std::string backup = live + ".bak";
  EXPECT_EQ(runSession(1), 0u);
  std::vector<uint8_t> loaded;
  ASSERT_EQ(compat::readWholeFile(live, &loaded), 0);
  for (bool refreshFirst : {true, false}) {
    SCOPED_TRACE(refreshFirst ? "refreshed" : "written");
    compat::removeFile(backup);
    ASSERT_EQ(compat::readWholeFile(live, &loaded), 0);
    ZVSaveFile file;
    file.setBackupDeferred(true);
    ASSERT_EQ(ZVOpenSaveFile(&file, u"Game", 1), 0);
    EXPECT_TRUE(file.backupPending());
    EXPECT_FALSE(compat::fileInfo(backup).exists);
    if (refreshFirst) {
      EXPECT_EQ(file.refreshBackup(), 0);
      EXPECT_FALSE(file.backupPending());
    }
    auto root = ZVOpenRootSection(&file);
    auto section = ZVOpenSaveSection(root.get(), "run", kZVSectionOpen);
    section->setWriting(true);
    uint32_t session = 9;
    ZVSerializeU32(section.get(), "session", &session, 0, 0);
    EXPECT_EQ(ZVWriteSaveFile(&file, 0), 0);
    EXPECT_FALSE(file.backupPending());
    std::vector<uint8_t> copy;
    ASSERT_EQ(compat::readWholeFile(backup, &copy), 0);
    EXPECT_EQ(copy, loaded);
  }
}

TEST(SaveFileBackup, FourStartsWithADamagedFileOnTheFourth) {
  ScratchHome home("save-backup");
  const std::string live = home.config() + "/Game.save";
  const std::string backup = live + ".bak";
  // First start: nothing to load; the writing creates the file.
  EXPECT_EQ(runSession(1), 0u);
  EXPECT_TRUE(compat::fileInfo(live).exists);
  EXPECT_FALSE(compat::fileInfo(backup).exists);
  // Second and third starts load the live file and refresh the copy with it.
  EXPECT_EQ(runSession(2), 1u);
  EXPECT_EQ(runSession(3), 2u);
  {
    // The copy holds what the third start loaded: the second session.
    ZVSaveFile check;
    ASSERT_EQ(ZVCreateSaveFile(&check, u"Game", 1), 0);
    ASSERT_EQ(ZVLoadSaveFile(&check, backup), 0);
    EXPECT_EQ(sessionIn(&check), 2u);
  }
  // The fourth start finds its file damaged: the copy that the third start
  // loaded comes back (the second session's data, not the first's).
  std::vector<uint8_t> bytes;
  compat::readWholeFile(live, &bytes);
  bytes.resize(bytes.size() / 2);
  compat::writeFileAtomic(live, bytes.data(), bytes.size());
  EXPECT_EQ(runSession(4), 2u);
  // The damaged file was replaced by the fourth session's.
  EXPECT_EQ(runSession(5), 4u);
}

TEST(SaveFileBackup, WrongRootFallsBackAndTheFailedFileIsDeleted) {
  ScratchHome home("save-root");
  EXPECT_EQ(runSession(7), 0u);
  EXPECT_EQ(runSession(8), 7u);  // the copy now holds session 7
  const std::string live = home.config() + "/Game.save";
  const std::string other = "<?xml version=\"1.0\" ?><Other><run/></Other>";
  compat::writeFileAtomic(live, other.data(), other.size());
  ZVSaveFile file;
  EXPECT_EQ(ZVOpenSaveFile(&file, u"Game", 1), 0);
  EXPECT_FALSE(compat::fileInfo(live).exists);
  EXPECT_EQ(sessionIn(&file), 7u);
  // Neither loads: the name is forgotten and the caller starts anew.
  compat::writeFileAtomic(live + ".bak", other.data(), other.size());
  ZVSaveFile none;
  EXPECT_EQ(ZVOpenSaveFile(&none, u"Game", 1), -1);
  EXPECT_EQ(none.path(), "");
  EXPECT_FALSE(ZVOpenRootSection(&none));
  EXPECT_EQ(ZVWriteSaveFile(&none, 0), -1);
}

TEST(SaveFileWrite, AFailedWriteLeavesThePreviousFileWhole) {
  ScratchHome home("save-fault");
  EXPECT_EQ(runSession(1), 0u);
  const std::string live = home.config() + "/Game.save";
  const std::string before = readText(live);
  ZVSaveFile file;
  ASSERT_EQ(ZVOpenSaveFile(&file, u"Game", 1), 0);
  for (long long cut : {0LL, 5LL, 20LL}) {
    compat::injectWriteFault(cut);
    EXPECT_EQ(ZVWriteSaveFile(&file, 0), -1);
    EXPECT_EQ(ZVWriteSaveFile(&file, 1), -1);
    compat::injectWriteFault(-1);
    EXPECT_EQ(readText(live), before);
  }
  EXPECT_EQ(ZVWriteSaveFile(&file, 0), 0);
}

TEST(SaveFileWrite, PlainAndContainerForms) {
  ScratchHome home("save-forms");
  ZVSaveFile file;
  ASSERT_EQ(ZVCreateSaveFile(&file, u"Forms", 1), 0);
  auto root = ZVOpenRootSection(&file);
  auto section = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
  section->setWriting(true);
  uint16_t value = 4660;
  ZVSerializeU16(section.get(), "key", &value, 0, 0);
  ASSERT_EQ(ZVWriteSaveFile(&file, 1), 0);  // plain, indented
  EXPECT_EQ(readText(file.path()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
            "<Forms>\n    <CTL>\n        <key ver=\"0\" value=\"1234\" />\n    </CTL>\n</Forms>\n");
  ASSERT_EQ(ZVWriteSaveFile(&file, 0), 0);  // the container, compact
  const std::string packed = readText(file.path());
  std::string text;
  ASSERT_EQ(ZVComprDecode(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), &text), 0);
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"
            "<Forms><CTL><key ver=\"0\" value=\"1234\" /></CTL></Forms>");
}

TEST(SaveFileLoad, LowMemoryPathInflatesBesideItsInput) {
  ScratchHome home("save-lowmem");
  EXPECT_EQ(runSession(5), 0u);
  const std::string live = home.config() + "/Game.save";
  const std::string before = readText(live);
  ZVComprSetBufferLimitForTest(16);  // no buffer of the text's size is available
  ZVSaveFile file;
  ASSERT_EQ(ZVCreateSaveFile(&file, u"Game", 1), 0);
  EXPECT_EQ(ZVLoadSaveFile(&file, live), 0);
  EXPECT_EQ(sessionIn(&file), 5u);
  EXPECT_EQ(readText(live), before);  // its input is untouched
  EXPECT_FALSE(compat::fileInfo(live + ".inflated").exists);

  // A damaged stream fails the same way on this path.
  std::string damaged = before;
  damaged[damaged.size() - 3] ^= 0x55;
  compat::writeFileAtomic(live, damaged.data(), damaged.size());
  EXPECT_EQ(ZVLoadSaveFile(&file, live), -1);
  EXPECT_EQ(readText(live), damaged);
  EXPECT_FALSE(compat::fileInfo(live + ".inflated").exists);
  ZVComprSetBufferLimitForTest(0);
}

TEST(SaveSections, ModesAndMissingParents) {
  ScratchHome home("save-sections");
  ZVSaveFile file;
  ASSERT_EQ(ZVCreateSaveFile(&file, u"Sections", 1), 0);
  auto root = ZVOpenRootSection(&file);
  ASSERT_TRUE(root);
  EXPECT_FALSE(ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpenExisting));
  auto ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
  ASSERT_TRUE(ctl);
  EXPECT_FALSE(ctl->writing());
  ctl->setWriting(true);
  uint8_t value = 5;
  ZVSerializeU8(ctl.get(), "v", &value, 0, 0);
  ctl.reset();
  auto again = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpenExisting);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->element()->FirstChildElement("v"));
  again.reset();
  auto fresh = ZVOpenSaveSection(root.get(), "CTL", kZVSectionRecreate);
  EXPECT_FALSE(fresh->element()->FirstChildElement("v"));  // discarded
  EXPECT_FALSE(ZVOpenSaveSection(root.get(), "CTL", 3));
  EXPECT_FALSE(ZVOpenSaveSection(root.get(), "bad name", kZVSectionOpen));
  EXPECT_FALSE(ZVOpenSaveSection(root.get(), nullptr, kZVSectionOpen));
  // A missing root or parent is accepted all the way down.
  EXPECT_FALSE(ZVOpenRootSection(nullptr));
  auto none = ZVOpenSaveSection(nullptr, "CTL", kZVSectionOpen);
  EXPECT_FALSE(none);
  EXPECT_FALSE(ZVOpenSaveSection(none.get(), "child", kZVSectionRecreate));
  ZVSetSectionSealed(none.get(), true);
}

TEST(SaveSections, SealsAreFreshAndNoMarkIsLeft) {
  ScratchHome home("save-seal");
  {
    ZVSaveFile file;
    ASSERT_EQ(ZVCreateSaveFile(&file, u"Sealed", 0), 0);
    auto root = ZVOpenRootSection(&file);
    auto ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
    auto prefs = ZVOpenSaveSection(ctl.get(), "zvSPrefs", kZVSectionOpen);
    ZVSetSectionSealed(prefs.get(), true);
    prefs->setWriting(true);
    uint16_t language = 1033;
    ZVSerializeU16(prefs.get(), "language", &language, 0, 0);
    ASSERT_EQ(ZVWriteSaveFile(&file, 0), 0);
    const std::string text = readText(file.path());
    EXPECT_EQ(text.find("dty"), std::string::npos);
    EXPECT_NE(text.find("scval=\""), std::string::npos);
  }
  const std::string path = home.config() + "/Sealed.save";
  ZVSaveFile file;
  ASSERT_EQ(ZVOpenSaveFile(&file, u"Sealed", 0), 0);
  auto root = ZVOpenRootSection(&file);
  auto ctl = ZVOpenSaveSection(root.get(), "CTL", kZVSectionOpen);
  auto prefs = ZVOpenSaveSection(ctl.get(), "zvSPrefs", kZVSectionOpen);
  EXPECT_TRUE(prefs->sealIntact());
  const uint32_t seal = ZVComputeSeal(prefs->element());

  // Edited outside the program: the seal no longer matches.
  std::string text = readText(path);
  text.replace(text.find("value=\"0409\""), 12, "value=\"0407\"");
  compat::writeFileAtomic(path, text.data(), text.size());
  ZVSaveFile edited;
  ASSERT_EQ(ZVOpenSaveFile(&edited, u"Sealed", 0), 0);
  auto root2 = ZVOpenRootSection(&edited);
  auto ctl2 = ZVOpenSaveSection(root2.get(), "CTL", kZVSectionOpen);
  auto prefs2 = ZVOpenSaveSection(ctl2.get(), "zvSPrefs", kZVSectionOpen);
  EXPECT_FALSE(prefs2->sealIntact());
  EXPECT_NE(ZVComputeSeal(prefs2->element()), seal);
}

TEST(SaveSections, DecimalAttributes) {
  TiXmlElement e("k");
  uint32_t v = 99;
  EXPECT_FALSE(ZVReadDecimalAttribute(&e, "ver", &v));
  const char* cases[][2] = {{"12", "12"}, {"3abc", "3"}, {"abc", "0"}, {"", "0"},
                            {"99999999999", "4294967295"}, {"-1", "0"}};
  for (const auto& c : cases) {
    e.SetAttribute("ver", c[0]);
    ASSERT_TRUE(ZVReadDecimalAttribute(&e, "ver", &v));
    EXPECT_EQ(std::to_string(v), c[1]) << c[0];
  }
}

}  // namespace
