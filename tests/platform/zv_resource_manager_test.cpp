/*
 * Builds sets of resource sources (executable tables, loose asset files and content databases) and
 * checks which source answers a request. A lookup first turns the id into its remapped id for the
 * current mode and language, asks every source for that, and only then tries the plain id. Sources
 * are asked from the newest to the oldest, while remapping entries rule from the oldest to the
 * newest. Tests write their databases first and add the sources afterwards, because the sources
 * are found by searching the folders. A change of mode or language rebuilds the remapping and
 * reloads cached data around the sample hooks.
 */
#include "platform/zv_resource_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "compat/module_resources.h"
#include "compat/string_table.h"
#include "platform/ctl_state.h"
#include "platform/zv_byte_order.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_set.h"
#include "platform/zv_resource_source_assets.h"
#include "platform/zv_resource_source_exe.h"
#include "platform/zv_resource_source_pdb.h"
#include "tests/platform/zv_database_test_folders.h"
#include "tools/lib/asset_index_writer.h"
#include "tools/lib/mode_list_writer.h"
#include "tools/lib/palm_database_writer.h"
#include "tools/lib/remap_list_writer.h"
#include "tools/lib/string_table_writer.h"
#include "tools/lib/text_resource_writer.h"

namespace {

using zv::fourCC;

constexpr uint32_t kCreator = fourCC("ZvQm");
constexpr uint32_t kKres = fourCC("KRES");
constexpr uint32_t kPln = fourCC("kPLN");

// No closing zero is added, so resource sizes equal the text length.
std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string dataText(const std::unique_ptr<ZVResource>& r) {
  if (!r || !r->getData()) return "<none>";
  return std::string(reinterpret_cast<const char*>(r->getData()), r->size);
}

// A content database with the given resources in a folder.
struct Content {
  std::string folder;
  std::string name;
  std::vector<std::tuple<uint32_t, uint16_t, std::vector<uint8_t>>> resources;

  // Type and creator are the ones addAllSources searches for, so every Content in a searched
  // folder becomes a source. An ASSERT here ends only write(), not the test that called it.
  void write() const {
    PalmDatabaseWriter w(PalmDatabaseWriter::Form::kResource, name, kKres, kCreator);
    for (const auto& [type, id, data] : resources) w.addResource(type, id, data);
    compat::makeFolders(folder);
    ASSERT_TRUE(w.writeTo(folder + "/" + name + ".pdb"));
  }
};

// Id 15 also exists in the string tables of the database and must lose to them; id 20 exists only
// here.
const compat::StringTableEntry kExeStrings[] = {
    {15, u"from the executable"},
    {20, u"executable only"},
};

class ResourceSetTest : public ::testing::Test {
 protected:
  // The module tables are global to the process. They are cleared before and after each test, so
  // that nothing registered elsewhere answers a lookup here.
  void SetUp() override {
    compat::clearModuleResources();
    compat::clearStringTables();
  }
  void TearDown() override {
    compat::clearModuleResources();
    compat::clearStringTables();
  }

  // The shell's start level 2 order: executable, assets, content databases.
  void addAllSources(CZVResourceManager* set) {
    // The order of these calls sets the priority: the source added last is asked first and stands
    // at the front of sources(), so databases come before assets and assets before the executable.
    set->addSource(std::make_unique<CZVResourceSourceEXE>());
    set->addSource(std::make_unique<CZVResourceSourceAssets>(false));
    set->addSourceDatabases(kCreator, kKres);
  }

