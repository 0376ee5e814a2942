// The kFRM form description: its byte layout, the block shared by the
// full-screen core and the form, and a table of malformed descriptions that
// must fail to load cleanly.
#include <gtest/gtest.h>

#include "framework/zvf_form_description.h"
#include "tests/framework/form_test_support.h"

namespace formtest {
namespace {

using Bytes = std::vector<uint8_t>;

// A standard form description, field by field.
const Bytes kDescription = {
    0, 200, 0, 201, 0, 202, 0, 203, 0, 204, 0, 205, 0, 206, 0, 207,  // frame images
    0xF0,                                                            // frame alpha
    0, 210, 0, 211, 0, 212,                                          // title-bar images
    0xE0,                                                            // title-bar alpha
    0, 100,                                                          // title font
    0xD0,                                                            // title alpha
    0x03, 0x84,                                                      // title string 900
    0xC0, 0xFF, 0x80, 0x00,                                          // background alpha, R G B
    0xB0, 0x00, 0x40, 0xFF,                                          // gadget alpha, R G B
    0, 100,                                                          // width index
    0xFF, 0xFF,                                                      // height: fit the gadgets
    0, 50,                                                           // menu id
    0, 1,                                                            // flags: a block follows
    0, 3, 'x', 'y', 'z',                                             // the block
    0, 4,                                                            // layout index
    0, 7,                                                            // selected gadget
    0, 1,                                                            // one gadget record
    0, 7, 3, 0, 0xFF, 0xFF, 0xFF, 0xF0, 0, 0xFF, 0xFF, 0xFF, 0xF0,   // its 22-byte header
    0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

// Checks the parser and the tools' writer against one hand-written byte array, so the two cannot
// drift apart together. Two-byte values stand high byte first: 0x03, 0x84 is 3 * 256 + 132 = 900,
// the title string.
TEST(FormDescription, Layout) {
  ZVFFormDescription d;
  ASSERT_EQ(ZVFFormDescription::parse(kDescription.data(), static_cast<uint32_t>(kDescription.size()), &d), 0);
  EXPECT_EQ(d.frameImages[0], 200);
  EXPECT_EQ(d.frameImages[7], 207);
  EXPECT_EQ(d.frameAlpha, 0xF0);
  EXPECT_EQ(d.titleBarImages[2], 212);
  EXPECT_EQ(d.titleBarAlpha, 0xE0);
  EXPECT_EQ(d.titleFont, 100);
  EXPECT_EQ(d.titleAlpha, 0xD0);
  EXPECT_EQ(d.titleString, 900);
  EXPECT_EQ(d.backgroundAlpha, 0xC0);
  EXPECT_EQ(d.background[0], 0xFF);
  EXPECT_EQ(d.background[1], 0x80);
  EXPECT_EQ(d.gadgetAlpha, 0xB0);
  EXPECT_EQ(d.gadgetColour[2], 0xFF);
  EXPECT_EQ(d.widthIndex, 100);
  // The height index 0xFFFF is a marker and no table index: it makes the height follow the
  // gadgets. The width has no such marker, and 0xFFFF there is refused by the table of malformed
  // descriptions below.
  EXPECT_TRUE(d.fitsGadgets());
  EXPECT_EQ(d.menuId, 50);
  EXPECT_TRUE(d.hasBlock());
  EXPECT_FALSE(d.fullScreen());
  // Asserted rather than expected, because the next line reads through the block pointer.
  ASSERT_EQ(d.blockLength, 3);
  EXPECT_EQ(d.block[0], 'x');
  EXPECT_EQ(d.layoutIndex, 4);
  EXPECT_EQ(d.selectedGadget, 7);
  EXPECT_EQ(d.gadgetCount, 1);
  // One record with an empty body is just its 22-byte header.
  EXPECT_EQ(d.gadgetBytes, 22u);
  // The writer of the tools makes the same bytes.
  qmtools::FormFields fields;
  // The block length and the gadget count are not set here; the writer derives them from the
  // vectors. Of the gadget only id and type are set, so the other bytes of its record in
  // kDescription must equal the defaults of GadgetRecordFields.
  fields.header.frameImages = {200, 201, 202, 203, 204, 205, 206, 207};
  fields.header.frameAlpha = 0xF0;
  fields.header.titleBarImages = {210, 211, 212};
  fields.header.titleBarAlpha = 0xE0;
  fields.header.titleFont = 100;
  fields.header.titleAlpha = 0xD0;
  fields.header.titleString = 900;
  fields.header.backgroundAlpha = 0xC0;
  fields.header.background = {0xFF, 0x80, 0x00};
  fields.header.gadgetAlpha = 0xB0;
  fields.header.gadgetColour = {0x00, 0x40, 0xFF};
  fields.header.widthIndex = 100;
  fields.header.heightIndex = 0xFFFF;
  fields.header.menuId = 50;
  fields.header.flags = 1;
  fields.block = {'x', 'y', 'z'};
  fields.layoutIndex = 4;
  fields.selectedGadget = 7;
  qmtools::GadgetRecordFields g;
  g.id = 7;
  g.type = 3;
  fields.gadgets.push_back(g);
  EXPECT_EQ(qmtools::writeForm(fields), kDescription);
}

class FormDescriptionTest : public FormTest {};

// Every case is tried twice, once on the parser alone and once through openForm, because a refused
// description must also leave no form, no event and exactly one error behind.
TEST_F(FormDescriptionTest, MalformedDescriptionsFailCleanly) {
  // The header is 45 bytes long. The cases patch it at fixed offsets: 37 is the width index, 39
  // the height index and 43 the flags, so a change of the layout has to move these numbers too.
  const Bytes header = qmtools::writeFormHeader(plainForm().header);
  // Overwrites bytes in a copy, so the shared header stays intact for the next case. It does not
  // grow the vector: at plus the number of bytes must stay within its size.
  auto with = [](Bytes b, size_t at, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  auto append = [](Bytes b, std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return b;
  };
  qmtools::FormFields full = fullScreenForm();
  // Frame record length 44: one byte short of the record.
  Bytes fullShort = append(qmtools::writeFormHeader(full.header), {0, 44});
  // The 44 bytes are all there and the layout index, selected gadget and gadget count follow them,
  // so only the length of the block, one less than the 45-byte frame record, can make this fail.
  fullShort.insert(fullShort.end(), 44, 0);
  fullShort = append(fullShort, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
  Bytes fullEmpty = append(qmtools::writeFormHeader(full.header), {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});

  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Where a case appends six bytes, they are the layout index, the selected gadget and the gadget
  // count. Three gadgets need at least 3 * 22 = 66 bytes and get 8; 65535 gadgets would need
  // 1,441,770 and get none. The block past the end claims 100 bytes where 10 follow.
  const Case cases[] = {
      {"empty", {}},
      {"a header one byte short", Bytes(header.begin(), header.end() - 1)},
      {"a header alone", header},
      {"the last fields cut", append(header, {0xFF, 0xFF, 0xFF, 0xFF, 0})},
      {"a block without its length", with(header, 43, {0, 1})},
      {"half a block length", append(with(header, 43, {0, 1}), {0})},
      {"a block past the end", append(with(header, 43, {0, 1}), {0, 100, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
      {"a full-screen block shorter than its frame record", fullShort},
      {"a full-screen block of length 0", fullEmpty},
      {"layout index 140", append(header, {0, 140, 0xFF, 0xFF, 0, 0})},
      {"layout index 0x8000", append(header, {0x80, 0, 0xFF, 0xFF, 0, 0})},
      {"width index 140", append(with(header, 37, {0, 140}), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
      {"width index 0xFFFF", append(with(header, 37, {0xFF, 0xFF}), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
      {"height index 200", append(with(header, 39, {0, 200}), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
      {"more gadgets than their bytes", append(header, {0xFF, 0xFF, 0xFF, 0xFF, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8})},
      {"a gadget count of 65535", append(header, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
  };
  uint16_t id = 100;
  for (const Case& c : cases) putRaw(id++, c.bytes);
  start();
  // Starts again at 100 so that the ids meet the cases in the order in which they were stored
  // above.
  id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZVFFormDescription d;
    EXPECT_EQ(ZVFFormDescription::parse(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &d), -1);
    trail().clear();
    app->errors.clear();
    // The test never deletes the form: openForm takes it over even when it fails, so f must not be
    // used after the call. X:gone as the only entry shows that it went without having received
    // event 0.
    auto* f = new RecordingForm("X");
    const int32_t status = handler().openForm(id++, f, 0);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(handler().formCount(), 0u);
    EXPECT_EQ(trail(), (std::vector<std::string>{"X:gone"}));
    ASSERT_EQ(app->errors.size(), 1u);
    EXPECT_EQ(app->errors[0], "zvf_form -1");
  }
}

// Four forms show who gets which bytes: a full-screen block is split between core and form, a
// standard block goes whole to the form, and gadget records go to the gadget host.
TEST_F(FormDescriptionTest, TheBlockIsSharedByTheCoreAndTheForm) {
  CZVFGadgetHost::setFactory(RecordingGadgets::make);
  qmtools::FormFields full = fullScreenForm();
  // The bytes 0xA0 to 0xAE follow the frame record that fullScreenForm already wrote. The size of
  // 60 asserted next proves that this record is 45 bytes, which is where the split must fall.
  for (int i = 0; i < 15; ++i) full.block.push_back(static_cast<uint8_t>(0xA0 + i));
  ASSERT_EQ(full.block.size(), 60u);
  putForm(1, full);
  qmtools::FormFields standard = plainForm();
  standard.header.flags = 1;
  standard.block = {1, 2, 3, 4, 5};
  putForm(2, standard);
  // Any width index goes with the full-screen core, which takes the screen.
  qmtools::FormFields wide = fullScreenForm();
  // An index of 500 is far beyond the 140 that already fails with the standard core, so this form
  // opens only if the range check depends on the core.
  wide.header.widthIndex = 500;
  wide.header.heightIndex = 0x8000;
  putForm(3, wide);
  qmtools::FormFields gadgets = plainForm();
  gadgets.layoutIndex = 4;
  gadgets.gadgets.resize(2);
  // Gives the two records different lengths: 22 bytes for the first and 22 + 3 for the second,
  // which makes the 47 bytes expected below.
  gadgets.gadgets[1].body = {9, 9, 9};
  putForm(4, gadgets);
  start();

  RecordingForm* f = open(1, "A");
  // The core takes its 45 bytes; the form gets the other 15 with event 0.
  Bytes rest;
  for (int i = 0; i < 15; ++i) rest.push_back(static_cast<uint8_t>(0xA0 + i));
  EXPECT_EQ(f->loadedBlock, rest);
  f = open(2, "B");
  EXPECT_EQ(f->loadedBlock, (Bytes{1, 2, 3, 4, 5}));
  f = open(3, "C");
  EXPECT_EQ(f->clientRect().width, kWidth);
  trail().clear();
  f = open(4, "D");
  // The records go to the gadgets with the layout value (index 4: 4).
  EXPECT_EQ(trailOf("gadgets:records"), (std::vector<std::string>{"gadgets:records2/47 inset4"}));
  EXPECT_EQ(f->layoutValue(), 4);
}

// The description itself is valid here. The failure comes later, from the gadget host's answer to
// the records, and openForm has to hand it on and leave the stack empty.
TEST_F(FormDescriptionTest, FailingGadgetsFailTheLoad) {
  CZVFGadgetHost::setFactory(RecordingGadgets::make);
  RecordingGadgets::answers["records"] = -1;
  putForm(1, plainForm());
  start();
  EXPECT_EQ(handler().openForm(1, new RecordingForm("A"), 0), -1);
  EXPECT_EQ(handler().formCount(), 0u);
}

}  // namespace
}  // namespace formtest
