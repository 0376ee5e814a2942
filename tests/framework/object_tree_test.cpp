// The object tree, the list, the factory registry and the application's step.
#include <gtest/gtest.h>

#include <vector>

#include <string>

#include "framework/zvf_application.h"
#include "compat/window_messages.h"
#include "platform/zv_app_bridge.h"
#include "framework/zvf_list.h"
#include "framework/zvf_object.h"
#include "framework/zvf_stream.h"
#include "platform/zv_save_file.h"
#include "platform/zv_save_section.h"
#include "platform/zv_save_values.h"
#include "framework/zvf_scale.h"

namespace {

// Checks the parts that framework objects share, mostly through small subclasses that record the
// calls made to them. Node just gives an object a type id, enough to build owner chains and to
// tell factory results apart. StreamOnly and WithValues keep their state in two ways, as a byte
// stream and as a named value, and one test stores both in a section and then loads them into
// fresh objects. StepApp logs initialise, terminate and redraw while the tests drive step, so a
// restart appears as a sequence of calls.
struct Node : CZVFObject {
  Node(CZVFObject* owner, uint16_t type) : CZVFObject(owner) { setTypeId(type, this); }
};

TEST(ObjectTree, FindOwnerTakesTheNearestAndNeverItself) {
  Node root(nullptr, kZVFKindForm);
  Node middle(&root, kZVFKindForm);
  Node leaf(&middle, kZVFKindGadget);
  EXPECT_EQ(leaf.findOwner(kZVFKindForm), &middle);
  // The leaf is the only gadget in the chain, so null shows that the search starts at its owner.
  EXPECT_EQ(leaf.findOwner(kZVFKindGadget), nullptr);
  EXPECT_EQ(root.findOwner(kZVFKindForm), nullptr);
  EXPECT_EQ(leaf.getOwnerInstance(), &middle);
  EXPECT_EQ(root.getOwnerInstance(), nullptr);
}

TEST(ObjectTree, NameKeepsNineCharacters) {
  Node n(nullptr, 9);
  n.setName("twelve-chars");
  EXPECT_STREQ(n.name(), "twelve-ch");
  // A shorter name after a longer one must end at its own length, or the tail of the old one would
  // show.
  n.setName("ab");
  EXPECT_STREQ(n.name(), "ab");
}

struct ReportingApp : CZVFApplication {
  int reports = 0;
  void reportError(const char*, int, int32_t) override { ++reports; }
};

TEST(ObjectTree, ErrorsReachTheApplicationEvenFromItself) {
  ReportingApp app;
  Node child(&app, kZVFKindForm);
  child.reportError("x", 1, -9);
  // The qualified call skips the override, so the count rises only if the base version finds the
  // application in the object itself and calls back through the virtual method.
  app.CZVFObject::reportError("y", 2, -1);
  EXPECT_EQ(app.reports, 2);
  Node orphan(nullptr, kZVFKindForm);
  orphan.reportError("z", 3, -1);  // dropped
  EXPECT_EQ(app.reports, 2);
}

// An object without values of its own: its data stream, a u32 and a u16.
struct StreamOnly : CZVFObject {
  // serializeState joins this name and its number into the child section's name: "strm" and 7 give
  // "strm7".
  StreamOnly() { setName("strm"); }
  // The same transfers serve measuring, writing and reading, since the stream decides the
  // direction. Their order is the stored layout: four bytes of a, then two of b.
  int32_t serialize(ZVFStream* s) override {
    ++streamCalls;
    int r = ZVFStream::transferU32(s, &a, 1, 1);
    return r < 0 ? r : ZVFStream::transferU16(s, &b, 1, 1);
  }
  int32_t serializeNode(ZVSaveSection* section) override {
    ++nodeCalls;
    // The base version answers kZVUnsupported, and on writing that sends serializeState on to the
    // data stream.
    return CZVFObject::serializeNode(section);
  }
  uint32_t a = 0;
  uint16_t b = 0;
  int streamCalls = 0, nodeCalls = 0;
};

// An object that keeps its state as values.
struct WithValues : CZVFObject {
  WithValues() { setName("vals"); }
  // Handling the section here means the stream is not asked at all, so streamCalls stays 0 both
  // ways.
  int32_t serializeNode(ZVSaveSection* section) override { return ZVSerializeU16(section, "v", &v, 3, 0); }
  int32_t serialize(ZVFStream*) override {
    ++streamCalls;
    return 0;
  }
  uint16_t v = 0;
  int streamCalls = 0;
};

TEST(ObjectTree, StateInTheSettingsTree) {
  ZVSaveFile file;
  ASSERT_EQ(ZVCreateSaveFile(&file, u"ObjectState", 1), 0);
  ZVSaveSectionPtr root = ZVOpenRootSection(&file);
  ASSERT_TRUE(root);

  // The section's mode sets the direction: the same serializeState call stores now and loads after
  // setWriting(false).
  root->setWriting(true);
  StreamOnly out;
  out.a = 0x01020304;
  out.b = 0xBEEF;
  EXPECT_EQ(out.serializeState(root.get(), 7), 0);
  EXPECT_EQ(out.nodeCalls, 1);
  EXPECT_EQ(out.streamCalls, 2);  // measured, then written
  WithValues values;
  values.v = 9;
  EXPECT_EQ(values.serializeState(root.get(), 0), 0);
  EXPECT_EQ(values.streamCalls, 0);

  // The child "strm7" holds the six bytes (measured size) as "dataStream".
  {
    // The root is still in writing mode, yet a child opened this way reads: the empty vector is
    // filled from the section.
    ZVSaveSectionPtr child = ZVOpenSaveSection(root.get(), "strm7", kZVSectionOpenExisting);
    ASSERT_TRUE(child);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ZVSerializeBytes(child.get(), "dataStream", &bytes, nullptr, 0, 0), 0);
    // Both fields are stored high byte first, so 0xBEEF becomes BE EF.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 0xBE, 0xEF}));
    EXPECT_TRUE(ZVOpenSaveSection(root.get(), "vals0", kZVSectionOpenExisting));
  }

