// The gadget-list writer: a header's bytes as a commented array, the length
// of every record type, and the records it hands the form writer, which
// writes the same bytes again.
#include <gtest/gtest.h>

#include <functional>

#include "tools/lib/form_writer.h"
#include "tools/lib/gadget_record_writer.h"

namespace {

using namespace qmtools;

TEST(GadgetRecordWriter, HeaderBytes) {
  GadgetHeader h;
  h.id = 0x0102;
  // The first flag byte joins the anchored bit and the mode, 0x80 | 2 = 0x82; the gadget anchored
  // to and the offset follow, high byte first.
  h.x = GadgetAxis::anchored(0x0304, 2, 0x0005);
  // A code leaves the flag byte and the anchor zero and sits in the offset alone: code 4 comes out
  // as 0xFFF4.
  h.y = GadgetAxis::code(4);
  h.alignment = 1;
  h.up = 0x0A0B;
  GadgetListWriter w;
  // With an empty body the result is the bare header: 2 + 1 + 5 + 5 + 1 + 8 = 22 bytes.
  w.raw(h, 7, {});
  const std::vector<uint8_t> expected = {
      0x01, 0x02,              // id
      0x07,                    // type
      0x82, 0x03, 0x04, 0x00, 0x05,  // x: anchored, mode 2, to 0x0304, offset index 5
      0x00, 0x00, 0x00, 0xFF, 0xF4,  // y: the code for the whole inner height
      0x01,                    // centred
      0x0A, 0x0B, 0xFF, 0xFF,  // neighbours up, right
      0xFF, 0xFF, 0xFF, 0xFF,  // down, left
  };
  EXPECT_EQ(w.bytes(), expected);
  EXPECT_EQ(w.count(), 1);
}

TEST(GadgetRecordWriter, EveryTypeHasItsLength) {
  const GadgetHeader h;
  KeyboardRecord keys;
  // The keyboard and table lengths below hold for exactly two keys and three columns; change these
  // counts and 57 and 69 must change too.
  keys.keys.resize(2);
  TableRecord table;
  table.columns.resize(3);
  GadgetListWriter children;
  // One label of 30 bytes as the only child takes the nested record from 54 bytes to 54 + 30 = 84.
  children.label(h, {});
  const struct {
    std::function<void(GadgetListWriter&)> write;
    size_t length;
  } cases[] = {
      {[&](GadgetListWriter& w) { w.button(h, {}); }, 49},
      {[&](GadgetListWriter& w) { w.sliderbar(h, {}); }, 31},
      {[&](GadgetListWriter& w) { w.label(h, {}); }, 30},
      {[&](GadgetListWriter& w) { w.checkbox(h, {}); }, 45},
      {[&](GadgetListWriter& w) { w.textEntry(h, {}); }, 47},
      {[&](GadgetListWriter& w) { w.keyboard(h, keys); }, 57},
      {[&](GadgetListWriter& w) { w.graphic(h, {}); }, 29},
      {[&](GadgetListWriter& w) { w.link(h, {}); }, 41},
      {[&](GadgetListWriter& w) { w.list(h, {}); }, 58},
      {[&](GadgetListWriter& w) { w.timer(h, {}); }, 37},
      {[&](GadgetListWriter& w) { w.scrollText(h, {}); }, 55},
      {[&](GadgetListWriter& w) { w.table(h, table); }, 69},
      {[&](GadgetListWriter& w) { w.spinner(h, {}); }, 50},
      {[&](GadgetListWriter& w) { w.nested(h, {}, GadgetListWriter()); }, 54},
      {[&](GadgetListWriter& w) { w.nested(h, {}, children); }, 84},
      {[&](GadgetListWriter& w) { w.divider(h, {}); }, 29},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A new writer for each case, so that size() is the length of that one record.
    GadgetListWriter w;
    cases[i].write(w);
    EXPECT_EQ(w.size(), cases[i].length) << "case " << i;
  }
}

TEST(GadgetRecordWriter, TheFormWriterWritesItsRecordsAgain) {
  GadgetListWriter children;
  children.button(GadgetHeader{}, {}).label(GadgetHeader{}, {});
  GadgetHeader h;
  h.id = 5;
  h.x = GadgetAxis::at(9);
  GadgetListWriter w;
  // The order fixes the indices below: label 0, nested 1, divider 2. The two children count inside
  // the nested record, so the list has three records, not five.
  w.label(h, {}).nested(h, {}, children).divider(h, {});
  const std::vector<GadgetRecordFields> records = w.records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].type, 14);
  EXPECT_EQ(records[0].x, 9);
  std::vector<uint8_t> again;
  // The records joined with nothing between them must equal the list, children included.
  for (const GadgetRecordFields& r : records) {
    const std::vector<uint8_t> one = writeGadgetRecord(r);
    again.insert(again.end(), one.begin(), one.end());
  }
  EXPECT_EQ(again, w.bytes());
  FormFields form;
  form.gadgets = records;
  const std::vector<uint8_t> frm = writeForm(form);
  // The list ends the description, after its count.
  ASSERT_GE(frm.size(), w.size() + 2);
  EXPECT_EQ(std::vector<uint8_t>(frm.end() - static_cast<long>(w.size()), frm.end()), w.bytes());
  // The byte just before the list is the low byte of its count, 3 for the three outer records.
  EXPECT_EQ(frm[frm.size() - w.size() - 1], 3);
}

}  // namespace
