// Shared set-up of the menu tests: the form tests' environment (240 x 320,
// font 100 of capital letters 5 x 8, the frame images 200-207 of blob set 1)
// with the menus' own images added to set 1, kMNU records written by the
// content writers, and a form that logs the menu events, its pauses and
// resumes into the shared trail and can run a step of its own inside onMenu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/zvf_menu_handler.h"
#include "tests/framework/form_test_support.h"
#include "tools/lib/menu_writer.h"
#include "widgets/zvf_menu.h"
#include "widgets/zvf_menu_popup_full_screen.h"
#include "widgets/zvf_menu_quick.h"

namespace menuform {

using formtest::trail;
using formtest::trailOf;

const uint32_t kMnu = zv::fourCC("kMNU");

// The menus' images in set 1: (id, width, height).
constexpr uint16_t kButton = 840;       // 40 x 20 quick-menu button
constexpr uint16_t kButtonDown = 841;   // 40 x 20 pressed
constexpr uint16_t kMarkerSize = 842;   // 10 x 14: sizes the marker column and the rows
constexpr uint16_t kMarker = 843;       // 6 x 6
constexpr uint16_t kOn = 844;           // 12 x 12 state images
constexpr uint16_t kOff = 845;
constexpr uint16_t kTrack = 846;        // 30 x 14 switch window
constexpr uint16_t kKnob = 847;         // 14 x 14 switch knob
constexpr uint16_t kFlat = 848;         // 0 x 10: no width
constexpr uint16_t kThin = 849;         // 10 x 0: no height
constexpr uint16_t kNoImage = 899;      // no such blob
constexpr uint16_t kStrip = 850;        // 16 x 4 separator strip

// Strings of the tests' rows and captions (capital letters: the font has no others).
constexpr uint16_t kTextMenu = 3001;
constexpr uint16_t kTextPlay = 3002;
constexpr uint16_t kTextHints = 3003;
constexpr uint16_t kTextQuit = 3004;
constexpr uint16_t kTextMore = 3005;

// A form that logs "F:menu<id>/<kind>/<command>" and its pause events
// ("F:e3" paused, "F:e2" resumed), and calls onMenuHook first when set.
class MenuForm : public formtest::RecordingForm {
 public:
  explicit MenuForm(std::string tag = "F") : RecordingForm(std::move(tag)) {}
  int32_t onMenu(const ZVFMenuEvent* e) override {
    trail().push_back("F:menu" + std::to_string(e->menuId) + "/" + std::to_string(e->kind) + "/" +
                      std::to_string(e->command));
    if (onMenuHook) return onMenuHook(e);
    return 2;
  }
  std::function<int32_t(const ZVFMenuEvent*)> onMenuHook;
};

class MenuTest : public formtest::FormTest {
 public:
  static constexpr uint16_t kFormId = 1500;

  void SetUp() override {
    FormTest::SetUp();
    std::vector<qmtools::BstBlob> blobs;
    for (const formtest::ImageSize& s : formtest::kImages) blobs.push_back(solid(s.id, s.width, s.height, s.colour));
    for (int i = 0; formtest::kGlyphs[i]; ++i) blobs.push_back(solid(static_cast<uint16_t>(formtest::kFont + i), 5, 8, 0xFFFF));
    const struct {
      uint16_t id;
      int w, h;
    } own[] = {{kButton, 40, 20},    {kButtonDown, 40, 20}, {kMarkerSize, 10, 14}, {kMarker, 6, 6},
               {kOn, 12, 12},        {kOff, 12, 12},        {kTrack, 30, 14},      {kKnob, 14, 14},
               {kFlat, 0, 10},       {kThin, 10, 0},        {kStrip, 16, 4}};
    for (const auto& o : own) blobs.push_back(solid(o.id, o.w, o.h, 0x4321));
    store->put(formtest::kBst, 1, qmtools::writeBst(blobs, {}));
    putString(kTextMenu, u"MENU");
    putString(kTextPlay, u"PLAY");
    putString(kTextHints, u"HINTS OFF");
    putString(kTextQuit, u"QUIT");
    putString(kTextMore, u"MORE");
  }

  void putString(uint16_t id, std::u16string_view text) { store->put(formtest::kStr, id, TextResourceWriter::narrow(text)); }
  void putMenu(uint16_t id, std::vector<uint8_t> bytes) { store->put(kMnu, id, std::move(bytes)); }

  // Starts the application and opens a form whose description names menuId.
  MenuForm* openFormWithMenu(uint16_t menuId) {
    qmtools::FormFields f = plainForm();
    f.header.menuId = menuId;
    putForm(kFormId, f);
    start();
    if (HasFatalFailure()) return nullptr;
    auto* form = new MenuForm();
    EXPECT_EQ(handler().openForm(kFormId, form, 0), 0);
    return form;
  }

  // A quick menu: the first button sends firstCommand, the second opens
  // menu `opens` (or sends its command when opens is 0xFFFF).
  static qmtools::QuickMenuFields quick(uint16_t firstCommand, uint16_t opens) {
    qmtools::QuickMenuFields q;
    q.font = formtest::kFont;
    q.first = {kTextPlay, firstCommand, 0, kButtonDown, 255, kButton, 255};
    q.second = {kTextMenu, opens, 0x02, kButtonDown, 255, kButton, 255};
    return q;
  }

  // A full-screen pop-up with the tests' frame and marker; no rows.
  static qmtools::FullScreenMenuFields fullScreen() {
    qmtools::FullScreenMenuFields m;
    m.alpha = 200;
    m.background = {66, 32, 16};
    m.highlightAlpha = 150;
    m.highlight = {224, 166, 64};
    m.dimAlpha = 100;
    m.font = formtest::kFont;
    m.frame = {200, 201, 202, 203, 204, 205, 206, 207};
    m.markerSize = kMarkerSize;
    m.marker = kMarker;
    return m;
  }
  static qmtools::FullScreenRowFields rowOf(uint16_t command, uint16_t text, uint16_t flags = 0,
                                            uint16_t a = 0xFFFF, uint16_t b = 0xFFFF) {
    return qmtools::FullScreenRowFields{command, text, flags, a, b};
  }

  static std::vector<std::string> menuEvents() { return trailOf("F:menu"); }
  // The trail's pause and resume events of the form.
  static std::vector<std::string> pauses() {
    std::vector<std::string> out;
    for (const std::string& e : trail()) {
      if (e == "F:e2" || e == "F:e3") out.push_back(e);
    }
    return out;
  }

  // One frame as the application runs it: the forms tick, then render.
  void frame() {
    handler().tick();
    render();
  }
  int32_t key(uint32_t k, uint32_t flags = 1) { return handler().handleKey(k, 0, flags); }
  int32_t pen(int32_t phase, int x, int y) {
    return handler().handlePen(phase, static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  }
  int32_t tap(int x, int y) {
    pen(1, x, y);
    return pen(0, x, y);
  }
};

}  // namespace menuform
