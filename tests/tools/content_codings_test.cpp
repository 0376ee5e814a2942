// A plane coded "packed" (palette and packed-LZ indices, coding 2) and a
// blob set without zlib come out of build_content with at most 256 colours,
// and the platform's decoders read them back close to the zlib-coded art.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_plane.h"
#include "platform/zv_resource_database_win32.h"
#include "tests/platform/graphics_fixture.h"
#include "tools/lib/byte_writer.h"

namespace {

// A file that cannot be opened gives an empty string, which the caller notices when its search
// text is not found.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Copies one resource out of the named database in a folder. The database is opened by name from
// the current folder, so the process moves there and back again. An empty result means that the
// database or the resource was not found, and callers must check for it.
std::vector<uint8_t> resourceOf(const std::string& folder, const char16_t* name, const char* type, uint16_t id) {
  char previous[4096] = {};
  EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
  EXPECT_EQ(chdir(folder.c_str()), 0);
  CZVResourceDatabaseWin32 db;
  std::vector<uint8_t> bytes;
  if (db.open(name, fourCharCode("ZvQm"), fourCharCode("KRES"), true, false) == 0) {
    if (const uint8_t* data = db.getResource(fourCharCode(type), id)) {
      // The bytes belong to the open database, so they are copied before it is closed.
      bytes.assign(data, data + db.getResourceSize(fourCharCode(type), id));
    }
    db.close();
  }
  EXPECT_EQ(chdir(previous), 0);
  return bytes;
}

class ContentCodings : public qmtest::GraphicsTest {};

TEST_F(ContentCodings, PaletteCodedArtDecodesCloseToTheFullColourArt) {
  const std::string dir = std::string(QM_TEST_SCRATCH) + "/content-codings";
  // The edit below is made in a scratch copy of the content, which leaves the source tree as it
  // was.
  ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir + " && cp -r " + QM_SOURCE_DIR + "/content " + dir +
                         "/content").c_str()), 0);
  std::string art = readText(dir + "/content/art/start.json");
  // Each pair adds the packed setting to one entry, the background plane or blob set 4. The search
  // text must match start.json exactly, spaces included, so reformatting that file stops the test
  // at the ASSERT.
  for (auto [from, to] : {std::pair<std::string, std::string>{"\"landscape\": \"background_wide.svg\"}",
                                                              "\"landscape\": \"background_wide.svg\", \"coding\": \"packed\"}"},
                          {"{\"id\": 4, \"format\": 19,", "{\"id\": 4, \"format\": 19, \"compression\": \"packed\","}}) {
    const size_t at = art.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    art.replace(at, from.size(), to);
  }
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // tool reads it.
  std::ofstream(dir + "/content/art/start.json") << art;
  ASSERT_EQ(std::system((std::string("LSAN_OPTIONS=suppressions=") + QM_SOURCE_DIR +
                         "/tools/scripts/lsan.supp:print_suppressions=0 " + QM_BINARY_DIR + "/build_content --content " +
                         dir + "/content --fonts /usr/share/fonts/truetype/dejavu --target 67 --output " + dir +
                         "/QuillmothArt67.pdb >/dev/null").c_str()), 0);

  // Mode 67 is row 0: plane 0 and blob set 4 are stored as 1000 and 1004.
  const std::vector<uint8_t> packed = resourceOf(dir, u"QuillmothArt67", "kPLN", 1000);
  const std::vector<uint8_t> full = resourceOf(QM_BINARY_DIR, u"QuillmothArt67", "kPLN", 1000);
  ASSERT_FALSE(packed.empty());
  ASSERT_FALSE(full.empty());
  // Byte 14: the coding is its bits 1-3 (the value 2, 4 or 8).
  EXPECT_EQ(packed[14] & 0x0E, 2) << "coding 2";
  EXPECT_EQ(full[14] & 0x0E, 8) << "coding 8";
  // The two codings are stored under separate ids, so that both planes, 2000 and 2001, can be
  // loaded at once and compared.
  content.add(kResourcePln, 0, packed);
  content.add(kResourcePln, 1, full);
  ASSERT_EQ(ZVLoadPlane(2000), 0);
  ASSERT_EQ(ZVLoadPlane(2001), 0);
  const ZVPlane* a = ZVGetPlane(2000);
  const ZVPlane* b = ZVGetPlane(2001);
  ASSERT_EQ(a->width, 240);
  ASSERT_EQ(b->width, 240);
  double error = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 240; ++x) {
      // Pixels are 16-bit with 5 bits of red, 6 of green and 5 of blue, and the stride counts
      // pixels. The factors 8, 4 and 8 bring differences to a 0 to 255 scale: one step of red
      // counts 8, one of green 4. The limit of 6 is a mean over all three channels, so single
      // pixels may differ by more.
      const uint16_t p = a->imageBits[y * a->stride + x], q = b->imageBits[y * b->stride + x];
      error += std::abs((p >> 11) - (q >> 11)) * 8 + std::abs(((p >> 5) & 63) - ((q >> 5) & 63)) * 4 +
               std::abs((p & 31) - (q & 31)) * 8;
    }
  }
  EXPECT_LT(error / (240 * 240 * 3), 6.0) << "mean channel error of the 256-colour plane";

  // The blob set: palette-indexed, every image still there at its size.
  const std::vector<uint8_t> set = resourceOf(dir, u"QuillmothArt67", "kBST", 1004);
  ASSERT_FALSE(set.empty());
  EXPECT_EQ(set[13], 1) << "packed compression";
  content.add(kResourceBst, 4, set);
  // Loading runs the platform's own decoder over the packed set. The widths checked below show
  // that the images survived, not how close their colours are.
  ASSERT_EQ(ZVLoadBlobSet(4, 0, false), 0);
  for (uint16_t id : {470, 471, 472}) {
    const ZVBlob* blob = ZVGetBlob(id);
    ASSERT_NE(blob, nullptr) << id;
    EXPECT_GT(blob->width, 10);
  }
}

}  // namespace
