// Shared set-up of the tests that draw with the built content databases: the
// graphics layer started over a test window of the mode's size, the content
// read from the build folder, bitmap-font text as the font manager lays it
// out, and the comparison of a drawn picture with its committed reference.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/zv_blob.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_pipe.h"
#include "platform/zv_plane.h"
#include "platform/zv_resource_graphics_content.h"
#include "platform/zv_resource_manager.h"
#include "platform/zv_resource_set.h"
#include "tests/platform/graphics_fixture.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/png_picture.h"

namespace qmtest {

inline int blobWidth(uint16_t id) {
  const ZVBlob* b = ZVGetBlob(id);
  return b ? b->width : 0;
}
inline int blobHeight(uint16_t id) {
  const ZVBlob* b = ZVGetBlob(id);
  return b ? b->height : 0;
}

// The glyph order of the bitmap fonts: glyph i of font F is blob F + i.
inline constexpr std::u16string_view kFontGlyphs =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!'\".,?:;-()&+/%abcdefghijklmnopqrstuvwxyz";

// The width of a bitmap-font text: glyphs side by side, characters without a
// glyph as half an 'n'.
inline int textWidth(uint16_t font, std::u16string_view text) {
  int w = 0;
  for (char16_t c : text) {
    const size_t i = kFontGlyphs.find(c);
    w += i == std::u16string_view::npos ? blobWidth(static_cast<uint16_t>(font + 51 + ('n' - 'a'))) / 2
                                        : blobWidth(static_cast<uint16_t>(font + i));
  }
  return w;
}
// Draws a bitmap-font text at (x, y); blend is the pipe's 0 to 256.
inline void drawText(ZVGraphicsPipe& pipe, uint16_t font, std::u16string_view text, int x, int y, int blend = 256) {
  for (char16_t c : text) {
    const size_t i = kFontGlyphs.find(c);
    if (i == std::u16string_view::npos) {
      x += blobWidth(static_cast<uint16_t>(font + 51 + ('n' - 'a'))) / 2;
      continue;
    }
    pipe.drawBlob(static_cast<uint16_t>(font + i), x, y, 0, blend);
    x += blobWidth(static_cast<uint16_t>(font + i));
  }
}

// Starts the graphics layer with the built content around each test. Param
// names the screen mode and carries its width and height.
template <class Param>
class BuiltContentTest : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    // The databases lie in the build folder, which the search reaches as ".".
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(QM_BINARY_DIR), 0);
    ASSERT_EQ(ZVCreateResourceSet(), 0);
    ZVGetResourceManager()->addSourceDatabases(fourCharCode("ZvQm"), fourCharCode("KRES"));
    ASSERT_EQ(TestWindow::startGraphics(this->GetParam().width, this->GetParam().height, &content_), 0);
  }
  void TearDown() override {
    ZVFreePlane(&target_);
    TestWindow::stopGraphics();
    ZVDestroyResourceSet();
    ASSERT_EQ(chdir(previous_), 0);
  }

  ZVResourceGraphicsContent content_;
  ZVPlane target_;
  char previous_[4096] = {};
};

// Leaves the picture in the test scratch folder as scratchName and compares
// it with the reference under the source tree; QM_UPDATE_REFERENCES=1 writes
// the reference instead and skips. what names the picture in the failure.
inline void expectMatchesReference(const qmtools::RgbPicture& picture, const std::string& scratchName,
                                   const std::string& referencePath, const std::string& what) {
  ASSERT_TRUE(qmtools::writePng(std::string(QM_TEST_SCRATCH) + "/" + scratchName, picture));
  const std::string reference = std::string(QM_SOURCE_DIR) + "/" + referencePath;
  if (const char* update = std::getenv("QM_UPDATE_REFERENCES"); update && *update == '1') {
    ASSERT_TRUE(qmtools::writePng(reference, picture));
    GTEST_SKIP() << "wrote " << reference;
  }
  qmtools::RgbPicture expected;
  ASSERT_TRUE(qmtools::readPng(reference, &expected)) << "no reference picture " << reference
                                                      << " (QM_UPDATE_REFERENCES=1 writes it)";
  // Small differences (a renderer's rounding) pass; a changed drawing does not.
  const qmtools::PictureDifference d = qmtools::comparePictures(picture, expected, 24);
  EXPECT_TRUE(d.sameSize);
  EXPECT_LT(d.differingShare, 0.002) << what << " differs from " << reference << " (largest channel difference "
                                     << d.maxChannelDelta << ")";
}

}  // namespace qmtest
