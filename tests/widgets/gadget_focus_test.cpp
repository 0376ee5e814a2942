// Focus navigation over a grid of gadgets: a table of grids and key
// sequences gives the handler's answer and the focused id after each key.
//
// The grid, with each gadget's neighbours pointing at the next one in that
// direction (none at the edges):
//
//     1 2 3
//     4 5 6
//     7 8 9
#include <functional>

#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using qmtools::NestedHandlerRecord;

// Drives the root handler with navigation and plain keys and checks three things after them: the
// answer, the focused id and what the form or the children were told. The parameterized part
// builds a fresh 3 by 3 grid per case, rewires it, loads it, then hides and disables gadgets
// before selecting the start. The later tests use small lists of their own for nested handlers,
// focus reports, reading order and radio groups. Across them, 1 is the answer for a key that was
// taken and 2 for one that nobody took.
constexpr uint16_t L = kZVFKeyLeft, U = kZVFKeyUp, R = kZVFKeyRight, D = kZVFKeyDown;
constexpr uint16_t TAB = kZVFKeyTab, BTAB = kZVFKeyBackTab, ENTER = kZVFKeyEnter;
constexpr uint16_t N = kZVFNoGadget;

// The order up, right, down, left is that of withNeighbours; the brace initializers in grid()
// depend on it.
struct Neighbours {
  uint16_t up, right, down, left;
};

std::map<uint16_t, Neighbours> grid() {
  std::map<uint16_t, Neighbours> g;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Ids count from 1 along the rows: row 1, column 2 gives 1 * 3 + 2 + 1 = 6, whose neighbours
      // are 3 up, none right, 9 down and 5 left.
      const uint16_t id = static_cast<uint16_t>(row * 3 + col + 1);
      g[id] = Neighbours{row > 0 ? static_cast<uint16_t>(id - 3) : N,
                         col < 2 ? static_cast<uint16_t>(id + 1) : N,
                         row < 2 ? static_cast<uint16_t>(id + 3) : N,
                         col > 0 ? static_cast<uint16_t>(id - 1) : N};
    }
  }
  return g;
}

struct Step {
  uint16_t key;
  int32_t answer;
  uint16_t focused;
};

