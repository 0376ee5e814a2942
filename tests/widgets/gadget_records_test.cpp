// Each record type reaches its gadget class converted: layout indexes as
// pixels (value i is 3 * i), string ids as texts, RGB as RGB565 or palette
// indexes, keys regrouped and table columns reversed; the header's anchors,
// alignment, neighbours and the form-wide values arrive as the builder
// parsed them. Each type's record has its length.
#include <functional>

#include "platform/zv_palette.h"
#include "tests/widgets/gadget_test_support.h"

namespace gadgettest {
namespace {

using namespace qmtools;

// The three primaries fill one RGB565 field each, so they print as f800, 7e0 and 1f, and a swapped
// channel shows at once.
constexpr Rgb kRedRgb{255, 0, 0};
constexpr Rgb kGreenRgb{0, 255, 0};
constexpr Rgb kBlueRgb{0, 0, 255};

// Shared by the list, scrolling text and table records. The image ids and alphas all differ, so a
// mixed-up field changes the printed text; white and black become ffff and 0. Keep it in step with
// kScrollText.
ScrollLookRecord scrollLook() {
  ScrollLookRecord s;
  s.up = 80;
  s.upPressed = 81;
  s.down = 82;
  s.downPressed = 83;
  s.arrowAlpha = 90;
  s.trackAlpha = 91;
  s.track = Rgb{255, 255, 255};
  s.thumbAlpha = 92;
  s.thumb = Rgb{0, 0, 0};
  return s;
}

// Every image id and alpha is different, so that swapped states cannot pass. minWidth is a layout
// index: 7 arrives as 21 pixels.
ButtonRecord buttonRecord() {
  ButtonRecord b;
  b.text = kTitleString;
  b.normal = {1, 2, 3, 100};
  b.pressed = {4, 5, 6, 101};
  b.focused = {7, 8, 9, 102};
  b.font = kFont;
  b.minWidth = 7;
  return b;
}

// Unpacks a palette colour whose lowest byte is red, then green, then blue. Each cast keeps just
// the low eight bits.
Rgb paletteRgb(int index) {
  const uint32_t c = ZVPaletteColour(index);
  return Rgb{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)};
}

// length is checked against both the writer and the loader. fields is a function, not a string,
// because the link case has to ask the palette for its expected text.
struct RecordCase {
  const char* name;
  const char* className;
  size_t length;
  std::function<void(GadgetListWriter&)> write;
  std::function<std::string()> fields;
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

const char* const kScrollText = "arrows 80,81,82,83/90 track 91:ffff thumb 92:0";

const RecordCase kRecords[] = {
    {"button", "gdtButton", 49, [](GadgetListWriter& w) { w.button(at(1, 0, 0), buttonRecord()); },
     [] { return std::string("text 'AB' normal 1,2,3/100 pressed 4,5,6/101 focused 7,8,9/102 font 200 min 21"); }},
    {"spinner", "gdtSpinner", 50,
     [](GadgetListWriter& w) {
       // 0xFFFF means no minimum and arrives as -1; it is not looked up as a layout index.
       // maxValue is a plain number, so 9 stays 9.
       ButtonRecord b = buttonRecord();
       b.minWidth = 0xFFFF;
       b.maxValue = 9;
       w.spinner(at(1, 0, 0), b);
     },
     [] { return std::string("text 'AB' normal 1,2,3/100 pressed 4,5,6/101 focused 7,8,9/102 font 200 min -1 max 9"); }},
    {"slider bar", "gdtSdrbr", 31,
     [](GadgetListWriter& w) { w.sliderbar(at(1, 0, 0), {20, 30, 21, 31, 22, 5}); },
     [] { return std::string("track 20/30 focused 21/31 thumb 22 step 5"); }},
    {"label", "gdtLbl", 30,
     [](GadgetListWriter& w) { w.label(at(1, 0, 0), {kOtherString, 10, 0xFFFF, kFont}); },
     [] { return std::string("text 'BA' size 30x-1 font 200"); }},
    {"check box: an empty string is no text, gap 0xFFFF is 0", "gdtChkBox", 45,
     [](GadgetListWriter& w) {
       // The marker 0xFFFF depends on the field: as the gap it gives 0, as the height it gives -1.
       // The text width 2 is a layout index and becomes 6, while group and flags pass unchanged.
       w.checkbox(at(1, 0, 0), {kEmptyString, 4, 30, 31, 40, 32, 33, 41, 0xFFFF, 2, 0xFFFF, kFont, 1});
     },
     [] { return std::string("text - group 4 images 30,31/40 focused 32,33/41 gap 0 text 6 height -1 font 200 flags 1"); }},
    {"text entry", "gdtTxtEnt", 47,
     [](GadgetListWriter& w) {
       // String id 0xFFFF means no text and prints as a dash. Width 30 is a layout index and
       // becomes 90, but the capacity 12 is a count and stays.
       w.textEntry(at(1, 0, 0), {0xFFFF, 12, 30, {40, 41, 42, 50}, {43, 44, 45, 51}, 46, 3, kFont});
     },
     [] { return std::string("text - capacity 12 width 90 frame 40,41,42/50 focused 43,44,45/51 caret 46 filter 3 font 200"); }},
    {"keyboard with two keys", "gdtKybd", 57,
     [](GadgetListWriter& w) {
       KeyboardRecord k;
       k.columns = 10;
       k.rows = 4;
       // Cell sizes are layout indexes, 8 and 9 giving 24 x 27, while the columns and rows above
       // are counts and are not converted.
       k.cellWidth = 8;
       k.cellHeight = 9;
       k.font = kFont;
       // The second key leaves out its images and alphas, so it shows the defaults: image 65535
       // with alpha 255, three times.
       k.keys = {{1, 2, 'a', 'A', 60, 61, 62, 63, 64, 65}, {3, 0, 'b', 'B'}};
       w.keyboard(at(1, 0, 0), k);
     },
     [] { return std::string("grid 10x4 cell 24x27 font 200 keys [1,2 aA 60/61 62/63 64/65] [3,0 bB 65535/255 65535/255 65535/255]"); }},
    {"graphic", "gdtGrphc", 29,
     [](GadgetListWriter& w) { w.graphic(at(1, 0, 0), {70, 128, 0xFFFF, 3}); },
     [] { return std::string("blob 70/128 size -1x9"); }},
    {"link: underlines become palette indexes", "gdtURL", 41,
     [](GadgetListWriter& w) {
       // The colours are taken from the palette itself, so each has an exact entry to be matched
       // to. The middle string is absent and arrives as no text.
       w.link(at(1, 0, 0), {1, kFont, paletteRgb(5), paletteRgb(100), paletteRgb(215), kTitleString,
                            0xFFFF, kOtherString});
     },
     [] {
       // The expected index comes from the same lookup instead of being assumed equal to i, so the
       // case also holds if two palette entries share a colour.
       auto index = [](int i) {
         const Rgb c = paletteRgb(i);
         return std::to_string(ZVRGBToPaletteIndex(c.red, c.green, c.blue));
       };
       return "width 3 font 200 lines " + index(5) + "," + index(100) + "," + index(215) +
              " texts 'AB' - 'BA'";
     }},
    {"list", "gdtLst", 58,
     [](GadgetListWriter& w) {
       // The record sets no row height, which is why the expected text says row -1. Width and
       // height are layout indexes, 50 and 60 giving 150 x 180.
       ListRecord l;
       l.width = 50;
       l.height = 60;
       l.frameAlpha = 10;
       l.frame = kRedRgb;
       l.backgroundAlpha = 11;
       l.background = kGreenRgb;
       l.selectionAlpha = 12;
       l.selection = kBlueRgb;
       l.flags = 2;
       l.scroll = scrollLook();
       w.list(at(1, 0, 0), l);
     },
     [] { return std::string("size 150x180 frame 10:f800 back 11:7e0 select 12:1f flags 2 row -1 ") + kScrollText; }},
    {"timer", "gdtTmr", 37,
     [](GadgetListWriter& w) {
       // Both sizes are absent and become -1. The start value 30 is not a layout index and is not
       // multiplied by 3.
       w.timer(at(1, 0, 0), {0xFFFF, 0xFFFF, kFont, 30, 0, kTitleString, kOtherString});
     },
     [] { return std::string("size -1x-1 font 200 start 30 texts 'AB' 'BA'"); }},
    {"scrolling text", "gdtSclTxt", 55,
     [](GadgetListWriter& w) {
       // Height is left unset and arrives as -1, next to a width of 4 * 3 = 12.
       ScrollTextRecord s;
       s.text = kTitleString;
       s.width = 4;
       s.font = kFont;
       s.frameAlpha = 1;
       s.frame = kRedRgb;
       s.backgroundAlpha = 2;
       s.background = kGreenRgb;
       s.scroll = scrollLook();
       w.scrollText(at(1, 0, 0), s);
     },
     [] { return std::string("text 'AB' size 12x-1 font 200 frame 1:f800 back 2:7e0 ") + kScrollText; }},
    {"table with three columns, each handed on reversed", "gdtTable", 69,
     [](GadgetListWriter& w) {
       TableRecord t;
       t.width = 50;
       t.frameAlpha = 10;
       t.frame = kRedRgb;
       t.backgroundAlpha = 11;
       t.background = kGreenRgb;
       t.selectionAlpha = 12;
       t.selection = kBlueRgb;
       t.scroll = scrollLook();
       t.flags = 3;
       t.visibleRows = 5;
       t.font = kFont;
       // The three values of a column come out back to front, so {50, 1, 0} is expected as
       // [0,1,50]. The 50 is not converted here, although the same 50 as the table's width becomes
       // 150.
       t.columns = {{50, 1, 0}, {30, 2, 1}, {20, 0, 1}};
       w.table(at(1, 0, 0), t);
     },
     [] {
       return std::string("size 150x-1 frame 10:f800 back 11:7e0 select 12:1f ") + kScrollText +
              " flags 3 rows 5 font 200 columns [0,1,50] [1,2,30] [1,0,20]";
     }},
    {"divider", "gdtDvdr", 29,
     [](GadgetListWriter& w) { w.divider(at(1, 0, 0), {{95, 96, 97, 98}}); },
     [] { return std::string("images 95,96,97/98"); }},
};

class RecordTest : public GadgetTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordTest, FieldsArriveConverted) {
  const RecordCase& c = GetParam();
  GadgetListWriter w;
  c.write(w);
  // The writer's size is asserted first, so a failure there points at the tools side and one in
  // the next check at the loader. Stopping here also keeps a wrong record from being loaded.
  ASSERT_EQ(w.size(), c.length);
  EXPECT_EQ(load(w), c.length);
  // A fatal check, because the lines below index the first entry.
  ASSERT_EQ(world().inits.size(), 1u);
  // Object names keep 9 characters ("gdtSpinner" is "gdtSpinne").
  EXPECT_EQ(world().inits[0].className, std::string(c.className).substr(0, 9));
  EXPECT_EQ(world().inits[0].fields, c.fields());
}

INSTANTIATE_TEST_SUITE_P(Types, RecordTest, ::testing::ValuesIn(kRecords),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                           // The class names are plain letters and differ from row to row, as
                           // GoogleTest requires of parameter names. A second row for the same
                           // class would need another scheme.
                           return std::string(info.param.className);
                         });

