// The table gadget: keys and pens against its state and the events it
// sends, a table below the top of its handler, the row height that fits the
// rows, the saved state, and damaged records and streams refused cleanly.
#include "widgets/zvf_gadget_table.h"

#include <string>

#include <tinyxml.h>

#include "platform/zv_save_section.h"
#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using qmtools::ColumnRecord;
using qmtools::TableRecord;

// Arrows of the tests: up 5 x 6 (pressed 2 x 6), down 4 x 6 (pressed 4 x 2).
constexpr uint16_t kUp = kBorder + 4, kUpPressed = kBorder + 5, kDown = kBorder + 6,
                   kDownPressed = kBorder + 7;

// Every table made here has id 7 and lives in `root`, and every event it sends lands in
// `form->controls`. A test drives the table directly through its key and pen methods, then reads
// both the table's own state and that recorded list, so a wrong highlight and a wrong event show
// up separately.
class TableTest : public GadgetTest {
 protected:
  std::set<std::string> unregistered() const override { return {"gdtTable"}; }
  void SetUp() override {
    GadgetTest::SetUp();
    // The base set-up runs first because this line already uses `app`. The cast gives the lambda
    // the base pointer type as its return type.
    app->registerFactory("gdtTable", [] { return static_cast<CZVFObject*>(new CZVFGadgetTable()); });
  }

  // A table at (x, y) of the root with a text column and an image column.
  CZVFGadgetTable* make(int x, int y, int width, int height, int visibleRows, uint8_t flags = 2) {
    // Only position, size, row count and flags vary. The inset of 2, the arrows and the 60/40
    // columns are fixed, and the pixel sums in the tests rest on them: changing one here moves
    // expected values in nearly every test. Column 0 takes text, column 1 an image.
    GadgetInitRecord init;
    init.id = 7;
    init.type = kZVFGadgetTable;
    init.hAnchor.position = static_cast<int16_t>(x);
    init.vAnchor.position = static_cast<int16_t>(y);
    init.inset = 2;
    init.focusColour = 0x07E0;
    init.focusAlpha = 200;
    ZVFTableFields& f = init.table;
    // A height of 0xFFFF passes through this cast to int16_t as -1 with its bits unchanged, which
    // is how a caller asks for the automatic height.
    f.width = static_cast<int16_t>(width);
    f.height = static_cast<int16_t>(height);
    f.visibleRows = static_cast<uint8_t>(visibleRows);
    f.flags = flags;
    f.font = kFont;
    f.scroll.upImage = kUp;
    f.scroll.upPressedImage = kUpPressed;
    f.scroll.downImage = kDown;
    f.scroll.downPressedImage = kDownPressed;
    f.columns = {ZVFTableColumnEntry{0, 0, 60}, ZVFTableColumnEntry{1, 2, 40}};
    auto* table = new CZVFGadgetTable();
    EXPECT_GE(root->addGadget(&init, table), 0);
    return table;
  }
  // Even rows read "AB", odd rows "BA", and row i carries user data 100 + i, so a lost or swapped
  // row can be told from its neighbours. The index comes from addRow, so filling a table that
  // already has rows appends to it, with the pattern starting again at "AB".
  void fill(CZVFGadgetTable* t, int rows) {
    for (int i = 0; i < rows; ++i) {
      const uint16_t r = t->addRow();
      t->setCellText(0, r, i % 2 ? u"BA" : u"AB", 100 + i);
      t->setCell(1, r, kFont, 0);
    }
  }
  // Collects the row of each recorded event in the order sent, checking on the way that it came
  // from a table with id 7. The list is not cleared here; a test that loops over cases must empty
  // `form->controls` itself.
  std::vector<uint16_t> chosenRows() const {
    std::vector<uint16_t> rows;
    for (const ZVFControlEvent& e : form->controls) {
      EXPECT_EQ(e.kind, kZVFControlTable);
      EXPECT_EQ(e.gadgetId, 7);
      rows.push_back(e.rowIndex);
    }
    return rows;
  }
};

