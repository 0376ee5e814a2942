// Palm::PDB, an implementation of the database format that shares no code
// with ours, reads every content database the build wrote: each is a KRES
// database of creator ZvQm whose header name is its file name, and together
// they hold what the game's start-up asks for in every screen mode. The
// samples they hold are then played through the game's own sample code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/tz_sample.h"
#include "compat/file_system.h"
#include "platform/zv_resource.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/palm_pdb_referee.h"

namespace {

const uint16_t kModes[] = {67, 68, 69, 70, 74, 75, 90, 91, 92, 93};
const uint16_t kWidths[] = {240, 240, 320, 320, 480, 640, 480, 800, 240, 400};
const uint16_t kHeights[] = {240, 320, 240, 320, 640, 480, 800, 480, 400, 240};

std::vector<uint8_t> fromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}
uint16_t be16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1)); }
uint32_t be32(const std::vector<uint8_t>& b, size_t at) { return uint32_t{be16(b, at)} << 16 | be16(b, at + 2); }

// A database as the referee reads it.
struct Database {
  std::string name;
  uint32_t type = 0, creator = 0;
  std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>> resources;
  const std::vector<uint8_t>* find(const char* type, uint16_t id) const {
    auto it = resources.find({fourCharCode(type), id});
    return it == resources.end() ? nullptr : &it->second;
  }
};

Database readWithReferee(const std::string& file) {
  PalmPdbReferee referee(std::string(QM_SOURCE_DIR) + "/tests/perl/palm_pdb_referee.pl");
  // The referee writes its listing beside the file it reads: a copy per test
  // keeps parallel tests apart.
  const std::string dir = std::string(QM_TEST_SCRATCH) + "/content-databases/" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
  compat::makeFolders(dir);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(compat::readWholeFile(std::string(QM_BINARY_DIR) + "/" + file, &bytes), 0) << file;
  EXPECT_EQ(compat::writeFileAtomic(dir + "/" + file, bytes.data(), bytes.size()), 0);
  std::istringstream text(referee.dump(dir + "/" + file));
  Database db;
  std::string line;
  while (std::getline(text, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "name") {
      std::string hex;
      words >> hex;
      for (uint8_t c : fromHex(hex)) db.name += static_cast<char>(c);
    } else if (key == "type" || key == "creator") {
      std::string hex;
      words >> hex;
      (key == "type" ? db.type : db.creator) = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    } else if (key == "resource") {
      std::string type, hex;
      unsigned id = 0;
      words >> type >> id >> hex;
      db.resources[{static_cast<uint32_t>(std::stoul(type, nullptr, 16)), static_cast<uint16_t>(id)}] = fromHex(hex);
    }
  }
  return db;
}

// The blob ids of a kBST, read from its descriptors.
std::set<uint16_t> blobIds(const std::vector<uint8_t>& bst) {
  std::set<uint16_t> ids;
  const uint16_t paletteOffset = be16(bst, 0);
  const uint16_t count = be16(bst, 10);
  const int palette = bst.at(14) == 0 && bst.at(13) != 8 ? 256 : bst.at(14);
  const size_t descriptors = paletteOffset + 2u * palette;
  for (uint16_t i = 0; i < count; ++i) ids.insert(be16(bst, descriptors + 12u * i));
  return ids;
}

class ContentDatabases : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PalmPdbReferee::available()) GTEST_SKIP() << "perl Palm::PDB is not installed";
  }
};