using HeaderTest = GadgetTest;

TEST_F(HeaderTest, AnchorsAlignmentNeighboursAndFormValues) {
  GadgetHeader h = withNeighbours(at(7, 0, 5, 2), 11, 12, 13, 14);
  // Mode 0x0F sets all the low bits, which shows that none of them is masked off. Offset index 4
  // arrives as 12, and position stays 0 because an anchored axis does not use it.
  h.x = GadgetAxis::anchored(3, 0x0F, 4);
  GadgetHeader plain = at(8, 6, 0, 5);
  // Not anchored: the anchor id and the low bits of the flags are not read.
  plain.x.flags = 0x05;
  plain.x.anchorId = 99;
  GadgetListWriter w;
  w.button(h, {}).label(plain, {});
  load(w);
  ASSERT_EQ(world().inits.size(), 2u);
  const GadgetInitRecord& a = world().inits[0].header;
  EXPECT_EQ(a.id, 7);
  EXPECT_EQ(a.type, 1u);
  EXPECT_EQ(a.hAnchor.anchored, 1);
  EXPECT_EQ(a.hAnchor.anchorId, 3);
  EXPECT_EQ(a.hAnchor.mode, 0x0F);
  EXPECT_EQ(a.hAnchor.offset, 12);
  EXPECT_EQ(a.hAnchor.position, 0);
  EXPECT_EQ(a.vAnchor.anchored, 0);
  EXPECT_EQ(a.vAnchor.position, 15);
  EXPECT_EQ(a.vAnchor.anchorId, 0);
  EXPECT_EQ(a.vAnchor.offset, 0);
  EXPECT_EQ(a.alignment, 2u);
  // Inset, focus colour and focus alpha are not set on the header above; they are the form-wide
  // values that the loader adds to what each gadget is given.
  EXPECT_EQ(a.inset, 2);
  EXPECT_EQ(a.focusColour, 0x07E0);
  EXPECT_EQ(a.focusAlpha, 200);
  EXPECT_EQ(std::vector<uint16_t>(a.neighbours, a.neighbours + 4),
            (std::vector<uint16_t>{11, 12, 13, 14}));
  const GadgetInitRecord& b = world().inits[1].header;
  EXPECT_EQ(b.hAnchor.anchored, 0);
  EXPECT_EQ(b.hAnchor.anchorId, 0);
  EXPECT_EQ(b.hAnchor.mode, 0);
  EXPECT_EQ(b.hAnchor.position, 18);
  EXPECT_EQ(b.alignment, 0u);  // 5 is no alignment
  EXPECT_EQ(b.neighbours[0], kZVFNoGadget);
  // A label keeps the base's focus defaults and no neighbours.
  CZVFGadget* label = root->findGadget(8);
  EXPECT_EQ(label->border(), 0);
  EXPECT_EQ(label->focusAlpha(), 127);
  // The button takes the form's inset of 2 as its border, in contrast to the label, which keeps 0.
  EXPECT_EQ(root->findGadget(7)->border(), 2);
}