TEST_F(TableTest, KeysMoveTheHighlightAndEnterChoosesIt) {
  CZVFGadgetTable* t = make(0, 0, 100, 24, 2);
  fill(t, 3);
  EXPECT_EQ(t->highlightRow(), 0);  // the first row added became the highlight
  struct Step {
    uint16_t key;
    uint8_t navigation;
    int32_t answer;
    uint16_t highlight, top;
  };
  // All steps run on one table, so each starts from the state the last one left and their order
  // matters. With two rows visible, the second Down takes the highlight to row 2 and pulls the top
  // to 1. The first Up leaves the top at 1 because row 1 is still in view; only the next Up, to
  // row 0, scrolls back. A key at either end is answered as not handled.
  const Step steps[] = {
      {kZVFKeyDown, 1, kZVFHandled, 1, 0},    {kZVFKeyDown, 1, kZVFHandled, 2, 1},
      {kZVFKeyDown, 1, kZVFNotHandled, 2, 1}, {kZVFKeyUp, 1, kZVFHandled, 1, 1},
      {kZVFKeyUp, 1, kZVFHandled, 0, 0},      {kZVFKeyUp, 1, kZVFNotHandled, 0, 0},
      {kZVFKeyDown, 0, kZVFNotHandled, 0, 0},  // not a navigation key
      {kZVFKeyLeft, 1, kZVFNotHandled, 0, 0},  {kZVFKeyEnter, 1, kZVFHandled, 0, 0},
  };
  int i = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(t->handleKey(s.key, s.navigation), s.answer) << "step " << i;
    EXPECT_EQ(t->highlightRow(), s.highlight) << "step " << i;
    EXPECT_EQ(t->topRow(), s.top) << "step " << i;
    ++i;
  }
  // Nine steps, one event: moving the highlight sends nothing, and only Enter chooses a row.
  EXPECT_EQ(chosenRows(), std::vector<uint16_t>{0});
  EXPECT_EQ(t->selectedRow(), 0);
}

TEST_F(TableTest, AnEmptyTableChoosesNothing) {
  CZVFGadgetTable* t = make(10, 40, 100, 24, 2);
  EXPECT_EQ(t->handleKey(kZVFKeyEnter, 1), kZVFNotHandled);
  EXPECT_EQ(t->handleKey(kZVFKeyDown, 1), kZVFNotHandled);
  // The point lies inside the table, so the pen is taken even with no row under it. The keys
  // differ: with nothing to move or choose they are passed on as not handled.
  EXPECT_EQ(t->handlePen(kZVFPenDown, 20, 45), kZVFHandled);
  EXPECT_EQ(t->handlePen(kZVFPenUp, 20, 45), kZVFHandled);
  // Called directly as well, since choosing must stop by itself when there is no highlight and not
  // rely on the key or pen code checking first.
  t->chooseHighlightedRow();
  EXPECT_TRUE(form->controls.empty());
  EXPECT_EQ(t->selectedRow(), CZVFGadgetTable::kNone);
  // Rows that come and go: removing them leaves nothing to choose.
  fill(t, 2);
  t->removeAllRows();
  EXPECT_EQ(t->handlePen(kZVFPenUp, 20, 45), kZVFHandled);
  EXPECT_TRUE(form->controls.empty());
}

