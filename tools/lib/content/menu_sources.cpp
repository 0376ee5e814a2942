/*
 * Turns one JSON menu description into the bytes of a kMNU resource. addMenu reads "id" and "kind"
 * itself, which is why the readers skip both, and hands the root to the reader for that kind. Each
 * reader fills a record through one chain of Fields calls ending in done(), and passes it to the
 * matching menu writer. The bytes come back to addMenu, which files them in the ResourceList.
 * Flags and rows go through shared helpers, so the kinds that have them accept the same spellings.
 */
#include "tools/lib/content/menu_sources.h"

#include <string_view>
#include <utility>

#include "tools/lib/byte_writer.h"
#include "tools/lib/content/json_fields.h"
#include "tools/lib/content/json_source.h"
#include "tools/lib/menu_bar_writer.h"
#include "tools/lib/menu_writer.h"

namespace qmcontent {
namespace {

// Each word here must also stand in the choice list of readFlags: a word added only there would
// set no bit and raise no error. "separator" and "image" are two names for one bit, and "switch"
// contains the bit of "state" plus 0x0020.
constexpr std::pair<std::string_view, uint16_t> kFlagNames[] = {
    {"not_in_bar", 0x0001}, {"separator", 0x0002}, {"image", 0x0002},  {"submenu", 0x0004},
    {"state", 0x0008},      {"no_highlight", 0x0010}, {"switch", 0x0028}, {"dimmed", 0x0100},
    {"hidden", 0x0200},     {"on", 0x0400},        {"centred", 0x0800},
};

// A number is taken as the whole mask, so it can carry bits that have no name. A list is ORed
// together, so order and repeats do not matter and an empty list gives 0; ["switch", "on"] gives
// 0x0028 | 0x0400 = 0x0428.
uint16_t readFlags(const JsonNode& n) {
  if (n.value().is_number()) return static_cast<uint16_t>(n.integer(0, 0xFFFF));
  uint16_t flags = 0;
  for (const JsonNode& name : n.elements()) {
    const std::string word = name.choice({"not_in_bar", "separator", "image", "submenu", "state", "no_highlight",
                                          "switch", "dimmed", "hidden", "on", "centred"});
    for (const auto& [known, bit] : kFlagNames) {
      if (known == word) flags |= bit;
    }
  }
  return flags;
}

std::vector<qmtools::FullScreenRowFields> readRows(const JsonNode& n) {
  std::vector<qmtools::FullScreenRowFields> rows;
  for (const JsonNode& r : n.elements()) {
    qmtools::FullScreenRowFields row;
    Fields(r).u16("command", &row.command).u16("text", &row.text)
        .custom("flags", [&row](const JsonNode& f) { row.flags = readFlags(f); })
        .u16("image_a", &row.imageA).u16("image_b", &row.imageB).done();
    rows.push_back(row);
  }
  // Sits in the shared reader, so it limits the items of bars and pop-ups as well as full-screen
  // rows: 65535 pass, 65536 fail.
  if (rows.size() > 0xFFFF) n.fail("at most 65535 rows");
  return rows;
}

std::vector<qmtools::MenuItemRecord> readItems(const JsonNode& n) {
  std::vector<qmtools::MenuItemRecord> items;
  // Members are filled by position, so this order must follow the declaration of MenuItemRecord;
  // two swapped 16-bit values would still compile.
  for (const qmtools::FullScreenRowFields& r : readRows(n)) items.push_back({r.command, r.text, r.flags, r.imageA, r.imageB});
  return items;
}

// N comes from the source array alone; the caller must make sure that the target has room for N
// ids.
template <size_t N>
void copyIds(const std::array<uint16_t, N>& from, uint16_t* to) {
  for (size_t i = 0; i < N; ++i) to[i] = from[i];
}

// A menu bar (kind 1) or a pop-up (kind 2): the header the full-screen
// pop-up shares, with the arrows in place of the markers.
std::vector<uint8_t> readList(const JsonNode& root, uint8_t kind) {
  qmtools::MenuListRecord m;
  m.kind = kind;
  // A slot that the chain below leaves unwritten reaches the record as 0xFFFF.
  std::array<uint16_t, 8> frame{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  Fields(root).skip("id").skip("kind").u8("placement", &m.placement).u8("background_alpha", &m.backgroundAlpha)
      .rgb("background", &m.background).u8("highlight_alpha", &m.highlightAlpha).rgb("highlight", &m.highlight)
      .u8("dim_alpha", &m.dimAlpha).rgb("dim", &m.dim).u16("font", &m.font).u8("text_alpha", &m.textAlpha)
      .u16("dim_font", &m.dimFont).u8("dim_text_alpha", &m.dimTextAlpha).ids("frame", &frame)
      .u8("frame_alpha", &m.frameAlpha).u16("arrow_left", &m.arrowLeft).u16("arrow_right", &m.arrowRight)
      .custom("items", [&m](const JsonNode& n) { m.items = readItems(n); })
      .done();
  // Must follow the chain, since until then the frame holds only its starting values.
  copyIds(frame, m.frame);
  return qmtools::writeMenuList(m);
}

// A button bar (kind 3): buttons of three images with a caption, or icons.
std::vector<uint8_t> readButtonBar(const JsonNode& root) {
  qmtools::ButtonBarRecord m;
  // Background and highlight are 16-bit ids here, where readList reads colours under the same
  // names.
  Fields(root).skip("id").skip("kind").u8("placement", &m.placement).u8("background_alpha", &m.backgroundAlpha)
      .u16("background", &m.background).u8("highlight_alpha", &m.highlightAlpha).u16("highlight", &m.highlight)
      .u16("gap_index", &m.gapIndex).u8("dim_amount", &m.dimAmount)
      .custom("items", [&m](const JsonNode& n) {
        for (const JsonNode& e : n.elements()) {
          qmtools::ButtonBarItemRecord item;
          // Declared inside the loop so that one button's images cannot carry over to the next.
          std::array<uint16_t, 3> images{0xFFFF, 0xFFFF, 0xFFFF}, pressed{0xFFFF, 0xFFFF, 0xFFFF};
          Fields(e).u16("command", &item.command).u16("caption", &item.caption)
              .custom("flags", [&item](const JsonNode& f) { item.flags = readFlags(f); })
              .u16("icon", &item.icon).u8("icon_alpha", &item.iconAlpha).u16("caption_font", &item.captionFont)
              .u8("caption_alpha", &item.captionAlpha).ids("images", &images).u8("image_alpha", &item.imageAlpha)
              .ids("pressed_images", &pressed).u8("pressed_alpha", &item.pressedAlpha).done();
          copyIds(images, item.images);
          copyIds(pressed, item.pressedImages);
          m.items.push_back(item);
        }
        if (m.items.size() > 0xFFFF) n.fail("at most 65535 items");
      })
      .done();
  return qmtools::writeButtonBar(m);
}

std::vector<uint8_t> readQuick(const JsonNode& root) {
  qmtools::QuickMenuFields m;
  // Serves as the index into the list and as proof that "buttons" was handled: it is still 0 at
  // the end if the handler never ran.
  int buttons = 0;
  Fields(root).skip("id").skip("kind").u8("corner", &m.cornerFlags).u16("font", &m.font)
      .custom("buttons", [&](const JsonNode& n) {
        const std::vector<JsonNode> list = n.elements();
        // Has to come before the loop, which indexes the list without a bounds check. The first
        // entry fills m.first, the second m.second.
        if (list.size() != 2) n.fail("must list the two buttons (a button without caption or command is left out)");
        for (qmtools::QuickMenuButtonFields* b : {&m.first, &m.second}) {
          const JsonNode& e = list[buttons++];
          Fields(e).u16("caption", &b->caption).u16("command", &b->command)
              .custom("opens_menu", [b](const JsonNode& o) { b->flags = o.boolean() ? 0x02 : 0; })
              .u16("image", &b->image).u8("alpha", &b->alpha).u16("pressed_image", &b->pressedImage)
              .u8("pressed_alpha", &b->pressedAlpha).done();
        }
      })
      .done();
  if (buttons != 2) root.fail("a quick menu needs its \"buttons\"");
  return qmtools::writeQuickMenu(m);
}

std::vector<uint8_t> readFullScreen(const JsonNode& root) {
  qmtools::FullScreenMenuFields m;
  Fields(root).skip("id").skip("kind").u8("placement", &m.placement).u8("alpha", &m.alpha)
      .rgb("background", &m.background).u8("highlight_alpha", &m.highlightAlpha).rgb("highlight", &m.highlight)
      .u8("dim_alpha", &m.dimAlpha).rgb("dim", &m.dim).u16("font", &m.font).u8("text_alpha", &m.textAlpha)
      .u16("dim_font", &m.dimFont).u8("dim_text_alpha", &m.dimTextAlpha).ids("frame", &m.frame)
      .u8("frame_alpha", &m.frameAlpha).u16("marker_size", &m.markerSize).u16("marker", &m.marker)
      .custom("rows", [&m](const JsonNode& n) { m.rows = readRows(n); })
      .done();
  return qmtools::writeFullScreenMenu(m);
}

}  // namespace

void addMenu(const std::string& contentDir, const std::string& file, ResourceList* out, std::set<std::string>* inputs) {
  JsonSource source(contentDir, file);
  inputs->insert(source.fullPath());
  const JsonNode root = source.root();
  if (!root.has("id")) root.fail("a menu needs its \"id\"");
  const std::string kind = root.at("kind").choice({"quick", "bar", "popup", "button_bar", "full_screen"});
  // The last branch takes whatever is left, so a kind added to the choice list without its own
  // branch would be read as full_screen.
  std::vector<uint8_t> bytes = kind == "quick"        ? readQuick(root)
                               : kind == "bar"        ? readList(root, 1)
                               : kind == "popup"      ? readList(root, 2)
                               : kind == "button_bar" ? readButtonBar(root)
                                                      : readFullScreen(root);
  // The id stops at 65534. Passing "id" as the field lets a duplicate error point at the place to
  // change.
  out->add(fourCharCode("kMNU"), static_cast<uint16_t>(root.at("id").integer(0, 0xFFFE)), std::move(bytes), file, "id");
}

}  // namespace qmcontent