TEST_F(ContentDatabases, EveryModeHasItsStartUpArt) {
  // What the start-up and the load screen ask for, by blob set.
  const std::map<uint16_t, std::vector<std::pair<uint16_t, uint16_t>>> wanted = {
      {0, {{0, 76}}},                                      // font 0
      {18, {{154, 230}}},                                  // font 154
      {1, {{77, 102}, {148, 148}}},                        // tile letters and the small u
      {2, {{372, 373}, {400, 407}}},                       // close button, panel
      {3, {{667, 667}}},                                   // the text icon
      {4, {{470, 472}}},                                   // title and mascot
      {5, {{480, 483}}},                                   // corners and progress bar
  };
  for (size_t row = 0; row < std::size(kModes); ++row) {
    const uint16_t mode = kModes[row];
    const std::string file = "QuillmothArt" + std::to_string(mode) + ".pdb";
    SCOPED_TRACE(file);
    const Database db = readWithReferee(file);
    EXPECT_EQ(db.name + ".pdb", file);
    EXPECT_EQ(db.type, fourCharCode("KRES"));
    EXPECT_EQ(db.creator, fourCharCode("ZvQm"));
    const std::vector<uint8_t>* modes = db.find("kGML", 0);
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->size(), 10u);
    EXPECT_EQ(be16(*modes, 0), mode);

    // The remapping list: (mode, type, id) -> the stored id, in this mode only.
    const std::vector<uint8_t>* remap = db.find("kRIL", 1);
    ASSERT_NE(remap, nullptr);
    const int count = static_cast<int16_t>(be16(*remap, 2));
    const uint16_t step = be16(*remap, 4);
    ASSERT_GE(step, 12);
    std::map<std::pair<uint32_t, uint16_t>, uint16_t> stored;
    for (int i = 0; i < count; ++i) {
      const size_t e = 6 + static_cast<size_t>(i) * step;
      EXPECT_EQ(be16(*remap, e), mode);
      EXPECT_EQ(be16(*remap, e + 6), 0) << "entries are for every language";
      stored[{be32(*remap, e + 2), be16(*remap, e + 8)}] = be16(*remap, e + 10);
    }
    auto storedId = [&](const char* type, uint16_t id) -> const std::vector<uint8_t>* {
      auto it = stored.find({fourCharCode(type), id});
      return it == stored.end() ? nullptr : db.find(type, it->second);
    };
    const std::vector<uint8_t>* plane = storedId("kPLN", 0);
    ASSERT_NE(plane, nullptr) << "plane 0";
    std::ostringstream listing;
    // The PLN header: 10 u16 width, 12 u16 height.
    EXPECT_EQ(be16(*plane, 10), kWidths[row]);
    EXPECT_EQ(be16(*plane, 12), kHeights[row]);
    listing << "mode " << mode << ": kPLN 0 (" << be16(*plane, 10) << " x " << be16(*plane, 12) << ")";
    for (const auto& [set, ranges] : wanted) {
      const std::vector<uint8_t>* bst = storedId("kBST", set);
      ASSERT_NE(bst, nullptr) << "blob set " << set;
      const std::set<uint16_t> ids = blobIds(*bst);
      listing << ", kBST " << set << " (" << ids.size() << " blobs)";
      for (const auto& [first, last] : ranges) {
        for (unsigned id = first; id <= last; ++id) EXPECT_TRUE(ids.count(static_cast<uint16_t>(id))) << "blob " << id << " in set " << set;
      }
    }
    std::printf("%s\n", listing.str().c_str());
    // Stored ids differ between modes, so no database answers for another.
    for (const auto& [key, id] : stored) EXPECT_EQ(id / 1000, row + 1) << "stored id " << id;
  }
}

// The strings from the kSTH / kSTB tables as the resource set reads them.
std::map<uint16_t, std::string> englishStrings(const Database& db) {
  std::map<uint16_t, std::string> strings;
  const std::vector<uint8_t>* header = db.find("kSTH", 0);
  if (!header) return strings;
  const uint16_t buckets = be16(*header, 0);
  const uint16_t tables = be16(*header, 3);
  for (uint16_t t = 0; t < tables; ++t) {
    const size_t e = 5 + 5u * t;
    if (be16(*header, e) != 1033) continue;
    const uint16_t base = be16(*header, e + 3);
    for (uint16_t b = 0; b < buckets; ++b) {
      const std::vector<uint8_t>* block = db.find("kSTB", static_cast<uint16_t>(base + b));
      if (!block) continue;
      for (int k = 0; k < block->at(0); ++k) {
        const size_t at = 1 + 6u * k;
        const uint16_t id = be16(*block, at), offset = be16(*block, at + 2), length = be16(*block, at + 4);
        EXPECT_EQ(id % buckets, b) << "string " << id << " in the wrong block";
        strings[id] = std::string(block->begin() + offset, block->begin() + offset + length);
      }
    }
  }
  return strings;
}

