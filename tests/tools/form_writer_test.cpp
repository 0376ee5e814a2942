// The byte layouts of the kFRM writer's frame record and gadget record header.
#include <gtest/gtest.h>

#include "tools/lib/form_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(FormWriter, FrameRecord) {
  qmtools::FrameRecordFields r;
  r.titleBarImage = 0x0102;
  r.titleBarAlpha = 0x80;
  r.backgroundImage = 0xFFFF;
  r.buttonA = {1, 0x1001, 0x0384, 100, 0xC0, {10, 11, 12}, {13, 14, 15}};
  r.buttonB = {0, 0x1002, 0xFFFF, 101, 0xFF, {20, 21, 22}, {0xFFFF, 0xFFFF, 0xFFFF}};
  const Bytes expected = {
      0x01, 0x02, 0x80, 0xFF, 0xFF,  // title-bar image and alpha, background image
      1, 0x10, 0x01, 0x03, 0x84,     // A: enabled, command, label string
      0, 100, 0xC0,                  // A: font, alpha
      0, 10, 0, 11, 0, 12,           // A: images
      0, 13, 0, 14, 0, 15,           // A: pressed images
      0, 0x10, 0x02, 0xFF, 0xFF,     // B: disabled, command, no label
      0, 101, 0xFF,                  // B: font, alpha
      0, 20, 0, 21, 0, 22,           // B: images
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // B: no pressed images
  };
  EXPECT_EQ(qmtools::writeFrameRecord(r), expected);
  EXPECT_EQ(expected.size(), 45u);
}

TEST(FormWriter, GadgetRecordHeader) {
  qmtools::GadgetRecordFields g;
  g.id = 0x0201;
  g.type = 1;
  g.horizontalFlags = 0x81;
  g.horizontalAnchor = 0x0300;
  g.x = 12;
  g.verticalFlags = 0x04;
  g.verticalAnchor = 0xFFFF;
  g.y = 0xFFF4;
  g.alignment = 2;
  g.neighbours = {1, 2, 3, 4};
  g.body = {0xAB};
  const Bytes expected = {
      0x02, 0x01, 1,           // id, type
      0x81, 0x03, 0x00, 0, 12,  // horizontal: anchored centre on gadget 0x300, offset index 12
      0x04, 0xFF, 0xFF, 0xFF, 0xF4,  // vertical: bottom code
      2,                        // alignment
      0, 1, 0, 2, 0, 3, 0, 4,   // neighbours up, right, down, left
      0xAB,                     // the type's own fields
  };
  EXPECT_EQ(qmtools::writeGadgetRecord(g), expected);
}

}  // namespace