  // A new fixture object is built for each test, so each one starts with its own folders.
  ZVDatabaseTestFolders folders_{"resource-set"};
};

const uint8_t kExe300[] = {'e', 'x', 'e', '3', '0', '0'};
const uint8_t kExeZero[] = {'z', 'e', 'r', 'o'};
// An integer resource name of 0 would be a null pointer on Windows, so the second entry carries
// the text name "0" instead.
const compat::ModuleResource kExeTable[] = {
    {"kPLN", 300, nullptr, kExe300, sizeof kExe300},
    {"kPLN", 0, "0", kExeZero, sizeof kExeZero},
};

// Traces 100 to 300 and 101 to 301. Remapping outweighs the order of the sources: the executable,
// last in line, wins with 300 although the database in front holds a plain 100.
TEST_F(ResourceSetTest, RemappedIdIsLookedForEverywhereFirst) {
  compat::registerModuleResources(kExeTable, 2);
  Content{folders_.program(), "Content",
          {{fourCC("kRIL"), 1, RemapListWriter().add(0, kPln, 0, 100, 300).add(0, kPln, 0, 101, 301).bytes()},
           {kPln, 100, bytesOf("db100")},
           {kPln, 101, bytesOf("db101")}}}
      .write();
  CZVResourceManager set;
  addAllSources(&set);
  ASSERT_EQ(set.sources().size(), 3u);
  EXPECT_EQ(dataText(set.find(kPln, 100)), "exe300");  // the executable's 300 before the database's 100
  EXPECT_EQ(dataText(set.find(kPln, 101)), "db101");   // no 301 anywhere: the plain id
  // The third argument turns off the second round with the plain id, so a remapped id that exists
  // nowhere gives null.
  EXPECT_EQ(set.find(kPln, 101, true), nullptr);       // ...unless fallback is refused
  EXPECT_EQ(set.find(kPln, 0xFFFF), nullptr);
  EXPECT_EQ(dataText(set.find(kPln, 0)), "zero");      // a resource numbered 0 is named "0"
}

// An entry applies when its mode is 0 or the current one, and likewise its language. The first
// entry that applies wins, so id 3 gives 13 for French in mode 67 and 23 otherwise.
TEST_F(ResourceSetTest, RemapEntriesFollowModeAndLanguage) {
  Content{folders_.program(), "Content",
          {{fourCC("kRIL"), 1,
            RemapListWriter(16)
                .add(68, kPln, 0, 1, 11)     // mode 68 only
                .add(0, kPln, 0, 2, 12)      // every mode
                .add(67, kPln, 1036, 3, 13)  // mode 67, French only
                .add(0, kPln, 0, 3, 23)      // a later entry for the same id
                .bytes()},
           {kPln, 1, bytesOf("1")}, {kPln, 2, bytesOf("2")}, {kPln, 3, bytesOf("3")},
           {kPln, 11, bytesOf("11")}, {kPln, 12, bytesOf("12")}, {kPln, 13, bytesOf("13")},
           {kPln, 23, bytesOf("23")}}}
      .write();
  CZVResourceManager set;
  addAllSources(&set);
  const struct {
    uint16_t mode;
    uint16_t language;
    const char* one;
    const char* two;
    const char* three;
  } cases[] = {
      {0, 0, "1", "12", "23"},
      {67, 1033, "1", "12", "23"},
      {68, 1033, "11", "12", "23"},
      {67, 1036, "1", "12", "13"},
  };
  // The same set goes through all cases, so every call must build the remapping anew. Going from
  // mode 68 back to 67, for example, must turn id 1 from "11" back to "1".
  for (const auto& c : cases) {
    set.setModeAndLanguage(c.mode, c.language);
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.language));
    EXPECT_EQ(dataText(set.find(kPln, 1)), c.one);
    EXPECT_EQ(dataText(set.find(kPln, 2)), c.two);
    EXPECT_EQ(dataText(set.find(kPln, 3)), c.three);
  }
}