struct FocusCase {
  const char* name;
  std::function<void(std::map<uint16_t, Neighbours>&)> rewire;  // before writing
  std::vector<uint16_t> hidden;
  std::vector<uint16_t> disabled;
  std::map<uint16_t, int32_t> keyAnswers;
  // N starts the case with no gadget focused.
  uint16_t start;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when a check
// fails, so it has to stay in the namespace of FocusCase.
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

// Each walk starts at the focused gadget and continues from every gadget it passes over. With 3
// hidden, Tab from 2 reaches 3, finds no right neighbour there and goes down from 3 to 6, not from
// 2 to 5.
const FocusCase kCases[] = {
    {"arrows follow the neighbours; none at an edge answers the focused gadget's 2",
     nullptr, {}, {}, {}, 5,
     {{R, 1, 6}, {R, 2, 6}, {D, 1, 9}, {L, 1, 8}, {U, 1, 5}, {U, 1, 2}, {U, 2, 2}}},
    {"hidden gadgets are passed over", nullptr, {2, 5}, {}, {}, 1,
     {{R, 1, 3}, {L, 1, 1}, {D, 1, 4}, {R, 1, 6}}},
    {"gadgets that cannot take the focus are passed over", nullptr, {}, {5}, {}, 4,
     {{R, 1, 6}, {L, 1, 4}}},
    {"a walk into hidden gadgets up to the edge moves nothing", nullptr, {2, 3}, {}, {}, 1,
     {{R, 2, 1}}},
    {"Tab goes right, else down from the last gadget reached", nullptr, {}, {}, {}, 1,
     {{TAB, 1, 2}, {TAB, 1, 3}, {TAB, 1, 6}, {TAB, 1, 9}, {TAB, 2, 9}}},
    {"Tab through a hidden right neighbour without one continues down from it", nullptr, {3}, {}, {},
     2, {{TAB, 1, 6}}},
    {"back-tab goes left, else up from the last gadget reached", nullptr, {}, {}, {}, 9,
     {{BTAB, 1, 8}, {BTAB, 1, 7}, {BTAB, 1, 4}, {BTAB, 1, 1}, {BTAB, 2, 1}}},
    {"back-tab through a hidden left neighbour continues up from it", nullptr, {7}, {}, {}, 8,
     {{BTAB, 1, 4}}},
    {"a chain that loops through hidden gadgets ends after its steps",
     [](std::map<uint16_t, Neighbours>& g) {
       // 2 and 3 point right at each other and both are hidden, so only a limit on steps can end
       // the walk.
       g[2].right = 3;
       g[3].right = 2;
       // Without this, Tab could fall back to going down and reach 5 or 6, and would not answer 2.
       g[2].down = g[3].down = N;
     },
     {2, 3}, {}, {}, 1, {{R, 2, 1}, {TAB, 2, 1}}},
    {"a walk that comes back to the focused gadget selects it again",
     [](std::map<uint16_t, Neighbours>& g) { g[2].right = 1; }, {2}, {}, {}, 1, {{R, 1, 1}}},
    {"a neighbour id that names no gadget ends the walk",
     [](std::map<uint16_t, Neighbours>& g) { g[5].right = 99; }, {}, {}, {}, 5, {{R, 2, 5}}},
    {"the focused gadget that keeps an arrow keeps the focus", nullptr, {}, {}, {{5, 1}}, 5,
     {{R, 1, 5}, {L, 1, 5}}},
    {"Enter ends with the focused gadget's answer", nullptr, {}, {}, {{5, 7}}, 5, {{ENTER, 7, 5}}},
    {"Enter that nobody takes moves nothing", nullptr, {}, {}, {}, 5, {{ENTER, 2, 5}}},
    {"without a focused gadget the keys do nothing", nullptr, {}, {}, {}, N, {{R, 2, N}, {TAB, 2, N}}},
};

class FocusTest : public GadgetTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusTest, KeysMoveTheFocus) {
  const FocusCase& c = GetParam();
  std::map<uint16_t, Neighbours> g = grid();
  if (c.rewire) c.rewire(g);
  GadgetListWriter w;
  for (const auto& [id, n] : g) {
    // The id gives the place in layout indexes: id 6 gets x index 5 % 3 * 10 = 20 and y index 5 /
    // 3 * 10 = 10.
    w.button(withNeighbours(at(id, (id - 1) % 3 * 10, (id - 1) / 3 * 10), n.up, n.right, n.down, n.left), {});
  }
  load(w);
  for (uint16_t id : c.hidden) root->showGadget(id, 0);
  for (uint16_t id : c.disabled) root->findGadget(id)->setEnabled(false);
  world().keyAnswers = c.keyAnswers;
  // Selecting N is not a way to clear the focus: it picks the first gadget in the focus order, so
  // the call is skipped.
  if (c.start != N) root->selectGadget(c.start);
  ASSERT_EQ(root->getSelectedGadgetId(), c.start);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    EXPECT_EQ(root->handleKey(s.key, 1), s.answer) << "step " << i;
    EXPECT_EQ(root->getSelectedGadgetId(), s.focused) << "step " << i;
  }
  // Exactly one gadget holds the focus flag, the one the root names.
  for (uint16_t id = 1; id <= 9; ++id) {
    // When nothing is focused, N equals none of the nine ids, and every flag has to be false.
    EXPECT_EQ(root->findGadget(id)->isFocused(), id == root->getSelectedGadgetId()) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, FocusTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FocusCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // index is used in place of the descriptive name.
                           return "case" + std::to_string(info.index);
                         });

using FocusOpsTest = GadgetTest;

TEST_F(FocusOpsTest, EachFocusChangeTellsTheFormOnce) {
  GadgetListWriter w;
  // Right leads from 1 to 2 and from 2 back to 1, which later lets a walk over a hidden 2 return
  // to its start.
  w.button(withNeighbours(at(1, 0, 0), N, 2, N, N), {})
      .button(withNeighbours(at(2, 10, 0), N, 1, N, 1), {});
  load(w);
  root->selectGadget(1);
  root->handleKey(R, 1);
  root->handleKey(R, 1);
  EXPECT_EQ(form->focusEvents, (std::vector<uint16_t>{1, 2, 1}));
  // Reselection of the focused gadget by a walk tells it again.
  root->showGadget(2, 0);
  root->handleKey(R, 1);
  EXPECT_EQ(form->focusEvents, (std::vector<uint16_t>{1, 2, 1, 1}));
  EXPECT_TRUE(root->findGadget(1)->isFocused());
  EXPECT_FALSE(root->findGadget(2)->isFocused());
}

TEST_F(FocusOpsTest, SelectingNoIdTakesTheFirstInTheFocusOrder) {
  world().notInFocusOrder = {1};
  GadgetListWriter children = buttonRow({51, 52});
  GadgetListWriter w;
  NestedHandlerRecord n;
  n.width = 60;
  // Label 9 and the excluded button 1 come first in the list, and the nested children stand before
  // button 2, so 51 is the first candidate.
  w.label(at(9, 0, 0), {}).button(at(1, 0, 0), {}).nested(at(50, 0, 20), n, children).button(at(2, 0, 0), {});
  load(w);
  EXPECT_EQ(root->getSelectedGadgetId(), N);
  root->selectGadget(N);
  EXPECT_EQ(root->getSelectedGadgetId(), 51);
  // The focus of the form lives in the root, also when a nested handler is asked.
  nested(50)->selectGadget(2);
  EXPECT_EQ(root->getSelectedGadgetId(), 2);
  EXPECT_EQ(nested(50)->getSelectedGadgetId(), 2);
  // An id that names no gadget leaves the focus where it was.
  root->selectGadget(777);
  EXPECT_EQ(root->getSelectedGadgetId(), 2);
}

