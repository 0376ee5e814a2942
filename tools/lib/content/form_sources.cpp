/*
 * Compiles the JSON description of one form into a kFRM resource. addForm walks the top-level
 * fields, whose handlers fill one FormFields: the header directly, the frame as a finished block
 * of bytes, and the gadgets as the records of a GadgetListWriter. addGadget reads the header
 * common to all gadgets, then the fields of the gadget's type, and hands both to the writer in
 * source order. Checks that depend on several fields wait until all of them have been read, so the
 * order of fields in the source does not matter.
 */
#include "tools/lib/content/form_sources.h"

#include "compat/wide_text.h"
#include "tools/lib/byte_writer.h"
#include "tools/lib/content/json_fields.h"
#include "tools/lib/content/json_source.h"
#include "tools/lib/form_writer.h"
#include "tools/lib/gadget_record_writer.h"

namespace qmcontent {
namespace {

using qmtools::GadgetAxis;
using qmtools::GadgetHeader;
using qmtools::GadgetListWriter;

// A position axis: a layout index (a number), {"code": n} or
// {"anchor": gadget id, "mode": m, "offset": layout index}.
GadgetAxis readAxis(const JsonNode& n) {
  // A plain index stops at 0xFFEF, so the top sixteen 16-bit values cannot be given this way.
  // Anchors and offsets below may use the full range.
  if (n.value().is_number()) return GadgetAxis::at(static_cast<uint16_t>(n.integer(0, 0xFFEF)));
  if (n.has("code")) {
    n.expectObject({"code"});
    return GadgetAxis::code(static_cast<uint8_t>(n.at("code").integer(0, 15)));
  }
  n.expectObject({"anchor", "mode", "offset"});
  return GadgetAxis::anchored(static_cast<uint16_t>(n.at("anchor").integer(0, 0xFFFF)),
                              static_cast<uint8_t>(n.at("mode").integer(0, 15)),
                              static_cast<uint16_t>(n.at("offset").integer(0, 0xFFFF)));
}

// The common header fields of a gadget.
Fields& headerFields(Fields& f, GadgetHeader* h) {
  // Returns the same reader so that the caller can go on with the fields of the gadget's type. The
  // handlers keep the pointer h, so the header must outlive the reading. "type" is only skipped
  // here because addGadget reads it itself.
  return f.u16("id", &h->id)
      .skip("type")
      .custom("x", [h](const JsonNode& n) { h->x = readAxis(n); })
      .custom("y", [h](const JsonNode& n) { h->y = readAxis(n); })
      .custom("align", [h](const JsonNode& n) {
        // Stored as 0 for left, 1 for centre and 2 for right.
        const std::string a = n.choice({"left", "centre", "right"});
        h->alignment = a == "centre" ? 1 : a == "right" ? 2 : 0;
      })
      .custom("neighbours", [h](const JsonNode& n) {
        Fields(n).u16("up", &h->up).u16("right", &h->right).u16("down", &h->down).u16("left", &h->left).done();
      });
}

// Each branch follows the same steps: fill the record of the type, finish the reader with done(),
// then append header and record to the list. A new type needs its name in the choice below as well
// as a branch, because whatever no branch claims is treated as raw.
void addGadget(const JsonNode& g, GadgetListWriter* list) {
  GadgetHeader h;
  Fields f(g);
  headerFields(f, &h);
  const std::string type = g.at("type").choice({"button", "spinner", "slider", "label", "checkbox", "text_entry",
                                                "keyboard", "graphic", "link", "list", "timer", "scroll_text",
                                                "table", "divider", "raw"});
  // Asked for explicitly, since the header would otherwise go out with whatever id it starts with.
  if (!g.has("id")) g.fail("a gadget needs its \"id\"");
  if (type == "button" || type == "spinner") {
    qmtools::ButtonRecord r;
    f.u16("text", &r.text).images("normal", &r.normal).images("pressed", &r.pressed).images("focused", &r.focused)
        .u16("font", &r.font).u16("min_width", &r.minWidth);
    // The two types share one record, but only a spinner reads max_value; a button leaves maxValue
    // as the record starts it.
    if (type == "spinner") f.u8("max_value", &r.maxValue);
    f.done();
    type == "button" ? list->button(h, r) : list->spinner(h, r);
  } else if (type == "slider") {
    qmtools::SliderbarRecord r;
    f.u16("track", &r.track).u8("track_alpha", &r.trackAlpha).u16("focused_track", &r.focusedTrack)
        .u8("focused_track_alpha", &r.focusedTrackAlpha).u16("thumb", &r.thumb).u8("step", &r.step).done();
    list->sliderbar(h, r);
  } else if (type == "label") {
    qmtools::LabelRecord r;
    f.u16("text", &r.text).u16("width", &r.width).u16("height", &r.height).u16("font", &r.font).done();
    list->label(h, r);
  } else if (type == "checkbox") {
    qmtools::CheckboxRecord r;
    f.u16("text", &r.text).u16("radio_group", &r.radioGroup).u16("box", &r.box).u16("checked", &r.checked)
        .u8("alpha", &r.alpha).u16("focused_box", &r.focusedBox).u16("focused_checked", &r.focusedChecked)
        .u8("focused_alpha", &r.focusedAlpha).u16("gap", &r.gap).u16("text_width", &r.textWidth)
        .u16("height", &r.height).u16("font", &r.font).u8("flags", &r.flags).done();
    list->checkbox(h, r);
  } else if (type == "text_entry") {
    qmtools::TextEntryRecord r;
    f.u16("text", &r.text).u16("capacity", &r.capacity).u16("width", &r.width).images("frame", &r.frame)
        .images("focused_frame", &r.focusedFrame).u16("caret", &r.caret).u8("filter", &r.filter)
        .u16("font", &r.font).done();
    list->textEntry(h, r);
  } else if (type == "keyboard") {
    qmtools::KeyboardRecord r;
    // The look every key has unless it gives its own.
    qmtools::KeyRecord look;
    // Used twice: once for the keyboard's common look and once for each key, where it writes over
    // a copy of that look.
    auto lookFields = [](Fields& kf, qmtools::KeyRecord* k) -> Fields& {
      return kf.u16("normal", &k->normal).u8("normal_alpha", &k->normalAlpha).u16("highlighted", &k->highlighted)
          .u8("highlighted_alpha", &k->highlightedAlpha).u16("pressed", &k->pressed)
          .u8("pressed_alpha", &k->pressedAlpha);
    };
    // A key's character is one character of Windows-1252, or a number for
    // the keys without a printable one.
    auto character = [](uint8_t* v) {
      // The returned handler holds a copy of the pointer v, not of the byte, so the key record
      // must stay in place until its reader is done.
      return [v](const JsonNode& n) {
        if (n.value().is_number()) {
          *v = static_cast<uint8_t>(n.integer(0, 255));
          return;
        }
        const std::u16string text = compat::utf8ToWide(n.text());
        // Exactly one UTF-16 unit is accepted: "é" gives 233, while an empty string, two letters
        // or a character outside the 16-bit range gives -1 and fails.
        const int ansi = text.size() == 1 ? compat::wideToAnsi(text[0]) : -1;
        if (ansi < 0) n.fail("must be one character of Windows-1252 or a number 0 to 255");
        *v = static_cast<uint8_t>(ansi);
      };
    };
    // The handler below only stores the key nodes. They are read after done(), when the common
    // look and the grid size are known, wherever these stand in the source.
    std::vector<JsonNode> keys;
    f.u8("columns", &r.columns).u8("rows", &r.rows).u16("cell_width", &r.cellWidth).u16("cell_height", &r.cellHeight)
        .u16("font", &r.font)
        .custom("key_look", [&](const JsonNode& n) {
          Fields kf(n);
          lookFields(kf, &look).done();
        })
        .custom("keys", [&](const JsonNode& n) { keys = n.elements(); })
        .skip("key_rows")
        .done();
    for (const JsonNode& k : keys) {
      qmtools::KeyRecord key = look;
      Fields kf(k);
      kf.u8("column", &key.column).u8("row", &key.row).custom("character", character(&key.character))
          .custom("shifted", character(&key.shifted));
      lookFields(kf, &key).done();
      // Has to follow the reading of the key, as it copies the character just read. A key without
      // "shifted" sends the same character in both states.
      if (!k.has("shifted")) key.shifted = key.character;
      // Columns and rows count from 0, so a keyboard of 10 columns takes 0 to 9.
      if (key.column >= r.columns || key.row >= r.rows) k.fail("the key lies outside the keyboard's grid");
      r.keys.push_back(key);
    }
    // The short form: rows of text, each character at its column a key that
    // sends its small letter (or itself) and, shifted, its capital; a space
    // leaves the cell empty.
    if (g.has("key_rows")) {
      // These keys are appended after those of "keys", so a keyboard may use both forms. The row
      // "QW E" makes keys in columns 0, 1 and 3.
      const JsonNode rows = g.at("key_rows");
      uint8_t row = 0;
      for (const JsonNode& line : rows.elements()) {
        const std::string text = line.text();
        for (size_t c = 0; c < text.size(); ++c) {
          // Skipped before the grid check, so spaces beyond the last column do no harm.
          if (text[c] == ' ') continue;
          const char ch = text[c];
          qmtools::KeyRecord key = look;
          key.column = static_cast<uint8_t>(c);
          key.row = row;
          // "Q" gives character q (113) and shifted Q (81). Only capitals are converted: "1" or a
          // small "q" sends itself in both states, so letters are written as capitals in the rows.
          key.character = static_cast<uint8_t>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
          key.shifted = static_cast<uint8_t>(ch);
          if (key.column >= r.columns || key.row >= r.rows) line.fail("a key lies outside the keyboard's grid");
          r.keys.push_back(key);
        }
        ++row;
      }
    }
    // Counted only here, when the keys of both forms are together.
    if (r.keys.size() > 255) g.fail("a keyboard holds at most 255 keys");
    list->keyboard(h, r);
  } else if (type == "graphic") {
    qmtools::GraphicRecord r;
    f.u16("blob", &r.blob).u8("alpha", &r.alpha).u16("width", &r.width).u16("height", &r.height).done();
    list->graphic(h, r);
  } else if (type == "link") {
    qmtools::LinkRecord r;
    f.u16("width", &r.width).u16("font", &r.font).rgb("underline", &r.underline)
        .rgb("focused_underline", &r.focusedUnderline).rgb("pressed_underline", &r.pressedUnderline)
        .u16("text", &r.text).u16("url", &r.url).u16("no_url_text", &r.noUrlText).done();
    list->link(h, r);
  } else if (type == "list") {
    qmtools::ListRecord r;
    f.u16("width", &r.width).u16("height", &r.height).u8("frame_alpha", &r.frameAlpha).rgb("frame", &r.frame)
        .u8("background_alpha", &r.backgroundAlpha).rgb("background", &r.background)
        .u8("selection_alpha", &r.selectionAlpha).rgb("selection", &r.selection).u8("flags", &r.flags)
        .u16("min_row_height", &r.minRowHeight).scroll("scroll", &r.scroll).done();
    list->list(h, r);
  } else if (type == "timer") {
    qmtools::TimerRecord r;
    // The start time has 32 bits; 16 bits would end at 65535 seconds, a little over 18 hours.
    f.u16("width", &r.width).u16("height", &r.height).u16("font", &r.font).u32("start_seconds", &r.startSeconds)
        .u16("token", &r.token).u16("template", &r.templateText).done();
    list->timer(h, r);
  } else if (type == "scroll_text") {
    qmtools::ScrollTextRecord r;
    f.u16("text", &r.text).u16("width", &r.width).u16("height", &r.height).u16("font", &r.font)
        .u8("frame_alpha", &r.frameAlpha).rgb("frame", &r.frame).u8("background_alpha", &r.backgroundAlpha)
        .rgb("background", &r.background).scroll("scroll", &r.scroll).done();
    list->scrollText(h, r);
  } else if (type == "table") {
    qmtools::TableRecord r;
    f.u16("width", &r.width).u16("height", &r.height).u8("frame_alpha", &r.frameAlpha).rgb("frame", &r.frame)
        .u8("background_alpha", &r.backgroundAlpha).rgb("background", &r.background)
        .u8("selection_alpha", &r.selectionAlpha).rgb("selection", &r.selection).scroll("scroll", &r.scroll)
        .u8("flags", &r.flags).u8("visible_rows", &r.visibleRows).u16("font", &r.font)
        .custom("columns", [&r](const JsonNode& n) {
          // The columns are appended in source order, each from a fresh record, so nothing carries
          // over from one column to the next.
          for (const JsonNode& c : n.elements()) {
            qmtools::ColumnRecord column;
            Fields(c).u8("width_percent", &column.widthPercent).u8("alignment", &column.alignment)
                .u8("flags", &column.flags).done();
            r.columns.push_back(column);
          }
          if (r.columns.size() > 255) n.fail("at most 255 columns");
        })
        .done();
    list->table(h, r);
  } else if (type == "divider") {
    qmtools::DividerRecord r;
    f.images("images", &r.images).done();
    list->divider(h, r);
  } else {
    // A gadget type without named fields yet: its type byte and body bytes.
    uint8_t typeByte = 0;
    std::vector<uint8_t> body;
    f.u8("type_byte", &typeByte)
        .custom("body", [&body](const JsonNode& n) {
          const std::string hex = n.text();
          // Tested before the loop, so that each step finds a full pair: "0aff" gives the bytes 10
          // and 255.
          if (hex.size() % 2) n.fail("must be an even number of hex digits");
          for (size_t i = 0; i < hex.size(); i += 2) {
            const std::string pair = hex.substr(i, 2);
            // Both digits are checked first because std::stoul alone is more lenient: it would
            // read "1g" as 1 and accept a sign or a leading space.
            if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) n.fail("must be hex digits");
            body.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
          }
        })
        .done();
    // 0 is also the value left when nothing was read, so a raw gadget never goes out without a
    // real type byte.
    if (typeByte == 0) g.at("type_byte").fail("a raw gadget needs its type byte 1 to 255");
    list->raw(h, typeByte, body);
  }
}

}  // namespace