// Two rules run in opposite directions when databases overlap: the newer source is asked first for
// data, but the older source's remapping entry is used first.
TEST_F(ResourceSetTest, LaterDatabaseWinsButOlderRemappingRules) {
  const std::string save = folders_.folder("save");
  folders_.setRegistryFolder(u"SaveDir", save);
  // Found first (folder 0): older.
  Content{save, "Older",
          {{kPln, 5, bytesOf("older5")},
           {fourCC("kRIL"), 1, RemapListWriter().add(0, kPln, 0, 7, 70).bytes()},
           {kPln, 70, bytesOf("older70")}}}
      .write();
  // Found later (the program folder): newer, asked first.
  Content{folders_.program(), "Newer",
          {{kPln, 5, bytesOf("newer5")},
           {fourCC("kRIL"), 1, RemapListWriter().add(0, kPln, 0, 7, 71).bytes()},
           {kPln, 70, bytesOf("newer70")},
           {kPln, 71, bytesOf("newer71")}}}
      .write();
  // The save folder is searched before the program folder, so "Older" is added first and "Newer"
  // ends up in front of it.
  CZVResourceManager set;
  addAllSources(&set);
  EXPECT_EQ(dataText(set.find(kPln, 5)), "newer5");
  // The older source's remapping (7 -> 70) comes first in the list; the newer
  // source is still asked first for 70.
  EXPECT_EQ(dataText(set.find(kPln, 7)), "newer70");
}

// Mode lists of all databases are merged in the order they were found, and a mode already present
// is skipped: 67 and 80 from the first, then only 93 from the second.
TEST_F(ResourceSetTest, ModeListKeepsEachModeOnce) {
  // 25 bytes: two whole entries and a partial one.
  Content{folders_.program(), "Modes", {{fourCC("kGML"), 0, ModeListWriter().add(67).add(80).addTrailing(5).bytes()}}}.write();
  Content{folders_.current(), "More", {{fourCC("kGML"), 0, ModeListWriter().add(80).add(93).bytes()}}}.write();
  CZVResourceManager set;
  addAllSources(&set);
  EXPECT_EQ(set.modes(), (std::vector<uint16_t>{67, 80, 93}));
  // hasMode gives 1 or 0 as a number, not a bool.
  EXPECT_EQ(set.hasMode(80), 1);
  EXPECT_EQ(set.hasMode(68), 0);
}

// Each id from 15 to 20 is present in chosen places only, so the text returned tells which step of
// the search found it. Table strings win over the executable, as id 15 shows.
TEST_F(ResourceSetTest, StringsComeFromTablesThenKstrThenTstr) {
  // The 7 spreads the strings of a table over blocks by id modulo 7. In the English table, which
  // starts at block 300, id 15 lies in block 301 and id 17 in block 303.
  StringTableWriter tables(7);
  tables.addTable(1036, 67, 200, {{15, u"quinze"}, {16, u"seize"}});
  tables.addTable(1033, 67, 300, {{15, u"fifteen"}, {17, u"seventeen"}});
  std::vector<std::tuple<uint32_t, uint16_t, std::vector<uint8_t>>> resources = {
      {fourCC("kSTH"), 0, tables.header()},
      {fourCC("kSTR"), 18, TextResourceWriter::narrow(u"caf\u00e9 \u20ac")},
      {fourCC("tSTR"), 19, TextResourceWriter::wide(u"wide \u0141")},
  };
  // The header resource only describes the tables; the strings are in separate block resources,
  // and both must be in the database for a lookup to work.
  for (auto& [block, bytes] : tables.blocks()) resources.emplace_back(fourCC("kSTB"), block, bytes);
  Content{folders_.program(), "Strings", resources}.write();
  compat::registerStringTable(kExeStrings, 2);

  CZVResourceManager set;
  addAllSources(&set);
  set.setModeAndLanguage(67, 1036);
  // Copies the text into a string before the resource is destroyed at the end of the lambda, since
  // getText points into it.
  auto text = [&](uint16_t id) -> std::u16string {
    std::unique_ptr<ZVResource> r = set.findString(id);
    return r && r->getText() ? std::u16string(r->getText()) : u"<none>";
  };
  EXPECT_EQ(text(15), u"quinze");  // block 200 + 15 mod 7 = 201
  EXPECT_EQ(text(16), u"seize");
  // A French table exists for the mode, so the English one is not consulted for single missing
  // strings, although it holds 17.
  EXPECT_EQ(text(17), u"<none>");  // not in the French table, nor anywhere else
  EXPECT_EQ(text(18), u"caf\u00e9 \u20ac");
  EXPECT_EQ(text(19), u"wide \u0141");
  EXPECT_EQ(text(20), u"executable only");
  // No German table exists, so the whole lookup moves to the US English table of mode 67. That now
  // also finds id 17.
  set.setModeAndLanguage(67, 1031);  // German: US English in the mode
  EXPECT_EQ(text(15), u"fifteen");
  EXPECT_EQ(text(17), u"seventeen");

  // A string taken out of a table is not a resource of any source. It gets its own data, a null
  // source and the type kSTR, and release() must cope without a source to hand it back to.
  std::unique_ptr<ZVResource> r = set.findString(17);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->source, nullptr);
  EXPECT_EQ(r->type, fourCC("kSTR"));
  EXPECT_EQ(r->id, 17);
  // The length counts characters without the closing zero: "seventeen" has 9.
  EXPECT_EQ(r->getTextLength(), 9);
  r->release();
  EXPECT_EQ(r->getData(), nullptr);
}

