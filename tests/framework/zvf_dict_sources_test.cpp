// The dictionary's languages and sources: the language table, the fallback to
// English, each database opened once, kept sources, and the resource source.
#include <gtest/gtest.h>

#include <map>

#include "framework/zvf_dict.h"
#include "framework/zvf_dict_block.h"
#include "framework/zvf_dict_resource_handle.h"
#include "tests/framework/zvf_dict_test_support.h"

namespace {

using dict_test::Word;

// Puts one English and one German database in the program folder. The tests make their own
// dictionaries, because the number of sources depends on the languages each one has asked for.
class DictSources : public ::testing::Test {
 protected:
  DictSources() : folders_("dict-sources") {}
  void SetUp() override {
    dict_test::writeDictionary(folders_.program(), "English", "en", {{"CAT"}, {"DOG"}});
    dict_test::writeDictionary(folders_.program(), "German", "de", {{"HUND"}, {"KATZE"}});
  }

  ZVDatabaseTestFolders folders_;
};

TEST_F(DictSources, LanguagesPickTheirTagsAndFallBackToEnglish) {
  const struct {
    uint16_t language;
    uint16_t expectLanguage;
    uint32_t expectTag;
  } cases[] = {
      {1033, 1033, kZVFDictTagEnglish},
      {1031, 1031, ZVFDictTag('d', 'e')},
      {1036, 1033, kZVFDictTagEnglish},  // French: no source holds it
      {1029, 1033, kZVFDictTagEnglish},  // not in the table: tag 0, which no source holds
  };
  for (const auto& c : cases) {
    // A new dictionary for each case keeps the count at 1; a shared one would gather sources and
    // carry its tag over to the next case.
    CZVFDict dict(nullptr);
    EXPECT_EQ(dict.setLanguage(c.language), 0);
    // After a fallback the dictionary reports English, not the language asked for, while
    // setLanguage still returns 0. A caller learns of the fallback only by reading the language
    // back.
    EXPECT_EQ(dict.language(), c.expectLanguage) << c.language;
    EXPECT_EQ(dict.tag(), c.expectTag) << c.language;
    EXPECT_EQ(dict.sourceCount(), 1u) << c.language;
  }
}

TEST_F(DictSources, AnUnknownLanguageKeepsThePreviousTag) {
  CZVFDict dict(nullptr);
  dict.setLanguage(1031);
  // 1029 has no tag, so the German one stays. The open German source still matches it, which means
  // no fallback happens, and the language reads 1029 while the words are German.
  dict.setLanguage(1029);
  EXPECT_EQ(dict.language(), 1029);
  EXPECT_EQ(dict.tag(), ZVFDictTag('d', 'e'));
  EXPECT_TRUE(dict.isWord(u"HUND"));
}

TEST_F(DictSources, EachDatabaseIsOpenedOnce) {
  // The same database also lies in the current folder: the enumeration
  // names it twice.
  dict_test::writeDictionary(folders_.current(), "English", "en", {{"CAT"}, {"DOG"}});
  CZVFDict dict(nullptr);
  // Supplies the language that setLanguageFromPrefs picks up, so the next two calls ask for
  // English by different routes and must still end with one source.
  dict.setLanguageSetting([] { return uint16_t{1033}; });
  dict.setLanguageFromPrefs(0, false);
  dict.setLanguage(1033);
  EXPECT_EQ(dict.sourceCount(), 1u);
  dict.setLanguage(1031);
  // Changing to German adds its source and keeps the English one open, ready for the way back.
  EXPECT_EQ(dict.sourceCount(), 2u);
  for (int i = 0; i < 5; ++i) {
    dict.setLanguage(1033);
    dict.setLanguage(1031);
    // French has no source, so this falls back to the English one already open and must not open
    // another.
    dict.setLanguage(1036);
  }
  EXPECT_EQ(dict.sourceCount(), 2u);
  // Every lookup uses the current tag.
  dict.setLanguage(1031);
  EXPECT_TRUE(dict.isWord(u"KATZE"));
  // Both sources are open here, so CAT is refused because of the tag, not because its database is
  // closed.
  EXPECT_FALSE(dict.isWord(u"CAT"));
  dict.setLanguage(1033);
  EXPECT_TRUE(dict.isWord(u"CAT"));
  EXPECT_FALSE(dict.isWord(u"KATZE"));
}

TEST_F(DictSources, KeptSourcesAreOnlyRetargeted) {
  CZVFDict dict(nullptr);
  dict.setLanguageSetting([] { return uint16_t{1031}; });
  dict.setLanguageFromPrefs(0, false);
  EXPECT_EQ(dict.language(), 1031);
  dict.setLanguage(1033);
  ASSERT_EQ(dict.sourceCount(), 2u);

  // The second argument turns keeping on. From here a language change only picks among the two
  // sources already open; the setting still says German, so the tag moves back from English.
  dict.setLanguageFromPrefs(0, true);
  EXPECT_TRUE(dict.keepSources());
  EXPECT_EQ(dict.tag(), ZVFDictTag('d', 'e'));
  EXPECT_TRUE(dict.isWord(u"HUND"));
  // The fallback works on kept sources as well: nothing holds French, and the English source is
  // found among those already there.
  dict.setLanguage(1036);
  EXPECT_EQ(dict.language(), 1033);
  EXPECT_EQ(dict.tag(), kZVFDictTagEnglish);
  EXPECT_EQ(dict.sourceCount(), 2u);
  EXPECT_TRUE(dict.isWord(u"DOG"));

  // A new dictionary that keeps its sources never makes any.
  CZVFDict kept(nullptr);
  // The databases are in the folder, yet keeping is on before any source was made, so none is
  // opened and no word is found.
  kept.setLanguageFromPrefs(0, true);
  EXPECT_EQ(kept.sourceCount(), 0u);
  EXPECT_FALSE(kept.isWord(u"CAT"));
}

TEST(DictWithoutSources, AnswersNoAndFails) {
  ZVDatabaseTestFolders folders("dict-none");
  CZVFDict dict(nullptr);
  dict.setLanguage(1031);
  // The fallback to English is final: language and tag become English even though no source holds
  // that either, and lookups then simply answer no.
  EXPECT_EQ(dict.language(), 1033);
  EXPECT_EQ(dict.tag(), kZVFDictTagEnglish);
  EXPECT_EQ(dict.sourceCount(), 0u);
  EXPECT_FALSE(dict.isWord(u"CAT"));
  EXPECT_EQ(dict.randomWord(3, 3, 0, 0, 0, 64), -1);
}

TEST(DictWithoutSources, ADatabaseWhoseHeaderNameDiffersIsSkipped) {
  ZVDatabaseTestFolders folders("dict-misnamed");
  dict_test::writeDictionary(folders.program(), "Words", "en", {{"CAT"}});
  // Renaming changes only the file name; the name in the database header is still Words, and the
  // mismatch makes the dictionary pass it over.
  std::filesystem::rename(folders.program() + "/Words.pdb", folders.program() + "/Other.pdb");
  CZVFDict dict(nullptr);
  dict.setLanguage(1033);
  EXPECT_EQ(dict.sourceCount(), 0u);
}

// The content resources, as the resource set would give them.
class FakeResources {
 public:
  // Keyed by resource type and id, where a block's id is its word length. Handles give out
  // pointers into these vectors, so entries must not change while one is open.
  std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>> resources;
  int opens = 0;
  int openNow = 0;  // resources open in handles right now
};

// Holds at most one resource at a time and keeps the set's counters in step. It only points to the
// set, which must outlive it; the tests declare the set before the dictionary for that reason.
class FakeHandle : public CZVFDictResourceHandle {
 public:
  explicit FakeHandle(FakeResources* set) : set_(set) {}
  ~FakeHandle() override { close(); }
  const uint8_t* open(uint32_t type, uint16_t id, uint32_t* outSize) override {
    close();
    // Counted before the lookup, so failed opens count too.
    ++set_->opens;
    auto it = set_->resources.find({type, id});
    if (it == set_->resources.end()) return nullptr;
    held_ = true;
    ++set_->openNow;
    *outSize = static_cast<uint32_t>(it->second.size());
    // An empty vector may return a null data pointer, which would look like a missing resource.
    // The probe is empty, so it needs a real address with size 0.
    static const uint8_t kNothing = 0;
    return it->second.empty() ? &kNothing : it->second.data();
  }
  void close() override {
    // The flag makes closing twice harmless: open and the destructor both call close, and openNow
    // must drop once for each resource held.
    if (held_) --set_->openNow;
    held_ = false;
  }