// Rows of 12 pixels (height 48, 4 visible), 10 rows, the bar on the right:
// the up arrow 6 high, the down arrow from 42, a track of 36, thumb 14.
TEST_F(TableTest, PensBelowTheTopOfTheHandlerHitRowsArrowsAndTrack) {
  struct Pen {
    int32_t phase;
    int dx, dy;  // from the table's corner
  };
  // In `pens`, phase 1 is down, 2 a move and 0 up. An answer of 1 means handled, while 2 comes
  // back for a pen outside the table and for the cancel phase 64. `chosen` stays empty when the
  // gesture ends on the bar.
  struct Case {
    const char* name;
    std::vector<Pen> pens;
    std::vector<int32_t> answers;
    uint16_t highlight, top;
    std::vector<uint16_t> chosen;
    bool upHeld, downHeld;
  };
  // A row is the distance from the corner divided by 12: 15 gives row 1, 27 gives row 2. Arrows
  // act on release, the track on pen down. A track tap at 40 gives (40 - 7 - 6) * 10 / 36 = 7,
  // held to 6 because the last four rows must fill the view; a tap at 7 gives a negative value,
  // held to 0. Wherever the top moves past the highlight, the highlight follows it.
  const std::vector<Case> cases = {
      {"tap on the second row", {{1, 10, 15}, {0, 10, 15}}, {1, 1}, 1, 0, {1}, false, false},
      {"down on a row, move to another, up there", {{1, 10, 3}, {2, 10, 27}, {0, 10, 27}}, {1, 1, 1}, 2, 0, {2}, false, false},
      {"row padding above the first row", {{0, 10, 0}}, {1}, 0, 0, {0}, false, false},
      {"outside the table", {{1, 10, -1}, {0, 120, 5}}, {2, 2}, 0, 0, {}, false, false},
      {"phase 32 does nothing", {{32, 10, 15}}, {1}, 0, 0, {}, false, false},
      {"down arrow pressed and released", {{1, 97, 45}, {0, 97, 45}}, {1, 1}, 1, 1, {}, false, false},
      {"down arrow held", {{1, 97, 45}}, {1}, 0, 0, {}, false, true},
      {"held arrow let go over the rows", {{1, 97, 45}, {2, 10, 15}, {0, 10, 15}}, {1, 1, 1}, 1, 0, {1}, false, false},
      {"up arrow at the top does not scroll", {{1, 97, 2}, {0, 97, 2}}, {1, 1}, 0, 0, {}, false, false},
      {"up arrow pressed, moved onto the down arrow", {{1, 97, 2}, {2, 97, 45}}, {1, 1}, 0, 0, {}, false, true},
      {"track near the bottom", {{1, 97, 40}}, {1}, 6, 6, {}, false, false},
      {"track at its top", {{1, 97, 7}}, {1}, 0, 0, {}, false, false},
      {"cancel lets an arrow go", {{1, 97, 45}, {64, 97, 45}}, {1, 2}, 0, 0, {}, false, false},
  };
  for (const Case& c : cases) {
    // The form outlives the tables, so without this the events of earlier cases would count
    // towards the next one.
    form->controls.clear();
    root->removeAllGadgets();
    CZVFGadgetTable* t = make(30, 100, 102, 48, 4);
    fill(t, 10);
    ASSERT_TRUE(t->scrollBarShown()) << c.name;
    ASSERT_EQ(t->rowHeight(), 12);
    ASSERT_EQ(t->trackHeight(), 36);
    std::vector<int32_t> answers;
    // The corner is added here, so the second-row tap arrives as (40, 115). Code that took the pen
    // as relative to the table would miss it, which a table at the origin could not reveal.
    for (const Pen& p : c.pens) {
      answers.push_back(t->handlePen(p.phase, static_cast<int16_t>(30 + p.dx),
                                     static_cast<int16_t>(100 + p.dy)));
    }
    EXPECT_EQ(answers, c.answers) << c.name;
    EXPECT_EQ(t->highlightRow(), c.highlight) << c.name;
    EXPECT_EQ(t->topRow(), c.top) << c.name;
    EXPECT_EQ(chosenRows(), c.chosen) << c.name;
    EXPECT_EQ(t->upPressed(), c.upHeld) << c.name;
    EXPECT_EQ(t->downPressed(), c.downHeld) << c.name;
  }
}

TEST_F(TableTest, TheTrackTapPutsTheThumbsMiddleUnderThePen) {
  // 10 rows, 4 visible, the up arrow 6 high and a track of 100: thumb 40,
  // and a tap 60 below the top gives (60 - 20 - 6) * 10 / 100 = 3.
  CZVFGadgetTable* t = make(0, 20, 100, 112, 4);
  fill(t, 10);
  // Height 112 less two arrows of 6 leaves 100, and 4 visible rows of 10 make the thumb 100 * 4 /
  // 10 = 40.
  ASSERT_EQ(t->trackHeight(), 100);
  ASSERT_EQ(t->thumbSize(), 40);
  EXPECT_EQ(t->handlePen(kZVFPenDown, 97, 20 + 60), kZVFHandled);
  EXPECT_EQ(t->topRow(), 3);
  EXPECT_EQ(t->highlightRow(), 3);  // pulled into view
}

TEST_F(TableTest, AnAutomaticHeightFitsTheRows) {
  // Text rows of the 8-pixel font with 2 pixels above and below: 12 a row.
  CZVFGadgetTable* t = make(0, 0, 100, 0xFFFF, 5, 0);
  EXPECT_EQ(t->rowHeight(), 0);
  EXPECT_EQ(t->rect().height, 0);
  // With nothing measured the rows have no height: a tap hits no row.
  t->addRow();
  EXPECT_EQ(t->rowHeight(), 0);
  t->handlePen(kZVFPenUp, 5, 0);
  EXPECT_TRUE(form->controls.empty());
  t->setCellText(0, 0, u"AB", 0);
  t->addRow();
  t->setCellText(0, 1, u"B", 0);
  t->layout();
  EXPECT_EQ(t->rowHeight(), 12);
  // Two rows of 12: the automatic height follows the rows present, not the five that may be
  // visible.
  EXPECT_EQ(t->rect().height, 24);
  // The tallest cell decides: the 8-pixel glyph image as tall as the text,
  // a 6-pixel image less.
  t->setCell(1, 0, kBorder + 4, 0);
  t->layout();
  EXPECT_EQ(t->rowHeight(), 12);
  t->setCellText(0, 0, nullptr, 0);
  t->setCellText(0, 1, nullptr, 0);
  t->layout();
  // With the texts gone only the 6-pixel image is left to measure: 6 + 2 + 2 = 10. The row height
  // can shrink again, but the new size is read only after layout() has run.
  EXPECT_EQ(t->rowHeight(), 10);
  EXPECT_EQ(t->rect().height, 20);
}

