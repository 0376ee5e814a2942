// Callbacks that change the gadget tree: a gadget (or its form) removes
// itself, a sibling, its parent handler or every gadget from inside its key,
// pen, text, tick or draw handling, or when it hears of its focus. The call
// that was going on finishes over live memory (ASan watches), the removed
// gadgets are gone when it returns, and the others still get their turn.
#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using qmtools::NestedHandlerRecord;

using ReentryTest = GadgetTest;

// 1, then nested handler 5 holding 2, 3 and 4, then 6.
void loadTree(GadgetTest* t, GadgetListWriter* w) {
  NestedHandlerRecord n;
  n.width = 60;
  GadgetListWriter inner;
  inner.button(at(2, 0, 0), {}).button(at(3, 0, 4), {}).button(at(4, 0, 8), {});
  w->button(at(1, 0, 20), {}).nested(at(5, 0, 0), n, inner).button(at(6, 0, 30), {});
}

struct Victims {
  const char* name;
  std::vector<uint16_t> removed;  // removed by gadget 3, in this order
  bool all = false;               // the nested handler empties itself instead
  std::vector<uint16_t> gone;     // ids gone afterwards
};

const Victims kVictims[] = {
    {"itself", {3}, false, {3}},
    {"the next sibling", {4}, false, {4}},
    {"the previous sibling", {2}, false, {2}},
    {"itself and both siblings", {3, 2, 4}, false, {2, 3, 4}},
    {"its parent", {5}, false, {2, 3, 4, 5}},
    {"itself, then its parent", {3, 5}, false, {2, 3, 4, 5}},
    {"a gadget of the root", {1, 6}, false, {1, 6}},
    {"every child of its handler", {}, true, {2, 3, 4}},
};

const char* const kCalls[] = {"key", "pen", "text", "tick", "draw"};

TEST_F(ReentryTest, AGadgetRemovesGadgetsFromInsideItsCallbacks) {
  for (const char* call : kCalls) {
    for (const Victims& v : kVictims) {
      SCOPED_TRACE(std::string(call) + ": " + v.name);
      makeRoot(0, 0, 240, 320);
      GadgetListWriter w;
      loadTree(this, &w);
      load(w);
      world().input.clear();
      std::vector<uint16_t> seen;
      bool done = false;
      world().during = [&](uint16_t id, const std::string& what) {
        if (what != call) return;
        seen.push_back(id);
        if (id != 3 || done) return;
        done = true;
        if (v.all) {
          nested(5)->removeAllGadgets();
          return;
        }
        for (uint16_t victim : v.removed) EXPECT_EQ(root->removeGadget(victim), 0) << victim;
      };
      const std::string which = call;
      if (which == "key") {
        root->handleKey('x', 0);
      } else if (which == "pen") {
        // Every test gadget declines the pen, so it passes every gadget.
        root->handlePen(kZVFPenDown, 1, 1);
      } else if (which == "text") {
        root->handleTextInput(u"a");
      } else if (which == "tick") {
        root->tick();
      } else {
        graphics().invalidateAll();
        root->drawGadget(255);
      }
      world().during = nullptr;
      ASSERT_TRUE(done);
      for (uint16_t id : v.gone) EXPECT_EQ(root->findGadget(id), nullptr) << id;
      const int kept = 6 - static_cast<int>(v.gone.size());
      EXPECT_EQ(world().liveGadgets, kept - (root->findGadget(5) ? 1 : 0));
      // A gadget that was still there after gadget 3 had its turn got it.
      for (uint16_t id : {1, 6}) {
        if (root->findGadget(id)) {
          EXPECT_NE(std::find(seen.begin(), seen.end(), id), seen.end()) << id;
        }
      }
      // The tree that is left works.
      root->handleKey('y', 0);
      root->tick();
      graphics().invalidateAll();
      root->drawGadget(255);
    }
  }
}

// The form removes the gadget that gains the focus, its parent, or a
// sibling when it hears of it (form event 9).
TEST_F(ReentryTest, AFormRemovesGadgetsWhenItHearsOfTheFocus) {
  const Victims victims[] = {
      {"the focused gadget", {3}, false, {3}},
      {"its parent", {5}, false, {2, 3, 4, 5}},
      {"a sibling and itself", {4, 3}, false, {3, 4}},
      {"every child of its handler", {}, true, {2, 3, 4}},
  };
  for (const Victims& v : victims) {
    SCOPED_TRACE(v.name);
    makeRoot(0, 0, 240, 320);
    GadgetListWriter w;
    loadTree(this, &w);
    load(w);
    bool done = false;
    form->onFocus = [&](uint16_t id) {
      if (id != 3 || done) return;
      done = true;
      if (v.all) {
        nested(5)->removeAllGadgets();
        return;
      }
      for (uint16_t victim : v.removed) root->removeGadget(victim);
    };
    root->selectGadget(3);
    form->onFocus = nullptr;
    ASSERT_TRUE(done);
    for (uint16_t id : v.gone) EXPECT_EQ(root->findGadget(id), nullptr) << id;
    // The focus moved on to a gadget that is there, or went.
    const uint16_t focused = root->getSelectedGadgetId();
    if (focused != kZVFNoGadget) {
      ASSERT_NE(root->findGadget(focused), nullptr);
      EXPECT_TRUE(root->findGadget(focused)->isFocused());
    }
    EXPECT_EQ(root->handleKey(kZVFKeyRight, 1) >= 0, true);
  }
  form->onFocus = nullptr;
}

// A focus walk lands on a gadget whose form removes it: the walk's own
// call returns over live memory.
TEST_F(ReentryTest, NavigatingOntoAGadgetThatTheFormRemoves) {
  GadgetListWriter w;
  w.button(withNeighbours(at(1, 0, 0), kZVFNoGadget, 2, kZVFNoGadget, kZVFNoGadget), {})
      .button(withNeighbours(at(2, 10, 0), kZVFNoGadget, 3, kZVFNoGadget, 1), {})
      .button(withNeighbours(at(3, 20, 0), kZVFNoGadget, kZVFNoGadget, kZVFNoGadget, 2), {});
  load(w);
  root->selectGadget(1);
  form->onFocus = [&](uint16_t id) {
    if (id == 2) root->removeGadget(2);
  };
  EXPECT_EQ(root->handleKey(kZVFKeyRight, 1), kZVFHandled);
  form->onFocus = nullptr;
  EXPECT_EQ(root->findGadget(2), nullptr);
  EXPECT_EQ(root->getSelectedGadgetId(), 3);
  EXPECT_EQ(world().liveGadgets, 2);
}

}  // namespace
}  // namespace gadgettest
