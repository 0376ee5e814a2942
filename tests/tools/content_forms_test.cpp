// A form authored as JSON in a copy of content/ comes out of build_content as
// a kFRM that the framework's form description and the gadget builders read
// back field for field; a menu as the kMNU record of its kind.
//
// The gadget header: 0 id, 2 type, 3 x flags, 4 x anchor, 6 x, 8 y flags,
// 9 y anchor, 11 y, 13 alignment, 14 the neighbours up, right, down, left.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "compat/file_system.h"
#include "framework/zvf_form_description.h"
#include "platform/zv_resource_database_win32.h"
#include "tools/lib/byte_writer.h"
#include "widgets/zvf_gadget_builders.h"

namespace {

const char* kForm = R"({
  "id": 1100,
  "header": {"title": 1101, "title_font": 154, "background": "#422010", "background_alpha": 200,
             "gadget_colour": "#f3e3c0", "width": 137, "height": 65535, "frame_images": [400, 401, 402, 403, 404, 405, 406, 407]},
  "layout_index": 12,
  "selected_gadget": 20,
  "gadgets": [
    {"id": 20, "type": "label", "x": {"code": 2}, "y": 88, "align": "centre", "text": 1102, "font": 154, "width": 137},
    {"id": 1, "type": "button", "x": {"anchor": 20, "mode": 3, "offset": 64}, "y": 103, "text": 1103, "font": 0,
     "normal": {"left": 400, "middle": 401, "right": 404}, "neighbours": {"up": 20}},
    {"id": 30, "type": "graphic", "x": 85, "y": 86, "blob": 472},
    {"id": 40, "type": "keyboard", "x": 3, "y": 4, "columns": 2, "rows": 1, "cell_width": 9, "cell_height": 10,
     "font": 154, "key_look": {"normal": 736, "pressed": 738},
     "keys": [{"column": 0, "row": 0, "character": "q", "shifted": "Q"}, {"column": 1, "row": 0, "character": 8, "pressed": 700}]}
  ]
})";

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