TEST_F(TableTest, ColumnsShareTheRowWidth) {
  CZVFGadgetTable* t = make(0, 0, 104, 24, 2);
  // No bar yet: 104 - 2 x 2 = 100 wide; 60 % and 40 %.
  EXPECT_EQ(t->rowWidth(), 100);
  EXPECT_EQ(t->column(0).x, 2);
  EXPECT_EQ(t->column(0).width, 60);
  EXPECT_EQ(t->column(1).x, 62);
  EXPECT_EQ(t->column(1).width, 40);
  fill(t, 3);
  // The bar takes the up arrow's width.
  EXPECT_EQ(t->rowWidth(), 95);
  EXPECT_EQ(t->column(1).width, 38);
}

TEST_F(TableTest, CellsOfTheOtherKindOrOutsideReadAsNothing) {
  CZVFGadgetTable* t = make(0, 0, 100, 24, 2);
  fill(t, 2);
  EXPECT_EQ(std::u16string(t->getCellText(0, 1)), u"BA");
  EXPECT_EQ(t->getCellText(1, 1), nullptr);
  // Each getter answers only for its own kind of column: the image column has a value but a null
  // text, the text column a text but the value 0. A column or row out of range gives the same null
  // or 0.
  EXPECT_EQ(t->getCellValue(1, 1), kFont);
  EXPECT_EQ(t->getCellValue(0, 1), 0);
  EXPECT_EQ(t->getCellValue(2, 0), 0);
  EXPECT_EQ(t->getCellText(0, 2), nullptr);
  EXPECT_EQ(t->getCellUserData(0, 1), 101u);
  t->setCell(0, 0, kTitleString, 0);  // a string id for a text column
  EXPECT_EQ(std::u16string(t->getCellText(0, 0)), u"AB");
  t->replaceCellTextToken(0, 0, u"B", u"BBB");
  EXPECT_EQ(std::u16string(t->getCellText(0, 0)), u"ABBB");
  t->setCellText(5, 5, u"x", 0);
  // With two rows, index 9 is refused and the selection stays at none instead of being moved to
  // the last row.
  t->selectRow(9);
  EXPECT_EQ(t->selectedRow(), CZVFGadgetTable::kNone);
  t->selectRow(1);
  EXPECT_EQ(t->selectedRow(), 1);
}

TEST_F(TableTest, TheSavedStateKeepsRowsTextsAndIndexes) {
  CZVFGadgetTable* t = make(0, 0, 102, 48, 4);
  fill(t, 6);
  // A null text with user data of its own: after the restore it must still read as null, not as an
  // empty string, and keep its 9.
  t->setCellText(0, 5, nullptr, 9);
  // Gives the three indexes a known place: the key moves the highlight to 1, selectRow sets 2
  // without touching the highlight, and the arrow tap scrolls the top to 1, where row 1 is still
  // visible.
  t->handleKey(kZVFKeyDown, 1);
  t->selectRow(2);
  t->handlePen(kZVFPenDown, 97, 45);
  t->handlePen(kZVFPenUp, 97, 45);  // topRow 1
  const std::vector<uint8_t> bytes = save(t);
  // topRow 1, highlight 1, selected 2, 6 rows; the first row's text cell:
  // value 0xFFFF, userData 100, 3 characters "AB\0"; its image cell: the
  // font's blob, userData 0, no text; ...; the base's visible byte last.
  const std::vector<uint8_t> head = {0, 1, 0, 1, 0, 2, 0, 6,
                                     0xFF, 0xFF, 0, 0, 0, 100, 0, 3, 0, 'A', 0, 'B', 0, 0,
                                     0, 200, 0, 0, 0, 0, 0, 0};
  // Must stop the test on failure, because the next line forms an iterator `head.size()` bytes
  // into the stream. Numbers are stored high byte first: 8 bytes of header, 14 for the text cell
  // and 8 for the image cell make 30.
  ASSERT_GT(bytes.size(), head.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);
  EXPECT_EQ(bytes.back(), 1);

  // The stream holds rows but no columns, so the receiving table has to be made with the same
  // columns for the cells to fall into place.
  CZVFGadgetTable* other = make(0, 0, 102, 48, 4);
  ASSERT_EQ(restore(other, bytes), 0);
  EXPECT_EQ(other->rowCount(), 6);
  EXPECT_EQ(other->topRow(), 1);
  EXPECT_EQ(other->highlightRow(), 1);
  EXPECT_EQ(other->selectedRow(), 2);
  EXPECT_EQ(std::u16string(other->getCellText(0, 3)), u"BA");
  EXPECT_EQ(other->getCellText(0, 5), nullptr);
  EXPECT_EQ(other->getCellUserData(0, 5), 9u);
  EXPECT_EQ(other->getCellValue(1, 4), kFont);
}