// When the exact language has no remapping entries, one with the same primary language, the low 10
// bits of the id, takes its place. The French entry counts although the set has not been put in
// mode 67 yet.
TEST_F(ResourceSetTest, ResolveLanguageFollowsTheRemapLanguages) {
  Content{folders_.program(), "Langs",
          {{fourCC("kRIL"), 1,
            RemapListWriter().add(0, kPln, 1033, 1, 2).add(67, kPln, 1036, 1, 3).bytes()}}}
      .write();
  CZVResourceManager set;
  addAllSources(&set);
  // 2057 is 0x0809 and 1033 is 0x0409, both primary 9; 3084 is 0x0C0C and 1036 is 0x040C, both
  // primary 12. 1031 has primary 7, finds no partner and stays as it is.
  const struct {
    uint16_t asked;
    uint16_t resolved;
  } cases[] = {{2057, 1033}, {1036, 1036}, {1031, 1031}, {1033, 1033}, {3084, 1036}};
  for (const auto& c : cases) EXPECT_EQ(set.resolveLanguage(c.asked), c.resolved) << c.asked;
  // The set stores the resolved language, not the one it was given.
  set.setModeAndLanguage(67, 2057);
  EXPECT_EQ(set.language(), 1033);
  EXPECT_EQ(set.graphicsMode(), 67);
}

