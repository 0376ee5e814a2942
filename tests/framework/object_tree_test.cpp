// The object tree, the list, the factory registry and the application's step.
#include <gtest/gtest.h>

#include "framework/zvf_application.h"
#include "framework/zvf_list.h"
#include "framework/zvf_object.h"
#include "framework/zvf_scale.h"

namespace {

struct Node : CZVFObject {
  Node(CZVFObject* owner, uint16_t type) : CZVFObject(owner) { setTypeId(type, this); }
};

TEST(ObjectTree, FindOwnerTakesTheNearestAndNeverItself) {
  Node root(nullptr, kZVFKindForm);
  Node middle(&root, kZVFKindForm);
  Node leaf(&middle, kZVFKindGadget);
  EXPECT_EQ(leaf.findOwner(kZVFKindForm), &middle);
  EXPECT_EQ(leaf.findOwner(kZVFKindGadget), nullptr);
  EXPECT_EQ(root.findOwner(kZVFKindForm), nullptr);
  EXPECT_EQ(leaf.getOwnerInstance(), &middle);
  EXPECT_EQ(root.getOwnerInstance(), nullptr);
}

TEST(ObjectTree, NameKeepsNineCharacters) {
  Node n(nullptr, 9);
  n.setName("twelve-chars");
  EXPECT_STREQ(n.name(), "twelve-ch");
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
  app.CZVFObject::reportError("y", 2, -1);
  EXPECT_EQ(app.reports, 2);
  Node orphan(nullptr, kZVFKindForm);
  orphan.reportError("z", 3, -1);  // dropped
  EXPECT_EQ(app.reports, 2);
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
    const int type = o ? o->typeId() : 0;
    delete o;
    return type;
  };
  EXPECT_EQ(made("gdtSpinner"), 100);
  EXPECT_EQ(made("gdtSpinnerX"), 100);  // only ten characters count
  EXPECT_EQ(made("gdtLbl"), 200);
  EXPECT_EQ(made("gdtLb"), 0);
  EXPECT_EQ(made("missing"), 0);
}

TEST(ScaleFunctions, DivisionRules) {
  EXPECT_EQ(ZVFScaleDiv128(-1), -1);
  EXPECT_EQ(ZVFScaleDiv117(-1), 0);
  EXPECT_EQ(ZVFScaleDiv20(-39), -1);
  EXPECT_EQ(ZVFScaleDiv20(39), 1);
  EXPECT_EQ(ZVFScaleDiv64(0x7FFFFFFF), -1);
  EXPECT_EQ(ZVFScaleMul52(10), 520);
  EXPECT_EQ(ZVFScaleMul128(3), 384);
  EXPECT_EQ(ZVFScaleMulFor(77), ZVFScaleMul128);
}

struct StepApp : CZVFApplication {
  int32_t frameAnswer = 0;
  int frames = 0;
  int32_t onFrame() override {
    ++frames;
    return frameAnswer;
  }
  int32_t layoutX(int32_t code) {
    setScaleForLayout(code);
    return xToPixels(1000);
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
  EXPECT_EQ(app.step(), kZVQuit);
  EXPECT_EQ(app.frames, 3);  // no frame once quitting
  app.redraw();              // no graphics: nothing to draw, no crash
}

TEST(ApplicationStep, ScaleByLayoutCode) {
  StepApp app;
  EXPECT_EQ(app.layoutX(65), 1000 / 117);
  EXPECT_EQ(app.layoutX(81), 1000 / 20);
  EXPECT_EQ(app.layoutX(12), 1000 >> 7);
}

}  // namespace