// Reads one form file, records it in inputs and adds the result to out under the form's own id.
// Nothing is added before the whole source has been read and checked.
void addForm(const std::string& contentDir, const std::string& file, ResourceList* out, std::set<std::string>* inputs) {
  JsonSource source(contentDir, file);
  inputs->insert(source.fullPath());
  const JsonNode root = source.root();
  qmtools::FormFields form;
  uint16_t formId = 0;
  // A separate flag, because 0 is a valid form id and so cannot mean that none was given.
  bool hasId = false;
  qmtools::FormHeaderFields& h = form.header;
  Fields(root)
      .custom("id", [&](const JsonNode& n) {
        formId = static_cast<uint16_t>(n.integer(0, 0xFFFE));
        hasId = true;
      })
      .custom("header", [&](const JsonNode& n) {
        Fields(n)
            .ids("frame_images", &h.frameImages).u8("frame_alpha", &h.frameAlpha)
            .ids("title_bar_images", &h.titleBarImages).u8("title_bar_alpha", &h.titleBarAlpha)
            .u16("title_font", &h.titleFont).u8("title_alpha", &h.titleAlpha).u16("title", &h.titleString)
            .u8("background_alpha", &h.backgroundAlpha).rgb("background", &h.background)
            .u8("gadget_alpha", &h.gadgetAlpha).rgb("gadget_colour", &h.gadgetColour)
            .u16("width", &h.widthIndex).u16("height", &h.heightIndex).u16("menu", &h.menuId)
            .u16("flags", &h.flags).done();
      })
      .custom("frame", [&](const JsonNode& n) {
        qmtools::FrameRecordFields r;
        // Makes the handler for one of the two buttons, which have the same fields. The pointer
        // leads into r, which lives until the record is written below.
        auto button = [](qmtools::FrameButtonFields* b) {
          return [b](const JsonNode& bn) {
            Fields(bn).u8("enabled", &b->enabled).u16("command", &b->command).u16("text", &b->text)
                .u16("font", &b->font).u8("alpha", &b->alpha).ids("images", &b->images)
                .ids("pressed_images", &b->pressedImages).done();
          };
        };
        Fields(n).u16("title_bar_image", &r.titleBarImage).u8("title_bar_alpha", &r.titleBarAlpha)
            .u16("background_image", &r.backgroundImage).custom("button_a", button(&r.buttonA))
            .custom("button_b", button(&r.buttonB)).done();
        // Written only after both buttons have been read into r. The bytes in form.block also
        // serve as the sign, further down, that the source gave a frame.
        form.block = qmtools::writeFrameRecord(r);
      })
      .u16("layout_index", &form.layoutIndex)
      .u16("selected_gadget", &form.selectedGadget)
      .custom("gadgets", [&](const JsonNode& n) {
        GadgetListWriter list;
        // One writer takes all gadgets, so their records keep the order of the source.
        for (const JsonNode& g : n.elements()) addGadget(g, &list);
        form.gadgets = list.records();
      })
      .done();
  if (!hasId) root.fail("a form needs its \"id\"");
  // The frame record travels in the header's block, which flag bit 0 announces.
  if (!form.block.empty()) h.flags |= 1;
  else if (h.flags & 1) root.at("header").at("flags").fail("bit 0 announces a frame record; give \"frame\"");
  out->add(fourCharCode("kFRM"), formId, qmtools::writeForm(form), file, "id");
}

}  // namespace qmcontent