TEST_F(TableTest, TheSettingsTreeFormKeepsRowsInOrder) {
  CZVFGadgetTable* t = make(0, 0, 102, 48, 4);
  fill(t, 6);
  t->setCellText(0, 2, u"BBB", 77);
  t->selectRow(4);
  t->handleKey(kZVFKeyDown, 1);
  TiXmlElement element("table");
  ZVSaveSection writing(&element);
  writing.setWriting(true);
  ASSERT_EQ(t->serializeNode(&writing), 0);
  // Rows are numbered from the count down in list order.
  ASSERT_NE(element.FirstChildElement("row-6"), nullptr);
  ASSERT_NE(element.FirstChildElement("row-1"), nullptr);
  EXPECT_EQ(element.FirstChildElement("row-7"), nullptr);

  CZVFGadgetTable* other = make(0, 0, 102, 48, 4);
  // One row is already there, so the count of 6 below shows that reading replaces the rows; adding
  // to them would give 7.
  fill(other, 1);
  ZVSaveSection reading(&element);
  ASSERT_EQ(other->serializeNode(&reading), 0);
  ASSERT_EQ(other->rowCount(), 6);
  EXPECT_EQ(other->highlightRow(), 1);
  EXPECT_EQ(other->selectedRow(), 4);
  EXPECT_EQ(std::u16string(other->getCellText(0, 2)), u"BBB");
  EXPECT_EQ(other->getCellUserData(0, 2), 77u);
  EXPECT_EQ(std::u16string(other->getCellText(0, 3)), u"BA");
  EXPECT_EQ(other->getCellValue(1, 5), kFont);
  // A tree whose rows are missing keeps the rows found and indexes inside them.
  element.RemoveChild(element.FirstChildElement("row-4"));
  ZVSaveSection damaged(&element);
  ASSERT_EQ(other->serializeNode(&damaged), 0);
  // Row 0 is stored as row-6, so row-4 is row 2. Reading stops at that first gap and keeps rows 0
  // and 1, although later ones are still in the tree. The saved selection of 4 now lies outside
  // and becomes none.
  EXPECT_EQ(other->rowCount(), 2);
  EXPECT_EQ(other->selectedRow(), CZVFGadgetTable::kNone);
}

TEST_F(TableTest, DamagedStreamsAreRefusedWithoutAReadPastThem) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
    uint16_t rows, top, highlight, selected;
    std::u16string firstText;
  };
  // One row of {text, image}: value, userData, length, characters.
  const std::vector<Case> cases = {
      {"a text without its terminator",
       {0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0, 0, 0, 0, 0, 2, 0, 'A', 0, 'B', 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 1},
       0, 1, 0, 0, 0, u"A"},
      {"a text longer than the bytes",
       {0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 'A'}, ZVFStream::kPastEnd, 0, 0,
       CZVFGadgetTable::kNone, CZVFGadgetTable::kNone, u""},
      {"more rows than bytes keeps the whole rows read",
       {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF},
       ZVFStream::kPastEnd, 1, 0, 0, 0, u""},
      {"indexes past the rows", {0, 50, 0, 60, 0, 70, 0, 0, 1}, 0, 0, 0, CZVFGadgetTable::kNone,
       CZVFGadgetTable::kNone, u""},
      {"cut in the header", {0, 0, 0}, ZVFStream::kPastEnd, 3, 0, 0, CZVFGadgetTable::kNone, u"AB"},
  };
  for (const Case& c : cases) {
    root->removeAllGadgets();
    CZVFGadgetTable* t = make(0, 0, 102, 48, 4);
    fill(t, 3);
    EXPECT_EQ(restore(t, c.bytes), c.result) << c.name;
    EXPECT_EQ(t->rowCount(), c.rows) << c.name;
    EXPECT_EQ(t->topRow(), c.top) << c.name;
    EXPECT_EQ(t->highlightRow(), c.highlight) << c.name;
    EXPECT_EQ(t->selectedRow(), c.selected) << c.name;
    // An empty `firstText` means there is no text to compare. The test is needed because
    // getCellText may return null there, and a std::u16string must not be built from a null
    // pointer.
    if (!c.firstText.empty()) {
      EXPECT_EQ(std::u16string(t->getCellText(0, 0)), c.firstText) << c.name;
    }
    // Whatever is left still draws and takes the pen.
    graphics().invalidateAll();
    t->drawGadget(255);
    // At 12 pixels a row this is row 1, which the tables left with one row or none do not have.
    t->handlePen(kZVFPenUp, 10, 15);
  }
}