TEST_F(FocusOpsTest, OnlyTheRootMovesTheFocusAcrossNestedHandlers) {
  GadgetListWriter children;
  children.button(withNeighbours(at(51, 0, 0), N, N, N, 1), {});
  GadgetListWriter w;
  NestedHandlerRecord n;
  n.width = 60;
  w.button(withNeighbours(at(1, 0, 0), N, 51, N, N), {}).nested(at(50, 30, 0), n, children);
  load(w);
  root->selectGadget(1);
  EXPECT_EQ(root->handleKey(R, 1), 1);
  EXPECT_EQ(root->getSelectedGadgetId(), 51);
  // 51 has 1 as its left neighbour, yet the nested handler answers 2 and moves nothing; the same
  // key given to the root makes the move.
  EXPECT_EQ(nested(50)->handleKey(L, 1), 2);
  EXPECT_EQ(root->getSelectedGadgetId(), 51);
  EXPECT_EQ(root->handleKey(L, 1), 1);
  EXPECT_EQ(root->getSelectedGadgetId(), 1);
}

TEST_F(FocusOpsTest, OtherKeysGoToEveryChildFromTheLastAddedUntilOneTakesThem) {
  load(buttonRow({1, 2, 3}));
  root->showGadget(3, 0);
  root->findGadget(2)->setEnabled(false);
  // Only 1 takes the key, and it is asked last, so the hidden 3 and the disabled 2 must both be
  // asked before it.
  world().keyAnswers = {{1, 1}};
  EXPECT_EQ(root->handleKey('x', 0), 1);
  EXPECT_EQ(world().input, (std::vector<std::string>{"key 3 120", "key 2 120", "key 1 120"}));
  // The soft keys carry the navigation flag and still go to the children.
  world().input.clear();
  world().keyAnswers.clear();
  EXPECT_EQ(root->handleKey(112, 1), 2);
  EXPECT_EQ(world().input.size(), 3u);
}

TEST_F(FocusOpsTest, AHandlerWithoutAFormAnswersNavigationWith2) {
  CZVFGadgetHandler alone(app.get());
  EXPECT_EQ(alone.form(), nullptr);
  EXPECT_EQ(alone.handleKey(R, 1), 2);
}

TEST_F(FocusOpsTest, TopLeftGadgetByReadingOrder) {
  GadgetListWriter children;
  children.button(at(51, 1, 1), {});  // its own anchor positions (3, 3) make its key
  GadgetListWriter w;
  NestedHandlerRecord n;
  n.width = 60;
  w.button(at(1, 20, 10), {})
      .button(at(2, 30, 5), {})
      .nested(at(50, 10, 0), n, children)
      .button(at(3, 0, 5), {})
      .label(at(4, 0, 0), {});
  load(w);
  // Keys y * 480 + x of the anchor positions; 2 and 3 share y 15, 3 has x 0.
  EXPECT_EQ(root->findTopLeftGadget()->id(), 51);
  root->findGadget(51)->setEnabled(false);
  EXPECT_EQ(root->findTopLeftGadget()->id(), 3);
  root->findGadget(3)->setEnabled(false);
  EXPECT_EQ(root->findTopLeftGadget()->id(), 2);
}

TEST_F(FocusOpsTest, RadioGroupsSetOneAndClearTheRest) {
  qmtools::CheckboxRecord in4;
  in4.radioGroup = 4;
  qmtools::CheckboxRecord in5;
  in5.radioGroup = 5;
  GadgetListWriter children;
  children.checkbox(at(51, 0, 0), in4);
  GadgetListWriter w;
  NestedHandlerRecord n;
  n.width = 60;
  w.checkbox(at(1, 0, 0), in4).checkbox(at(2, 0, 0), in5).nested(at(50, 0, 0), n, children)
      .checkbox(at(3, 0, 0), {});
  load(w);
  // 9 is a value that the group call never writes, so a gadget still holding it was not touched.
  for (uint16_t id : {1, 2, 3, 51}) root->setGadgetValue(id, 9);
  // The call reaches into the nested handler: 51 is set to 1 and 1, in the same group at the root,
  // is cleared to 0.
  root->setRadioGroupValue(4, 51);
  EXPECT_EQ(root->getGadgetValue(1), 0u);
  EXPECT_EQ(root->getGadgetValue(51), 1u);
  EXPECT_EQ(root->getGadgetValue(2), 9u);
  // 0xFFFF is no group: the gadgets in none are left alone.
  root->setRadioGroupValue(0xFFFF, 3);
  // Had 0xFFFF been matched like a real group, 3 would now hold 1.
  EXPECT_EQ(root->getGadgetValue(3), 9u);
}

}  // namespace
}  // namespace gadgettest
