// Shared set-up of the menu tests: the drawing environment of the framework
// tests with a blob set of menu images and a two-glyph font, strings, kMNU
// records added in code with the writers of tools/lib, a form that records
// the menu events it receives, and a small menu handler that owns, routes,
// ticks and draws the menus as a form's handler does (it skips closing menus
// and keeps the form's pause and resume paired).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/zvf_font_manager.h"
#include "framework/zvf_form.h"
#include "framework/zvf_menu_handler.h"
#include "tests/framework/drawing_fixture.h"
#include "tools/lib/menu_bar_writer.h"
#include "widgets/zvf_menu.h"

namespace menutest {

using namespace drawtest;

constexpr uint32_t kMnu = zv::fourCC("kMNU");
constexpr uint16_t kBlobSet = 42;
constexpr uint16_t kFont = 200;  // glyphs 'A' (200) and 'B' (201), 6 x 8
// Frame images clockwise from the top-left corner: corners 4 x 4, the top
// and bottom edges 8 x 4, the left and right edges 4 x 6.
constexpr uint16_t kFrame[8] = {300, 301, 302, 303, 304, 305, 306, 307};
constexpr uint16_t kArrowLeft = 320;   // 5 x 7
constexpr uint16_t kArrowRight = 321;  // 5 x 7
constexpr uint16_t kStateOn = 322;     // 8 x 10
constexpr uint16_t kStateOff = 323;    // 8 x 10
constexpr uint16_t kRule = 324;        // 20 x 3, an image row
constexpr uint16_t kBarBack = 330;     // 30 x 20
constexpr uint16_t kBarLight = 331;    // 24 x 16
constexpr uint16_t kButton[3] = {340, 341, 342};   // 4, 6, 4 x 16
constexpr uint16_t kPressed[3] = {343, 344, 345};  // 4, 6, 4 x 16
constexpr uint16_t kIcon = 346;        // 12 x 12
constexpr uint16_t kFlat = 399;        // 0 x 4: no width
constexpr uint16_t kMissing = 398;     // no such blob
// Strings.
constexpr uint16_t kAB = 10;      // "AB", 12 pixels wide
constexpr uint16_t kBA = 11;      // "BA"
constexpr uint16_t kEmpty = 12;   // ""
constexpr uint16_t kABAB = 13;    // "ABAB"
constexpr uint16_t kNoString = 14;

// Colours the records use.
constexpr uint16_t kBackColour = 0x0010;
constexpr uint16_t kLightColour = 0x07E0;
constexpr uint16_t kDimColour = 0xF800;

// A form that records its menu events as "id kind command".
class MenuForm : public CZVFForm {
 public:
  explicit MenuForm(CZVFObject* owner) { setOwner(owner); }
  int32_t onMenu(const ZVFMenuEvent* event) override;
  std::vector<std::string> events;
  int32_t answer = kZVFHandled;  // what onMenu answers
  // Called after an event is recorded (a form that changes its menus).
  std::function<void(const ZVFMenuEvent&)> during;
};

// The form's menu handler, with what the tests read of it: the menus it
// opened, from the base up.
class TestMenuHandler : public CZVFMenuHandler {
 public:
  explicit TestMenuHandler(CZVFObject* owner) : CZVFMenuHandler(owner) {}
  int32_t loadMenu(uint16_t menuId) override;
  int32_t openMenu(uint16_t menuId, int16_t x, int16_t y, uint8_t flags) override;
  void removeAllMenus() override;
  void tick() override;

  CZVFMenu* base() const { return baseMenu(); }
  CZVFMenu* top() const { return topMenu(); }
  // The open menus from the base up: ids of those not closing, the base
  // with "+" when shown and "-" when hidden ("7800+ 7801").
  std::string open() const;

 private:
  // The menus opened above the base, in order; those marked closing leave
  // before the tick deletes them.
  std::vector<CZVFMenu*> m_opened;
};

class MenuTest : public DrawingTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a record as kMNU id.
  void addMenu(uint16_t id, const std::vector<uint8_t>& record) { content.add(kMnu, id, record); }
  // Starts the platform and the application (after the records were added).
  void begin();
  // Builds a menu of the record's kind directly under the handler, from an
  // exact copy of the bytes (a read past them trips ASan): its create status;
  // the menu is deleted again unless keep is given.
  int32_t createFrom(const std::vector<uint8_t>& bytes, std::unique_ptr<CZVFMenu>* keep = nullptr,
                     bool anchored = false, int16_t x = 0, int16_t y = 0, uint8_t flags = 0);
  // Virtual keys and pens as the form passes them on.
  int32_t key(uint32_t k) { return handler->handleKey(k, 0, 1); }
  int32_t menuKey() { return handler->handleKey(kZVFMenuKeyMenu, 0, 0); }
  int32_t pen(int32_t phase, int x, int y) {
    return handler->handlePen(phase, static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  int32_t tap(int x, int y) {
    pen(1, x, y);
    return pen(0, x, y);
  }
  // One frame: the handler's tick over a cleared grid.
  void frame();
  // Everything redrawn over a black screen.
  void drawAll();
  std::string events() const;

  std::unique_ptr<CZVFFontManager> fonts;
  std::unique_ptr<MenuForm> form;
  std::unique_ptr<TestMenuHandler> handler;
};

// A kind-1 or kind-2 record with the tests' font, colours and frame.
qmtools::MenuListRecord listRecord(uint8_t kind, std::vector<qmtools::MenuItemRecord> items,
                                   bool framed = true);
inline qmtools::MenuItemRecord item(uint16_t command, uint16_t text, uint16_t flags = 0,
                                    uint16_t a = 0xFFFF, uint16_t b = 0xFFFF) {
  return qmtools::MenuItemRecord{command, text, flags, a, b};
}

// The menu kind for byte 0 of a record, built under owner.
CZVFMenu* makeMenu(uint8_t kind, CZVFObject* owner);

}  // namespace menutest