// Hostile remapping lists, built byte by byte (the writer refuses them): the
// set reads only the entries that are there and whole, and none for a count
// that is not positive or an entry size below 12.
TEST_F(ResourceSetTest, HostileRemappingListsReadOnlyWholeEntries) {
  // Builds a 6-byte header with count and entry size in big-endian order, then the given number of
  // 12-byte entries. The count in the header and the entries really written are separate, so the
  // two can contradict each other.
  auto list = [](uint16_t count, uint16_t step, int entries) {
    std::vector<uint8_t> b = {0, 0, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count),
                              static_cast<uint8_t>(step >> 8), static_cast<uint8_t>(step)};
    for (int i = 0; i < entries; ++i) {
      // mode 0, type kPLN, language 0, id 1 + i, new id 100 + i
      const std::vector<uint8_t> e = {0, 0, 'k', 'P', 'L', 'N', 0, 0, 0, static_cast<uint8_t>(1 + i),
                                      0, static_cast<uint8_t>(100 + i)};
      b.insert(b.end(), e.begin(), e.end());
      // Padding is capped at 64 bytes, so with an entry size of 65535 the list is only 82 bytes
      // long. Its first 12 bytes of entry fit, but a second entry would start far past the end.
      if (step > 12) b.insert(b.end(), std::min<size_t>(step - 12, 64), 0);
    }
    return b;
  };
  // The counts follow from the bytes: the list cut by one byte has 29, and its second entry would
  // need bytes 18 to 29, so one entry remains.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t entries;
  } cases[] = {
      {"well formed", list(2, 12, 2), 2},
      {"a negative count (32768)", list(0x8000, 12, 2), 0},
      {"count -1", list(0xFFFF, 12, 2), 0},
      {"count 0", list(0, 12, 2), 0},
      {"entries of 11 bytes", list(2, 11, 2), 0},
      {"a count above the entries there are", list(40, 12, 3), 3},
      {"the last entry cut short", [&] {
         auto b = list(2, 12, 2);
         b.resize(b.size() - 1);
         return b;
       }(), 1},
      {"entries of 65535 bytes: the first fits, the second not", list(2, 0xFFFF, 1), 1},
      {"shorter than its header", std::vector<uint8_t>{0, 0, 0, 1, 0}, 0},
      {"empty", std::vector<uint8_t>{}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reuses the same file name, so the file of the case before is removed first.
    compat::removeFile(folders_.program() + "/Remap.pdb");
    Content{folders_.program(), "Remap", {{fourCC("kRIL"), 1, c.bytes}, {kPln, 100, bytesOf("hundred")}}}.write();
    CZVResourceManager set;
    addAllSources(&set);
    set.setModeAndLanguage(67, 1033);
    EXPECT_EQ(set.remapList().size(), c.entries);
    // Where an entry was read, its contents are checked too: id 1 must lead to resource 100.
    if (c.entries > 0) {
      EXPECT_EQ(dataText(set.find(kPln, 1)), "hundred");
    }
    set.destroy();
  }
}

// The hooks are plain function pointers and cannot capture anything, so they record the order of
// their calls in this global.
std::string g_order;
void freeSamples() { g_order += "free;"; }
int loadSamples() {
  g_order += "load;";
  return 0;
}

// A mode change must free the samples before cached resources are dropped and load them
// afterwards, once each. The word table and the sources have to work again after it.
TEST_F(ResourceSetTest, ModeChangeReloadsAroundTheSamples) {
  Content{folders_.program(), "Content",
          {{fourCC("kSCA"), 1, {0x01, 0x02, 0xFF, 0xFE, 0x07}}, {kPln, 1, bytesOf("one")}}}
      .write();
  CZVResourceManager set;
  addAllSources(&set);
  set.setSampleReloadHooks(&freeSamples, &loadSamples);
  const uint16_t* table = set.getWordTable();
  ASSERT_NE(table, nullptr);
  // Two big-endian words are made from five bytes: 01 02 gives 0x0102, FF FE gives 0xFFFE, and the
  // odd last byte is ignored.
  ASSERT_EQ(set.getWordTableSize(), 2u);
  EXPECT_EQ(table[0], 0x0102);
  EXPECT_EQ(table[1], 0xFFFE);
  EXPECT_EQ(set.getWordTable(), table);  // cached

  // A resource read before the change comes again from the file after it.
  EXPECT_EQ(dataText(set.find(kPln, 1)), "one");
  // Clears earlier records so that the check below sees the calls of the mode change alone.
  g_order.clear();
  EXPECT_EQ(set.setModeAndLanguage(67, 1033), 0);
  EXPECT_EQ(g_order, "free;load;");
  // The database was added last and is therefore in front. The cast gives null if that order ever
  // changes.
  auto* pdb = dynamic_cast<CZVResourceSourcePDB*>(set.sources().front().get());
  ASSERT_NE(pdb, nullptr);
  EXPECT_EQ(dataText(set.find(kPln, 1)), "one");
  // Fetched again instead of using the old pointer, because the mode change reloads the table.
  ASSERT_NE(set.getWordTable(), nullptr);

  EXPECT_EQ(set.removeSource(pdb), 0);
  // The set owned the source and has let it go, so the pointer no longer matches any source and
  // the second removal fails.
  EXPECT_EQ(set.removeSource(pdb), -1);
  EXPECT_EQ(set.find(kPln, 1), nullptr);
  set.destroy();
  EXPECT_TRUE(set.sources().empty());
  EXPECT_EQ(set.getWordTable(), nullptr);
}

