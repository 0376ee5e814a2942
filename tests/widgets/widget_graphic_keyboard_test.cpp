// The graphic and the on-screen keyboard: sizes, the fade, the cell map of
// wide and missing keys, cursor movement, shift and caps, the pen, the
// handler's translation of typed letters, and cells of size 0.
#include "tests/widgets/gadget_test_support.h"
#include "widgets/zvf_gadget_factories.h"
#include "widgets/zvf_gadget_graphic.h"
#include "widgets/zvf_gadget_keyboard.h"

namespace gadgettest {
namespace {

constexpr uint16_t kMissing = 999;
constexpr uint16_t kImage4x3 = kBorder, kImage2x3 = kBorder + 1, kImage5x6 = kBorder + 4;

ZVFKeyboardKey key(uint8_t column, uint8_t row, char character, char shifted,
                   uint16_t image = kImage4x3, uint16_t highlighted = 0xFFFF,
                   uint16_t pressed = 0xFFFF) {
  ZVFKeyboardKey k;
  k.column = column;
  k.row = row;
  k.character = static_cast<uint8_t>(character);
  k.shifted = static_cast<uint8_t>(shifted);
  k.images[0] = image;
  k.images[1] = highlighted;
  k.images[2] = pressed;
  return k;
}

class GraphicKeyboardTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override { return {"gdtGrphc", "gdtKybd"}; }
  void SetUp() override {
    GadgetTest::SetUp();
    ZVFRegisterGadgetFactories(app.get());
  }
  CZVFGadgetGraphic* graphic(uint16_t blob, uint8_t alpha = 255, int16_t w = kZVFAutoSize,
                             int16_t h = kZVFAutoSize) {
    GadgetInitRecord init;
    init.id = 5;
    init.type = kZVFGadgetGraphic;
    init.hAnchor.position = 40;
    init.vAnchor.position = 40;
    init.graphic.blobId = blob;
    init.graphic.alpha = alpha;
    init.graphic.width = w;
    init.graphic.height = h;
    auto* g = new CZVFGadgetGraphic();
    EXPECT_EQ(root->addGadget(&init, g), 0);
    return g;
  }
  // A grid of columns x rows cells of 2 x 3 pixels at (100, 100).
  CZVFGadgetKeyboard* keyboard(std::vector<ZVFKeyboardKey> keys, uint8_t columns = 6,
                               uint8_t rows = 2, int16_t cellWidth = 2, int16_t cellHeight = 3) {
    GadgetInitRecord init;
    init.id = 6;
    init.type = kZVFGadgetKeyboard;
    init.hAnchor.position = 100;
    init.vAnchor.position = 100;
    init.keyboard.columns = columns;
    init.keyboard.rows = rows;
    init.keyboard.cellWidth = cellWidth;
    init.keyboard.cellHeight = cellHeight;
    init.keyboard.font = kFont;
    init.keyboard.keys = std::move(keys);
    auto* k = new CZVFGadgetKeyboard();
    EXPECT_EQ(root->addGadget(&init, k), 0);
    return k;
  }
  void frame(int alpha = 255) {
    graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0x0000);
    graphics().flush();
    graphics().invalidateAll();
    root->drawGadget(alpha);
    graphics().flush();
  }
};

TEST_F(GraphicKeyboardTest, GraphicSizesToItsBlobAndFollowsItsValue) {
  CZVFGadgetGraphic* g = graphic(0xFFFF);
  const ZVFRect before = g->rect();
  frame();
  EXPECT_EQ(back(40, 40), 0x0000);
  g->setValue(kImage5x6);
  EXPECT_EQ(g->rect().width, 5);
  EXPECT_EQ(g->rect().height, 6);
  frame();
  EXPECT_EQ(back(40, 40), 0x0841 * 5);
  g->setValue(0xFFFF);
  EXPECT_EQ(g->rect().width, 5);  // keeps its size
  (void)before;
  root->removeAllGadgets();
  CZVFGadgetGraphic* fixed = graphic(kImage2x3, 255, 10, 11);
  EXPECT_EQ(fixed->rect().width, 10);
  frame();
  EXPECT_EQ(back(40 + 4, 40 + 4), 0x0841 * 2);  // centred: (10 - 2) / 2, (11 - 3) / 2
}