TEST_F(TableTest, DamagedRecordsAreRefusedCleanly) {
  // Starts from a sound record and lets a case spoil one part. A count of -1 is used where the
  // count is not under test; 40 claims far more columns than the single one given.
  auto record = [](uint8_t visibleRows, uint16_t height, std::vector<ColumnRecord> columns, int count) {
    TableRecord r;
    r.width = 30;  // 90 pixels
    r.height = height;
    r.visibleRows = visibleRows;
    r.flags = 2;
    r.font = kFont;
    r.columns = std::move(columns);
    r.columnCount = count;
    return r;
  };
  struct Case {
    const char* name;
    TableRecord r;
    size_t cut;  // bytes taken off the end
    bool made;
  };
  const std::vector<Case> cases = {
      {"no visible rows", record(0, 10, {{100, 0, 0}}, -1), 0, true},
      {"no visible rows, automatic height", record(0, 0xFFFF, {{100, 0, 0}}, -1), 0, true},
      {"no columns", record(3, 10, {}, -1), 0, true},
      {"columns past a hundred percent", record(3, 10, {{200, 2, 0}, {255, 1, 1}}, -1), 0, true},
      {"a column count past the bytes", record(3, 10, {{50, 0, 0}}, 40), 0, false},
      {"cut inside the fixed part", record(3, 10, {}, -1), 5, false},
      {"cut inside the columns", record(3, 10, {{50, 0, 0}, {50, 0, 0}}, -1), 2, false},
  };
  for (const Case& c : cases) {
    // Every case uses id 7, so a table left from the case before could be found below and make a
    // refused record look accepted.
    root->removeAllGadgets();
    GadgetListWriter w;
    w.table(at(7, 2, 30), c.r);
    std::vector<uint8_t> bytes = w.bytes();
    // The cut comes off the end of the finished bytes. Without columns the fixed part is the end,
    // so 5 bytes fall inside it; with two columns, 2 bytes break the second.
    bytes.resize(bytes.size() - c.cut);
    loadBytes(1, bytes);
    auto* t = dynamic_cast<CZVFGadgetTable*>(root->findGadget(7));
    EXPECT_EQ(t != nullptr, c.made) << c.name;
    if (!t) continue;
    // A record with 0 visible rows is accepted but raised to at least 1, since the row height
    // comes from dividing the table's height by this number.
    EXPECT_GE(t->visibleRows(), 1) << c.name;
    fill(t, 5);
    // No record here has more than two columns, so column 2 is out of range each time, and for the
    // record without columns all three are.
    for (uint16_t col = 0; col < 3; ++col) t->setCellText(col, 1, u"AB", 0);
    graphics().invalidateAll();
    root->drawGadget(255);
    graphics().flush();
    for (int y = 85; y < 140; y += 3) {
      // Sweeps from 85 to 139 in steps of 3, pressing at x 10 and letting go at x 88, so a gesture
      // begins and ends over different parts. Nothing is compared: the case passes if drawing,
      // pens and keys all get through.
      t->handlePen(kZVFPenDown, 10, static_cast<int16_t>(y));
      t->handlePen(kZVFPenUp, 88, static_cast<int16_t>(y));
    }
    t->handleKey(kZVFKeyDown, 1);
    t->handleKey(kZVFKeyEnter, 1);
  }
}

}  // namespace
}  // namespace gadgettest
