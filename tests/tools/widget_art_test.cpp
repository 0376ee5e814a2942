// The widgets' art (blob set 19, blobs 700-749): every mode's database holds
// the whole set with parts that meet. The real gadgets draw it in the widget
// gallery (tests/widgets/widget_gallery_test.cpp), whose pictures are the
// art's references.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_graphics.h"
#include "platform/zv_plane.h"
#include "platform/zv_resource_graphics_content.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "tests/platform/graphics_fixture.h"
#include "tools/lib/byte_writer.h"

namespace {

struct Mode {
  uint16_t code;
  int width, height;
};
const Mode kModes[] = {{67, 240, 240}, {68, 240, 320}, {69, 320, 240}, {70, 320, 320}, {74, 480, 640},
                       {75, 640, 480}, {90, 480, 800}, {91, 800, 480}, {92, 240, 400}, {93, 400, 240}};
void PrintTo(const Mode& m, std::ostream* os) { *os << "mode " << m.code; }

int bw(uint16_t id) {
  const ZVBlob* b = ZVGetBlob(id);
  return b ? b->width : 0;
}
int bh(uint16_t id) {
  const ZVBlob* b = ZVGetBlob(id);
  return b ? b->height : 0;
}
class WidgetArtTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(QM_BINARY_DIR), 0);
    ASSERT_EQ(ZVCreateResourceSet(), 0);
    ZVGetResourceManager()->addSourceDatabases(fourCharCode("ZvQm"), fourCharCode("KRES"));
    qmtest::TestWindow::install(GetParam().width, GetParam().height);
    ZVSetGraphicsContent(&content_);
    ZVGraphicsConfig config;
    config.window = qmtest::TestWindow::handle();
    config.planeTableSize = 10;
    config.blobTableSize = 1000;
    config.blobSetTableSize = 20;
    ASSERT_EQ(ZVStartGraphics(config), 0);
    ASSERT_EQ(ZVGetResourceManager()->setModeAndLanguage(GetParam().code, 1033), 0);
    ASSERT_EQ(ZVLoadBlobSet(19, 0, false), 0) << "blob set 19";
  }
  void TearDown() override {
    ZVStopGraphics();
    ZVSetGraphicsContent(nullptr);
    qmtest::TestWindow::uninstall();
    ZVDestroyResourceSet();
    ASSERT_EQ(chdir(previous_), 0);
  }

  ZVResourceGraphicsContent content_;
  char previous_[4096] = {};
};

using WidgetArtEveryMode = WidgetArtTest;

// Every id is there, and the parts a widget draws side by side share its
// height (a seam or a step would show at once).
TEST_P(WidgetArtEveryMode, HoldsEveryPartAndThePartsMeet) {
  for (uint16_t id = 700; id <= 749; ++id) {
    EXPECT_GT(bw(id), 0) << "blob " << id;
    EXPECT_GT(bh(id), 0) << "blob " << id;
  }
  const struct {
    uint16_t first, last;
  } rows[] = {{700, 711}, {724, 732}, {739, 744}, {712, 723}, {736, 738}, {746, 749}};
  for (const auto& row : rows) {
    for (uint16_t id = row.first; id <= row.last; ++id) EXPECT_EQ(bh(id), bh(row.first)) << "blob " << id;
  }
  // The strip is wider than the frame, which shows a window of it (either
  // end of the strip with the knob); the thumb stands over its track.
  EXPECT_GT(bw(721), bw(720));
  EXPECT_EQ(bw(721), bw(723));
  EXPECT_EQ(bw(733), bw(734));
  EXPECT_GT(bh(735), bh(733));
  EXPECT_LT(bh(745), bh(739));  // the caret fits inside the field
}

INSTANTIATE_TEST_SUITE_P(Modes, WidgetArtEveryMode, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return "Mode" + std::to_string(info.param.code); });

}  // namespace