TEST_F(GraphicKeyboardTest, GraphicFadeAndMissingBlobs) {
  const struct {
    int own, draw, expected;
  } fades[] = {{200, 100, 45}, {200, 50, 0}};
  for (const auto& f : fades) EXPECT_EQ(ZVFFadeAlpha(f.own, f.draw), f.expected);
  const uint16_t blobs[] = {kMissing, 0xFFFF};
  for (uint16_t b : blobs) {
    root->removeAllGadgets();
    graphic(b);
    frame();
    EXPECT_EQ(back(40, 40), 0x0000);
  }
}

TEST_F(GraphicKeyboardTest, GraphicStateRoundTrips) {
  CZVFGadgetGraphic* g = graphic(kImage2x3);
  ZVFStream measure;
  g->serialize(&measure);
  std::vector<uint8_t> bytes(measure.position);
  ZVFStream w;
  w.mode = ZVFStream::kMemoryWrite;
  w.buffer = bytes.data();
  w.size = static_cast<uint32_t>(bytes.size());
  ASSERT_EQ(g->serialize(&w), 0);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 1, 0x2D, 1}));
  g->setValue(0xFFFF);
  const std::vector<std::pair<std::vector<uint8_t>, uint32_t>> reads = {
      {bytes, kImage2x3}, {{0x00, 0x01, 0x00, 0x00, 1}, 0xFFFF}};
  for (const auto& [data, value] : reads) {
    std::vector<uint8_t> copy = data;
    ZVFStream r;
    r.mode = ZVFStream::kMemoryRead;
    r.buffer = copy.data();
    r.size = static_cast<uint32_t>(copy.size());
    ASSERT_EQ(g->serialize(&r), 0);
    EXPECT_EQ(g->getValue(), value);
  }
}

// The keyboard saves only what every gadget saves, its visibility: its
// cursor, shift and caps start afresh with the form.
TEST_F(GraphicKeyboardTest, KeyboardStateIsTheVisibilityAlone) {
  CZVFGadgetKeyboard* k = keyboard({key(0, 0, 'a', 'A'), key(1, 0, 'b', 'B')});
  k->setVisible(false);
  const std::vector<uint8_t> hidden = save(k);
  EXPECT_EQ(hidden, std::vector<uint8_t>{0});
  const struct {
    std::vector<uint8_t> bytes;
    uint16_t version;
    bool before, after;
  } reads[] = {
      {hidden, 4, true, false},
      {{1}, 4, false, true},
      {{}, 4, false, false},  // cut short: the gadget keeps what it had
      {{0}, 2, false, true},  // a stream older than the visible byte: visible
  };
  for (const auto& r : reads) {
    k->setVisible(r.before);
    EXPECT_GE(restore(k, r.bytes, r.version), 0);
    EXPECT_EQ(k->isVisible(), r.after) << r.bytes.size() << " " << r.version;
  }
}

TEST_F(GraphicKeyboardTest, WideKeysOwnTheirCellsAndTheCursorJumpsKeyToKey) {
  // "A" 4 px wide covers two cells, "B" 5x6 covers three columns and both
  // rows, "C" has a missing image and covers nothing; "D" has no image.
  CZVFGadgetKeyboard* k = keyboard({key(0, 0, 'a', 'A'), key(2, 0, 'b', 0, kImage5x6),
                                    key(5, 0, 'c', 'C', kMissing), key(0, 1, 'd', 'D', 0xFFFF)});
  EXPECT_EQ(k->rect().width, 12);
  EXPECT_EQ(k->rect().height, 6);
  EXPECT_EQ(k->keyAt(1, 0)->character, 'a');
  EXPECT_EQ(k->keyAt(4, 1)->character, 'b');
  EXPECT_EQ(k->keyAt(5, 0), nullptr);
  EXPECT_EQ(k->keyAt(0, 1)->character, 'd');
  EXPECT_EQ(k->keyAt(1, 1), nullptr);
  EXPECT_EQ(k->keyAt(2, 1)->shifted, 'b');  // a shifted 0 is the character
  const struct {
    uint16_t key;
    int32_t answer;
    int column, row;
  } moves[] = {{39, 1, 2, 0}, {39, 2, 2, 0},  // past B's other cells: nothing further
               {37, 1, 1, 0},                 // onto A's second cell
               {37, 2, 1, 0},                 // only A's own cells are left
               {40, 2, 1, 0},                 // the cell below is empty
               {0xFFFF, 0, 0, 0},             // (the cursor set to A's first cell)
               {40, 1, 0, 1}, {40, 2, 0, 1}, {38, 1, 0, 0}};
  for (const auto& m : moves) {
    if (m.key == 0xFFFF) {
      k->setCursor(0, 0);
      continue;
    }
    EXPECT_EQ(k->handleKey(m.key, 1), m.answer) << m.key;
    EXPECT_EQ(k->cursorColumn(), m.column) << m.key;
    EXPECT_EQ(k->cursorRow(), m.row) << m.key;
  }
}