  root->setWriting(false);
  StreamOnly in;
  EXPECT_EQ(in.serializeState(root.get(), 7), 0);
  EXPECT_EQ(in.a, 0x01020304u);
  EXPECT_EQ(in.b, 0xBEEF);
  EXPECT_EQ(in.nodeCalls, 0);  // read through the stream only
  EXPECT_EQ(in.streamCalls, 1);
  WithValues back;
  EXPECT_EQ(back.serializeState(root.get(), 0), 0);
  EXPECT_EQ(back.v, 9);
  EXPECT_EQ(back.streamCalls, 0);
  // Without stored state the node is read (its defaults).
  StreamOnly missing;
  // Nothing was stored under number 8, so the base node's answer comes back as the result.
  EXPECT_EQ(missing.serializeState(root.get(), 8), kZVUnsupported);
  EXPECT_EQ(missing.nodeCalls, 1);
  EXPECT_EQ(missing.serializeState(nullptr, 0), kZVFailed);
}

TEST(List, OrderOfPushes) {
  ZVFList<int> list;
  EXPECT_EQ(list.count(), 0u);
  list.pushBack(2);
  list.pushFront(1);
  list.pushBack(3);
  EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(list.remove(2));
  EXPECT_FALSE(list.remove(2));
  list.clear();
  EXPECT_EQ(list.count(), 0u);
}

CZVFObject* makeA() { return new Node(nullptr, 100); }
CZVFObject* makeB() { return new Node(nullptr, 200); }

TEST(FactoryRegistry, NamesCompareInTenCharacters) {
  ReportingApp app;
  app.registerFactory("gdtSpinner", makeA);  // fills all ten characters
  app.registerFactory("gdtLbl", makeB);
  app.registerFactory("gdtLbl", makeA);  // a later duplicate is never reached
  auto made = [&](const char* name) {
    CZVFObject* o = CreateFormByName(app.factories(), name);
    // The caller owns what a factory makes. A type of 0 stands for no match, which neither factory
    // can produce.
    const int type = o ? o->typeId() : 0;
    delete o;
    return type;
  };
  EXPECT_EQ(made("gdtSpinner"), 100);
  EXPECT_EQ(made("gdtSpinnerX"), 100);  // only ten characters count
  EXPECT_EQ(made("gdtLbl"), 200);
  // A prefix is no match: the names differ at the sixth character, where this one has already
  // ended.
  EXPECT_EQ(made("gdtLb"), 0);
  EXPECT_EQ(made("missing"), 0);
}

TEST(ScaleFunctions, DivisionRules) {
  // The division by 128 rounds down, so -1 stays -1; those by 117 and 20 round towards zero, so
  // -39 / 20 is -1.
  EXPECT_EQ(ZVFScaleDiv128(-1), -1);
  EXPECT_EQ(ZVFScaleDiv117(-1), 0);
  EXPECT_EQ(ZVFScaleDiv20(-39), -1);
  EXPECT_EQ(ZVFScaleDiv20(39), 1);
  // The quotient is 0x1FFFFFF, whose low 16 bits are all ones and read as -1 when signed.
  EXPECT_EQ(ZVFScaleDiv64(0x7FFFFFFF), -1);
  EXPECT_EQ(ZVFScaleMul52(10), 520);
  EXPECT_EQ(ZVFScaleMul128(3), 384);
  // A factor without a function of its own falls back to the one for 128.
  EXPECT_EQ(ZVFScaleMulFor(77), ZVFScaleMul128);
}