TEST_F(ContentDatabases, SharedDatabaseHoldsStringsAndEverySampleKind) {
  const Database db = readWithReferee("QuillmothContent.pdb");
  EXPECT_EQ(db.name, "QuillmothContent");
  EXPECT_EQ(db.type, fourCharCode("KRES"));
  EXPECT_EQ(db.creator, fourCharCode("ZvQm"));
  EXPECT_EQ(db.find("kGML", 0), nullptr) << "the shared database offers no mode of its own";
  const std::map<uint16_t, std::string> strings = englishStrings(db);
  EXPECT_EQ(strings.at(7420), "Quillmoth");
  EXPECT_EQ(strings.at(7421), "Quillmoth");
  EXPECT_EQ(strings.at(7422), "Software\\Quillmoth\\Quillmoth");
  EXPECT_EQ(strings.at(51).rfind("ERROR|No usable graphics|", 0), 0u) << strings.at(51);

  std::map<std::string, int> kinds;
  std::ostringstream listing;
  listing << "QuillmothContent: kSTH 0, strings";
  for (const auto& [id, text] : strings) listing << " " << id;
  listing << "; samples";
  for (const auto& [key, bytes] : db.resources) {
    const std::string type = key.first == fourCharCode("WAVE")   ? "WAVE"
                             : key.first == fourCharCode("kPCM") ? "kPCM"
                             : key.first == fourCharCode("OGGV") ? "OGGV"
                                                                 : "";
    if (type.empty()) continue;
    SCOPED_TRACE(type + " " + std::to_string(key.second));
    EXPECT_GE(key.second, 4000);
    EXPECT_LE(key.second, 4063);
    ++kinds[type];
    listing << " " << key.second << " " << type;
    TzSample sample;
    const uint32_t sampleType = type == "WAVE" ? kTzSamplePcm : type == "kPCM" ? kTzSampleAdpcm : kTzSampleVorbis;
    ASSERT_EQ(sample.setData(bytes.data(), static_cast<uint32_t>(bytes.size()), sampleType), 0);
    if (type == "kPCM") {
      ASSERT_EQ(sample.convert(kTzSamplePcm), 0);
    }
    if (type != "OGGV") {
      EXPECT_GT(sample.playSize(), 100u);
      EXPECT_TRUE(sample.rate() == 8000 || sample.rate() == 11025 || sample.rate() == 22050) << sample.rate();
      // Not silent: the samples swing well away from the midpoint.
      int peak = 0;
      for (uint32_t i = 0; i < sample.playSize(); i += sample.bits() == 8 ? 1 : 2) {
        const int v = sample.bits() == 8 ? (sample.playData()[i] - 128) << 8
                                         : static_cast<int16_t>(sample.playData()[i] | sample.playData()[i + 1] << 8);
        peak = std::max(peak, std::abs(v));
      }
      EXPECT_GT(peak, 8000);
    }
  }
  std::printf("%s\n", listing.str().c_str());
  EXPECT_GT(kinds["WAVE"], 0);
  EXPECT_GT(kinds["kPCM"], 0);
  EXPECT_GT(kinds["OGGV"], 0);
}

// oggdec, Xiph's own decoder, reads every OGGV sample as one channel of the
// expected length.
TEST_F(ContentDatabases, VorbisSamplesDecodeWithOggdec) {
  if (std::system("command -v oggdec >/dev/null 2>&1") != 0) GTEST_SKIP() << "oggdec is not installed";
  const Database db = readWithReferee("QuillmothContent.pdb");
  const std::string dir = std::string(QM_TEST_SCRATCH) + "/content-vorbis";
  compat::makeFolders(dir);
  int checked = 0;
  for (const auto& [key, bytes] : db.resources) {
    if (key.first != fourCharCode("OGGV")) continue;
    const std::string ogg = dir + "/" + std::to_string(key.second) + ".ogg", raw = ogg + ".raw";
    ASSERT_EQ(compat::writeFileAtomic(ogg, bytes.data(), bytes.size()), 0);
    ASSERT_EQ(std::system(("oggdec -Q -R -o " + raw + " " + ogg).c_str()), 0) << key.second;
    std::vector<uint8_t> pcm;
    ASSERT_EQ(compat::readWholeFile(raw, &pcm), 0);
    EXPECT_GT(pcm.size(), 22050u / 10 * 2) << "sample " << key.second << " is shorter than 0.1 s";
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace

namespace {

// The program's own resource set over the built databases: strings come from
// the shared database's tables, and the same plane and blob-set ids give each
// mode its own art once the mode is set.
TEST(ContentResourceSet, ResolvesStringsAndEachModesArt) {
  char previous[4096] = {};
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(QM_BINARY_DIR), 0);  // the search reaches the build folder as "."
  ASSERT_EQ(ZVCreateResourceSet(), 0);
  CZVResourceManager* set = ZVGetResourceManager();
  EXPECT_EQ(set->addSourceDatabases(fourCharCode("ZvQm"), fourCharCode("KRES")), 0);
  for (uint16_t mode : kModes) EXPECT_EQ(set->hasMode(mode), 1) << mode;
  EXPECT_EQ(set->hasMode(65), 0);
  // Before a mode is chosen no art answers: no database shadows another.
  EXPECT_EQ(set->find(fourCharCode("kPLN"), 0), nullptr);

  for (size_t row = 0; row < std::size(kModes); ++row) {
    ASSERT_EQ(set->setModeAndLanguage(kModes[row], 1033), 0);
    std::unique_ptr<ZVResource> title = set->findString(7420);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::u16string(title->getText()), u"Quillmoth");
    title->release();
    std::unique_ptr<ZVResource> plane = set->find(fourCharCode("kPLN"), 0);
    ASSERT_NE(plane, nullptr) << kModes[row];
    const std::vector<uint8_t> header(plane->data, plane->data + 14);
    EXPECT_EQ(be16(header, 10), kWidths[row]);
    EXPECT_EQ(be16(header, 12), kHeights[row]);
    plane->release();
    for (uint16_t blobSet : {0, 18, 1, 2, 3, 4, 5}) {
      std::unique_ptr<ZVResource> bst = set->find(fourCharCode("kBST"), blobSet);
      EXPECT_NE(bst, nullptr) << "blob set " << blobSet << " in mode " << kModes[row];
      if (bst) bst->release();
    }
  }
  ZVDestroyResourceSet();
  ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