TEST_F(GraphicKeyboardTest, ShiftCapsAndTheHandlersTranslation) {
  CZVFGadgetKeyboard* k = keyboard({key(0, 0, 'a', 'A')});
  ASSERT_EQ(root->keyboard(), k);
  EXPECT_EQ(k->translateKey('a', 0), 'a');
  EXPECT_EQ(k->handleKey(16, 0), 2);
  EXPECT_TRUE(k->shift());
  EXPECT_EQ(k->translateKey('a', 0), 'A');
  EXPECT_EQ(k->translateKey('a', 1), 'a');  // navigation keys pass unchanged
  EXPECT_EQ(k->translateKey('1', 0), '1');
  EXPECT_EQ(k->handleKey(20, 1), 2);
  EXPECT_TRUE(k->caps());
  EXPECT_EQ(k->translateKey('z', 0), 'Z');  // both on: still capitals
  // The handler routes typed keys through the translation.
  world().keyAnswers[7] = 2;
  GadgetInitRecord init;
  init.id = 7;
  root->addGadget(&init, new TestGadget("gdtLbl"));
  world().input.clear();
  root->handleKey('q', 0);
  ASSERT_FALSE(world().input.empty());
  EXPECT_EQ(world().input.back(), "key 7 " + std::to_string('Q'));
}

TEST_F(GraphicKeyboardTest, PenMovesTheCursorAndStaysPressedUntilOutside) {
  CZVFGadgetKeyboard* k = keyboard({key(0, 0, 'a', 'A'), key(2, 0, 'b', 'B', kImage5x6)});
  const struct {
    int32_t phase;
    int x, y;
    bool pressed;
    int column;
  } steps[] = {{kZVFPenDown, 100, 100, true, 0}, {kZVFPenMove, 105, 101, true, 2},
               {kZVFPenUp, 107, 101, true, 3},   {kZVFPenMove, 200, 200, false, 3},
               {kZVFPenDown, 101, 101, true, 0}, {64, 101, 101, false, 0},
               {kZVFPenDown, 112, 106, true, 5}};  // the far edge holds to the last cell
  for (const auto& s : steps) {
    EXPECT_EQ(k->handlePen(s.phase, static_cast<int16_t>(s.x), static_cast<int16_t>(s.y)), 2);
    EXPECT_EQ(k->isPressed(), s.pressed) << s.x;
    EXPECT_EQ(k->cursorColumn(), s.column) << s.x;
  }
  EXPECT_EQ(k->handleKey(13, 1), 2);
  frame();
}

TEST_F(GraphicKeyboardTest, CellsOfSizeZeroAndKeysBeyondTheGrid) {
  const struct {
    int16_t cellWidth, cellHeight;
    uint8_t columns, rows;
  } grids[] = {{0, 3, 4, 2}, {2, 0, 4, 2}, {0, 0, 4, 2}, {2, 3, 0, 0}, {-4, 3, 4, 2}};
  for (const auto& g : grids) {
    root->removeAllGadgets();
    CZVFGadgetKeyboard* k = keyboard({key(0, 0, 'a', 'A'), key(3, 1, 'b', 'B', kImage5x6),
                                      key(200, 200, 'c', 'C', 0xFFFF)},
                                     g.columns, g.rows, g.cellWidth, g.cellHeight);
    k->handlePen(kZVFPenDown, 100, 100);
    k->handlePen(kZVFPenUp, 100, 100);
    k->handleKey(39, 1);
    k->handleKey(40, 1);
    k->handleKey(13, 1);
    root->selectGadget(6);
    frame();
    EXPECT_EQ(k->keyAt(200, 200), nullptr);
  }
}

}  // namespace
}  // namespace gadgettest