 private:
  FakeResources* set_;
  bool held_ = false;
};

TEST(DictResourceSource, ServesBlocksWhenNoDatabaseHoldsTheLanguage) {
  ZVDatabaseTestFolders folders("dict-resource");
  dict_test::writeDictionary(folders.program(), "German", "de", {{"HUND"}});
  FakeResources set;
  WordBlockWriter writer("en");
  writer.add("CAT", 63, 0);
  writer.add("COT", 40, 1);
  std::vector<WordBlockWriter::Block> blocks;
  std::string error;
  ASSERT_TRUE(writer.blocks(&blocks, &error));
  for (auto& b : blocks) set.resources[{b.type, b.id}] = b.data;
  // The probe's presence alone says that the resources hold English; it carries no bytes.
  set.resources[{writer.probeType(), 0}] = {};

  CZVFDict dict(nullptr);
  // The factory has to be set before the language, because that call is when the resource source
  // is tried.
  dict.setResourceHandleFactory([&set] { return std::make_unique<FakeHandle>(&set); });
  dict.setLanguage(1033);
  ASSERT_EQ(dict.sourceCount(), 1u);
  EXPECT_EQ(set.openNow, 1);  // the probe stays open until the next request
  EXPECT_TRUE(dict.isWord(u"CAT"));
  EXPECT_FALSE(dict.isWord(u"CAR"));
  // Opening the word block replaced the probe in the same handle, so the count is still one.
  EXPECT_EQ(set.openNow, 1);
  // Only class 1 is allowed and COT is the only such word, so the result is certain without fixing
  // the random numbers.
  EXPECT_EQ(dict.randomWord(3, 3, 1, 1, 0, 64), 0);
  dict.firstResult();
  EXPECT_EQ(dict.getResult()->text, u"COT");

  // German comes from the database; the resource source is made once.
  dict.setLanguage(1031);
  dict.setLanguage(1033);
  // One source is the German database and the other the resources; returning to English reuses the
  // latter.
  EXPECT_EQ(dict.sourceCount(), 2u);
  dict.unload();
  // Unloading must release the open block at once, not wait for the dictionary to be destroyed.
  EXPECT_EQ(set.openNow, 0);
  EXPECT_EQ(dict.sourceCount(), 0u);
}

TEST(DictResourceSource, IsNotAddedWithoutTheProbe) {
  ZVDatabaseTestFolders folders("dict-resource-none");
  FakeResources set;
  CZVFDict dict(nullptr);
  dict.setResourceHandleFactory([&set] { return std::make_unique<FakeHandle>(&set); });
  dict.setLanguage(1033);
  EXPECT_EQ(dict.sourceCount(), 0u);
  EXPECT_EQ(set.opens, 2);  // the probe, for the language and again for the fallback
  // Neither probe was found, so no handle may be left holding anything.
  EXPECT_EQ(set.openNow, 0);
}

}  // namespace