TEST_F(HeaderTest, NestedHandlerTakesItsBorderTitleAndFill) {
  NestedHandlerRecord n;
  // Consecutive ids make the order visible: checking the last entry against kBorder + 7 shows that
  // the array arrived in full length.
  for (int i = 0; i < 8; ++i) n.border[i] = static_cast<uint16_t>(kBorder + i);
  n.borderAlpha = 200;
  n.titleFont = kFont;
  n.titleAlpha = 255;
  n.title = kTitleString;
  n.fillAlpha = 100;
  n.fill = kRedRgb;
  n.width = 40;
  n.height = 30;
  GadgetListWriter w;
  w.nested(at(50, 0, 0), n, GadgetListWriter());
  load(w);
  CZVFGadgetHandler* h = nested(50);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(h->name(), "gdtHndlr");
  EXPECT_TRUE(h->hasBorder());
  EXPECT_TRUE(h->hasTitle());
  EXPECT_EQ(std::u16string(h->titleText()), u"AB");
  EXPECT_EQ(h->borderImages()[7], kBorder + 7);
  EXPECT_EQ(h->requestedWidth(), 120);
  EXPECT_EQ(h->requestedHeight(), 90);
  // A nested handler holds no form pointer itself. Code that needs the form has to go through
  // getRootHandler, as just the root has it.
  EXPECT_EQ(h->form(), nullptr);
  EXPECT_EQ(h->getRootHandler(), root.get());
  EXPECT_EQ(root->form(), form.get());
}