TEST(ContentForms, JsonFormAndMenuBecomeTheDescriptionsTheFrameworkReads) {
  const std::string dir = std::string(QM_TEST_SCRATCH) + "/content-forms";
  ASSERT_EQ(std::system(("rm -rf " + dir + " && mkdir -p " + dir + " && cp -r " + QM_SOURCE_DIR + "/content " + dir +
                         "/content && mkdir -p " + dir + "/content/forms").c_str()), 0);
  {
    std::ofstream(dir + "/content/forms/about.json") << kForm;
    std::string manifest = readText(dir + "/content/content.json");
    // The copy's own forms give way to the one form of this test.
    const size_t at = manifest.find("\"forms\": [");
    ASSERT_NE(at, std::string::npos);
    const size_t end = manifest.find(']', at);
    ASSERT_NE(end, std::string::npos);
    manifest.replace(at, end + 1 - at, "\"forms\": [\"forms/about.json\"]");
    // The test's menu joins the game's own.
    const std::string menus = "\"menus\": [";
    const size_t list = manifest.find(menus);
    ASSERT_NE(list, std::string::npos);
    const size_t after = list + menus.size();
    manifest.insert(after, manifest[after] == ']' ? "\"menus/test_quick.json\"" : "\"menus/test_quick.json\", ");
    ASSERT_EQ(std::system(("mkdir -p " + dir + "/content/menus").c_str()), 0);
    std::ofstream(dir + "/content/menus/test_quick.json")
        << R"({"id": 7800, "kind": "quick", "corner": 1, "font": 154, "buttons": [
              {"caption": 3001, "command": 1015, "image": 840, "alpha": 200, "pressed_image": 841, "pressed_alpha": 255},
              {"caption": 3002, "command": 12, "opens_menu": true, "image": 842}]})";
    std::ofstream(dir + "/content/content.json") << manifest;
  }
  const std::string command = std::string(QM_BINARY_DIR) + "/build_content --content " + dir +
                              "/content --fonts /usr/share/fonts/truetype/dejavu --target shared --output " + dir +
                              "/QuillmothContent.pdb >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

  // Read through the platform's own database code.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  CZVResourceDatabaseWin32 db;
  ASSERT_EQ(db.open(u"QuillmothContent", fourCharCode("ZvQm"), fourCharCode("KRES"), true, false), 0);
  const uint8_t* data = db.getResource(fourCharCode("kFRM"), 1100);
  ASSERT_NE(data, nullptr);
  const uint32_t size = db.getResourceSize(fourCharCode("kFRM"), 1100);
  ZVFFormDescription form;
  ASSERT_EQ(ZVFFormDescription::parse(data, size, &form), 0);
  EXPECT_EQ(form.titleString, 1101);
  EXPECT_EQ(form.titleFont, 154);
  EXPECT_EQ(form.backgroundAlpha, 200);
  EXPECT_EQ(form.background[0], 0x42);
  EXPECT_EQ(form.gadgetColour[2], 0xC0);
  EXPECT_EQ(form.widthIndex, 137);
  EXPECT_TRUE(form.fitsGadgets());
  EXPECT_EQ(form.frameImages[7], 407);
  EXPECT_FALSE(form.hasBlock());
  EXPECT_EQ(form.layoutIndex, 12);
  EXPECT_EQ(form.selectedGadget, 20);
  ASSERT_EQ(form.gadgetCount, 4);

  // Walk the records as the gadget handler does.
  const uint8_t* g = form.gadgets;
  size_t left = form.gadgetBytes;
  const struct {
    uint16_t id;
    uint8_t type;
  } expected[] = {{20, 3}, {1, 1}, {30, 7}, {40, 6}};
  for (const auto& e : expected) {
    const size_t length = ZVFGadgetRecordLength(g, left, 0);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(be16(g), e.id);
    EXPECT_EQ(g[2], e.type);
    if (e.type == 3) {  // label: centred, x code 2, y index 88, text 1102
      EXPECT_EQ(g[13], 1);  // alignment
      EXPECT_EQ(be16(g + 6), 0xFFF2);
      EXPECT_EQ(be16(g + 11), 88);
      EXPECT_EQ(be16(g + kZVFGadgetHeaderBytes), 1102);
    }
    if (e.type == 1) {  // button: x anchored to gadget 20, up neighbour 20
      EXPECT_EQ(g[3], 0x83);
      EXPECT_EQ(be16(g + 4), 20);
      EXPECT_EQ(be16(g + 6), 64);
      EXPECT_EQ(be16(g + 14), 20);
    }
    if (e.type == 7) {
      EXPECT_EQ(be16(g + kZVFGadgetHeaderBytes), 472);
    }
    if (e.type == 6) {  // keyboard: grid, cells, font, key count, then 13 bytes a key
      const uint8_t* k = g + kZVFGadgetHeaderBytes;
      EXPECT_EQ(k[0], 2);
      EXPECT_EQ(k[1], 1);
      EXPECT_EQ(be16(k + 2), 9);
      EXPECT_EQ(be16(k + 4), 10);
      EXPECT_EQ(be16(k + 6), 154);
      ASSERT_EQ(k[8], 2);
      // Column, row, character, shifted, then normal, highlighted and pressed
      // images each with its alpha: the look, and a key's own image over it.
      EXPECT_EQ(std::vector<uint8_t>(k + 9, k + 9 + 13),
                (std::vector<uint8_t>{0, 0, 'q', 'Q', 0x02, 0xE0, 255, 0xFF, 0xFF, 255, 0x02, 0xE2, 255}));
      EXPECT_EQ(std::vector<uint8_t>(k + 22, k + 22 + 13),
                (std::vector<uint8_t>{1, 0, 8, 8, 0x02, 0xE0, 255, 0xFF, 0xFF, 255, 0x02, 0xBC, 255}));
    }
    g += length;
    left -= length;
  }
  EXPECT_EQ(left, 0u);

  // The menu: the kind-0 record with both buttons, big-endian.
  const uint8_t* menu = db.getResource(fourCharCode("kMNU"), 7800);
  ASSERT_NE(menu, nullptr);
  const std::vector<uint8_t> menuBytes(menu, menu + db.getResourceSize(fourCharCode("kMNU"), 7800));
  EXPECT_EQ(menuBytes, (std::vector<uint8_t>{0, 1, 0x00, 0x9A,
                                             0x0B, 0xB9, 0x03, 0xF7, 0x00, 0x03, 0x49, 0xFF, 0x03, 0x48, 200,
                                             0x0B, 0xBA, 0x00, 0x0C, 0x02, 0xFF, 0xFF, 0xFF, 0x03, 0x4A, 0xFF}));
  db.close();
  ASSERT_EQ(chdir(QM_BINARY_DIR), 0);
}

}  // namespace
