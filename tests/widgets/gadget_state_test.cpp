// The saved state of a gadget tree: it round-trips byte for byte, restores
// only into the gadgets that built it (a count or a name that differs gives
// -50), and an older stream without the visible byte leaves gadgets visible.
#include <memory>

#include "platform/zv_save_section.h"
#include "tests/widgets/gadget_test_support.h"

#include <tinyxml.h>

namespace gadgettest {
namespace {

using qmtools::LabelRecord;
using qmtools::NestedHandlerRecord;

// The tree: a button, a label and a nested handler with a title ("AB") and
// one button. The state saved below has the label hidden, the nested
// button focused and the test gadgets' own values set.
GadgetListWriter tree(bool secondIsLabel = true) {
  GadgetListWriter children;
  children.button(at(51, 0, 0), {});
  NestedHandlerRecord n;
  n.width = 20;
  n.titleFont = kFont;
  n.titleAlpha = 255;
  n.title = kTitleString;
  GadgetListWriter w;
  w.button(at(1, 0, 0), {});
  if (secondIsLabel) {
    w.label(at(2, 0, 0), LabelRecord{});
  } else {
    w.button(at(2, 0, 0), {});
  }
  w.nested(at(50, 0, 0), n, children);
  return w;
}

// The state of that tree in stream version 4.
const std::vector<uint8_t> kSaved = {
    0x01,                    // the root is visible
    0x00, 0x03,              // three children
    0x00, 0x33,              // gadget 51 has the focus
    0x00, 0x00,              // the root has no title text
    'g', 'd', 't', 'B', 'u', 't', 't', 'o', 'n', 0x00,  // child 1: a button
    0x11, 0x22, 0x33, 0x44,  //   its own value
    0x01,                    //   visible
    'g', 'd', 't', 'L', 'b', 'l', 0x00, 0x00, 0x00, 0x00,  // child 2: a label
    0x00, 0x00, 0x00, 0x00,  //   its own value
    0x00,                    //   hidden
    'g', 'd', 't', 'H', 'n', 'd', 'l', 'r', 0x00, 0x00,  // child 3: a handler
    0x01,                    //   visible
    0x00, 0x01,              //   one child
    0xFF, 0xFF,              //   no focus of its own (the root holds it)
    0x00, 0x02, 0x00, 'A', 0x00, 'B',  //   its title, two characters
    'g', 'd', 't', 'B', 'u', 't', 't', 'o', 'n', 0x00,  //   its button
    0x00, 0x00, 0x00, 0x05,  //     its own value
    0x01,                    //     visible
};

class StateTest : public GadgetTest {
 protected:
  void build(bool secondIsLabel = true) {
    makeRoot(0, 0, 240, 320);
    load(tree(secondIsLabel));
  }
  void setSavedState() {
    gadget(1)->extra = 0x11223344;
    gadget(51)->extra = 5;
    root->showGadget(2, 0);
    root->selectGadget(51);
  }
  std::vector<uint8_t> save(uint16_t version = 4) {
    ZVFStream measure;
    measure.version = version;
    EXPECT_EQ(root->serialize(&measure), 0);
    std::vector<uint8_t> bytes(measure.position);
    ZVFStream write;
    write.version = version;
    write.mode = ZVFStream::kMemoryWrite;
    write.buffer = bytes.data();
    write.size = static_cast<uint32_t>(bytes.size());
    EXPECT_EQ(root->serialize(&write), 0);
    EXPECT_EQ(write.position, bytes.size());
    return bytes;
  }
  int32_t restore(std::vector<uint8_t> bytes, uint16_t version = 4) {
    ZVFStream read;
    read.version = version;
    read.mode = ZVFStream::kMemoryRead;
    read.buffer = bytes.data();
    read.size = static_cast<uint32_t>(bytes.size());
    return root->serialize(&read);
  }
};

TEST_F(StateTest, SavesTheLayoutAbove) {
  build();
  setSavedState();
  EXPECT_EQ(save(), kSaved);
}

TEST_F(StateTest, RoundTripsByteForByte) {
  build();
  ASSERT_EQ(restore(kSaved), 0);
  EXPECT_EQ(root->getSelectedGadgetId(), 51);
  EXPECT_TRUE(gadget(51)->isFocused());
  EXPECT_FALSE(root->findGadget(2)->isVisible());
  EXPECT_EQ(gadget(1)->extra, 0x11223344u);
  EXPECT_EQ(gadget(51)->extra, 5u);
  EXPECT_EQ(save(), kSaved);
}

TEST_F(StateTest, SavingDoesNotMoveTheFocusOrTellTheForm) {
  build();
  setSavedState();
  const size_t events = form->focusEvents.size();
  save();
  EXPECT_EQ(form->focusEvents.size(), events);
}

TEST_F(StateTest, TheTitleTextComesBackWithItsHandler) {
  build();
  nested(50)->CZVFGadget::setText(u"ZZZ");
  ASSERT_EQ(restore(kSaved), 0);
  EXPECT_EQ(std::u16string(nested(50)->titleText()), u"AB");
}

TEST_F(StateTest, ADifferentChildCountIs50) {
  makeRoot(0, 0, 240, 320);
  GadgetListWriter w;
  w.button(at(1, 0, 0), {}).label(at(2, 0, 0), LabelRecord{});
  load(w);
  EXPECT_EQ(restore(kSaved), kZVMissing);
  EXPECT_EQ(gadget(1)->extra, 0u);
}

TEST_F(StateTest, ADifferentNameIs50AndTheChildrenAfterItKeepTheirState) {
  build(false);
  gadget(51)->extra = 77;
  EXPECT_EQ(restore(kSaved), kZVMissing);
  EXPECT_EQ(gadget(1)->extra, 0x11223344u);  // before the mismatch: restored
  EXPECT_EQ(gadget(51)->extra, 77u);         // after it: kept
}

TEST_F(StateTest, AStreamThatEndsEarlyIs10) {
  build();
  std::vector<uint8_t> cut(kSaved.begin(), kSaved.end() - 3);
  EXPECT_EQ(restore(cut), ZVFStream::kPastEnd);
  // A title whose length runs past the end is refused before it is read.
  std::vector<uint8_t> title = kSaved;
  title[52] = 0x7F;  // the nested handler's title: 32767 characters
  title[53] = 0xFF;
  EXPECT_EQ(restore(title), ZVFStream::kPastEnd);
  EXPECT_EQ(std::u16string(nested(50)->titleText()), u"AB");
}

TEST_F(StateTest, AVersion2StreamHasNoVisibleBytesAndLeavesEveryGadgetVisible) {
  build();
  setSavedState();
  const std::vector<uint8_t> v2 = save(2);
  EXPECT_EQ(v2.size(), kSaved.size() - 5);
  build();
  root->showGadget(1, 0);
  root->showGadget(51, 0);
  ASSERT_EQ(restore(v2, 2), 0);
  for (uint16_t id : {1, 2, 50, 51}) EXPECT_TRUE(root->findGadget(id)->isVisible()) << id;
  EXPECT_EQ(gadget(51)->extra, 5u);
}

TEST_F(StateTest, ASavedFocusOfNoneLeavesTheFocusWhereItIs) {
  build();
  const std::vector<uint8_t> none = save();
  root->selectGadget(1);
  ASSERT_EQ(restore(none), 0);
  EXPECT_EQ(root->getSelectedGadgetId(), 1);
}

TEST_F(StateTest, TheLegacyLayoutHasNoVisibleBytesAndNoTitle) {
  build();
  setSavedState();
  ZVFStream measure;
  EXPECT_EQ(root->serializeLegacy(&measure), 0);
  // Count, focus, and per child the name and the gadget's own value; the
  // nested handler its count and focus.
  EXPECT_EQ(measure.position, 4u + (10 + 4) + (10 + 4) + (10 + 4 + (10 + 4)));
}

TEST_F(StateTest, TheSettingsTreeFormRoundTrips) {
  build();
  setSavedState();
  TiXmlElement element("form");
  ZVSaveSection section(&element);
  section.setWriting(true);
  ASSERT_EQ(root->serializeNode(&section), 0);
  build();
  ZVSaveSection reading(&element);
  ASSERT_EQ(root->serializeNode(&reading), 0);
  EXPECT_EQ(root->getSelectedGadgetId(), 51);
  EXPECT_FALSE(root->findGadget(2)->isVisible());
  EXPECT_EQ(std::u16string(nested(50)->titleText()), u"AB");
  // A tree of another shape is refused.
  makeRoot(0, 0, 240, 320);
  GadgetListWriter w;
  w.button(at(1, 0, 0), {});
  load(w);
  ZVSaveSection again(&element);
  EXPECT_EQ(root->serializeNode(&again), kZVMissing);
}

}  // namespace
}  // namespace gadgettest