TEST_F(HeaderTest, EveryTypeInOneListConsumesTheSumOfTheLengths) {
  GadgetListWriter w;
  size_t sum = 0;
  // All the records go into one writer and all carry id 1. Loading accepts the repeated ids, so
  // the root ends up with 14 gadgets plus the nested handler, 15 in all.
  for (const RecordCase& c : kRecords) {
    c.write(w);
    sum += c.length;
  }
  NestedHandlerRecord n;
  n.width = 10;
  w.nested(at(50, 0, 0), n, GadgetListWriter());
  // The nested handler has no row in the table, so its 54 bytes for an empty child list are added
  // by hand.
  sum += 54;
  EXPECT_EQ(load(w), sum);
  EXPECT_EQ(root->count(), 15);
}

TEST_F(HeaderTest, AFailedInitIsDeletedAndTheListGoesOn) {
  // Makes the init of gadget 3 fail. Its 30 bytes still count, 3 * 30 = 90, so the reader stays in
  // step and gadget 4 is built; the live count of 2 shows that the failed one was freed.
  world().failInit = {3};
  GadgetListWriter w;
  w.label(at(1, 0, 0), {}).label(at(3, 0, 0), {}).label(at(4, 0, 0), {});
  EXPECT_EQ(load(w), 90);
  EXPECT_EQ(ids(), (std::vector<uint16_t>{1, 4}));
  EXPECT_EQ(world().liveGadgets, 2);
}

// An application whose registry has no button class yet.
class UnregisteredTest : public GadgetTest {
 protected:
  // The fixture leaves the classes named here out of the registry. The name must match the
  // registered one exactly.
  std::set<std::string> unregistered() const override { return {"gdtButton"}; }
};

TEST_F(UnregisteredTest, AnUnknownClassIsSkipped) {
  GadgetListWriter w;
  w.label(at(1, 0, 0), {}).button(at(2, 0, 0), {}).label(at(3, 0, 0), {});
  // The button's 49 bytes are consumed although no object is made. Otherwise the second label
  // would be read from the middle of the button's record.
  EXPECT_EQ(load(w), 30 + 49 + 30);
  EXPECT_EQ(ids(), (std::vector<uint16_t>{1, 3}));
}

}  // namespace
}  // namespace gadgettest