// Samples hold resources of the sources; removing a source releases them
// before the source goes (ASan sees a release into a deleted source).
std::unique_ptr<ZVResource> g_heldBySample;
// Must also cope with nothing being held. The release comes first, while the resource's source is
// still alive; reset then destroys the object.
void releaseHeldSample() {
  if (g_heldBySample) g_heldBySample->release();
  g_heldBySample.reset();
}
// Reports success but takes no resource, so nothing refers to a source again after the reload.
int keepNothing() { return 0; }

// The held resource points straight at the source that is about to go, so removeSource has to call
// the free hook before it destroys the source. The emptied global proves that the hook ran.
TEST_F(ResourceSetTest, RemovingASourceReleasesTheSamplesFirst) {
  Content{folders_.program(), "Content", {{kPln, 1, bytesOf("one")}}}.write();
  CZVResourceManager set;
  addAllSources(&set);
  set.setSampleReloadHooks(&releaseHeldSample, &keepNothing);
  auto* pdb = dynamic_cast<CZVResourceSourcePDB*>(set.sources().front().get());
  ASSERT_NE(pdb, nullptr);
  g_heldBySample = set.find(kPln, 1);
  ASSERT_NE(g_heldBySample, nullptr);
  ASSERT_EQ(g_heldBySample->source, pdb);
  EXPECT_EQ(set.removeSource(pdb), 0);
  EXPECT_EQ(g_heldBySample, nullptr);
}

// Walks through the global start sequence: create the set, add its sources, use it, destroy it.
// Out of order, the accessor gives null and adding sources gives -50.
TEST_F(ResourceSetTest, StartLevelsBuildTheGlobalSet) {
  compat::registerModuleResources(kExeTable, 2);
  compat::makeFolders(folders_.program() + "/assets");
  AssetIndexWriter("\r\n").add("kPLN", 42, "title.pln").writeTo(folders_.program() + "/assets/index.csv");
  compat::writeFileAtomic(folders_.program() + "/assets/title.pln", "asset", 5);
  Content{folders_.current(), "Game", {{kPln, 7, bytesOf("db7")}, {kPln, 8, std::vector<uint8_t>(70000, 1)}}}.write();
  // Holds no resources, but type and creator match, so it still counts as a source in spite of its
  // name.
  Content{folders_.current(), "NotOurs", {}}.write();

  EXPECT_EQ(ZVGetResourceManager(), nullptr);
  // The four letters stand in reverse order, as a little-endian machine stores the 32-bit code of
  // "ZvQm". Only four bytes are copied, without a closing zero.
  std::memcpy(g_ctlConfig.creatorCode, "mQvZ", 4);  // stored as the game's hook stores it
  EXPECT_EQ(ZVAddResourceSources(), -50);
  ASSERT_EQ(ZVCreateResourceSet(), 0);
  ASSERT_EQ(ZVAddResourceSources(), 0);
  CZVResourceManager* set = ZVGetResourceManager();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->sources().size(), 4u);  // executable, assets, two databases
  // One lookup per kind of source: the executable's 300, the asset 42 from the index file and 7
  // from a database.
  EXPECT_EQ(dataText(set->find(kPln, 300)), "exe300");
  EXPECT_EQ(dataText(set->find(kPln, 42)), "asset");
  EXPECT_EQ(dataText(set->find(kPln, 7)), "db7");
  EXPECT_EQ(set->find(kPln, 8)->size, 70000u);  // past 64 KiB
  // After this call the pointer taken above must not be used any more; the accessor gives null
  // again.
  ZVDestroyResourceSet();
  EXPECT_EQ(ZVGetResourceManager(), nullptr);
}


}  // namespace