struct StepApp : CZVFApplication {
  int32_t frameAnswer = 0;
  int frames = 0;
  std::vector<std::string> calls;
  bool restartingDuringTerminate = false;
  // A negative answer comes out of step unchanged, while 0 and 1 both make step answer 1.
  int32_t onFrame() override {
    ++frames;
    return frameAnswer;
  }
  int32_t initialise() override {
    calls.push_back("initialise");
    return CZVFApplication::initialise();
  }
  int32_t terminate() override {
    calls.push_back("terminate");
    // Noted before the base call, while the restart is under way; the flag is clear again once
    // step returns.
    restartingDuringTerminate = isRestarting();
    return CZVFApplication::terminate();
  }
  void redraw() override {
    calls.push_back("redraw");
    CZVFApplication::redraw();
  }
  int32_t layoutX(int32_t code) {
    setScaleForLayout(code);
    return xToPixels(1000);
  }
  int32_t layoutY(int32_t code) {
    setScaleForLayout(code);
    return yToPixels(1000);
  }
};

TEST(ApplicationStep, OrderAndQuitting) {
  StepApp app;
  EXPECT_EQ(app.step(), 1);  // not initialised: nothing runs
  EXPECT_EQ(app.frames, 0);
  ASSERT_EQ(app.initialise(), 0);
  EXPECT_EQ(app.step(), 1);
  EXPECT_EQ(app.frames, 1);
  app.frameAnswer = 1;  // skips this frame's form tick but goes on
  EXPECT_EQ(app.step(), 1);
  app.frameAnswer = -3;
  EXPECT_EQ(app.step(), -3);
  app.requestQuit();
  EXPECT_TRUE(app.isQuitting());
  EXPECT_EQ(app.step(), kZVQuit);
  EXPECT_EQ(app.frames, 3);  // no frame once quitting
  EXPECT_EQ(app.step(), kZVQuit);
  EXPECT_EQ(app.frames, 3);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"initialise"}));  // never restarted
}

// A requested restart runs at the next step: terminate (while restarting),
// initialise, then frames go on; the request is cleared.
TEST(ApplicationStep, ARequestedRestartRunsAtTheNextStep) {
  StepApp app;
  ASSERT_EQ(app.initialise(), 0);
  EXPECT_EQ(app.step(), 1);
  // Drops the first initialise, so the list holds only what the restart does.
  app.calls.clear();
  app.setRestartRequested();
  EXPECT_EQ(app.step(), 1);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"terminate", "initialise"}));
  EXPECT_TRUE(app.restartingDuringTerminate);
  EXPECT_FALSE(app.isRestarting());
  EXPECT_FALSE(app.restartRequested());
  // The step that restarts also runs its frame: one before the request, one with it.
  EXPECT_EQ(app.frames, 2);
  EXPECT_EQ(app.step(), 1);
  EXPECT_EQ(app.calls.size(), 2u);  // once only
  // A direct restart does not wait for a step: terminate and initialise run again at once, making
  // four calls.
  EXPECT_EQ(app.restart(), 0);
  EXPECT_EQ(app.calls.size(), 4u);
  EXPECT_EQ(app.terminate(), 0);
}

// A WM_SIZE that keeps the size never restarts (nor one without a graphics
// wrapper to compare with).
TEST(ApplicationStep, AResizeToTheSameSizeDoesNotRestart) {
  StepApp app;
  ASSERT_EQ(app.initialise(), 0);
  // The width 240 is in the low word and the height 320 in the high word.
  const ZVSystemEvent same{nullptr, WM_SIZE, 0, MAKELPARAM(240, 320)};
  app.handleSystemEvent(&same);
  EXPECT_FALSE(app.restartRequested());
  app.calls.clear();
  app.step();
  EXPECT_TRUE(app.calls.empty());
  EXPECT_EQ(app.terminate(), 0);
}

TEST(ApplicationStep, ScaleByLayoutCode) {
  const struct {
    int32_t code;
    int32_t x, y;  // 1000 layout units in pixels
  } cases[] = {
      {65, 1000 / 117, 1000 / 94}, {81, 1000 / 20, 1000 / 35}, {74, 1000 / 43, 1000 >> 5},
      {91, 1000 / 26, 1000 / 43},  {12, 1000 >> 7, 1000 >> 7},  // unknown: 128 both ways
  };
  // One application takes all the codes in turn, so each must replace both scales of the one
  // before. Code 65 gives 1000 / 117 = 8 across and 1000 / 94 = 10 down.
  StepApp app;
  for (const auto& c : cases) {
    EXPECT_EQ(app.layoutX(c.code), c.x) << c.code;
    EXPECT_EQ(app.layoutY(c.code), c.y) << c.code;
  }
}

}  // namespace
