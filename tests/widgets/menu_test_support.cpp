/*
 * Builds the surroundings the menu tests run in and logs what happens there. SetUp only fills the
 * content with images and strings; a test then adds its menu records and calls begin, which starts
 * the application and puts the font manager, form and handler on it. Input and frames go through
 * the handler, and menu events end up in the form's log. The handler also lists the menus opened
 * above the base, as raw pointers it must drop before the menus are deleted.
 */
#include "tests/widgets/menu_test_support.h"

#include <cstring>
#include <new>
#include <sstream>

#include "framework/zvf_resource_handle.h"
#include "tools/lib/bst_writer.h"
#include "widgets/zvf_menu_kinds.h"

namespace menutest {

int32_t MenuForm::onMenu(const ZVFMenuEvent* event) {
  events.push_back(std::to_string(event->menuId) + " " + std::to_string(event->kind) + " " +
                   std::to_string(event->command));
  // The event is logged before the hook runs and the answer is read after it, so a hook can still
  // change the reply.
  if (during) during(*event);
  return answer;
}

CZVFMenu* makeMenu(uint8_t kind, CZVFObject* owner) { return ZVFCreateMenuOfKind(kind, owner); }

int32_t TestMenuHandler::loadMenu(uint16_t menuId) {
  // Emptied before the base class call, which may delete the listed menus; clearing afterwards
  // would also lose any menu opened during the call.
  m_opened.clear();
  return CZVFMenuHandler::loadMenu(menuId);
}

int32_t TestMenuHandler::openMenu(uint16_t menuId, int16_t x, int16_t y, uint8_t flags) {
  const int32_t status = CZVFMenuHandler::openMenu(menuId, x, y, flags);
  // A bar opened here opens its first entry inside the call; only the menu
  // of this call is kept.
  if (status >= 0 && topMenu() && topMenu()->menuId() == menuId) m_opened.push_back(topMenu());
  return status;
}

void TestMenuHandler::removeAllMenus() {
  m_opened.clear();
  CZVFMenuHandler::removeAllMenus();
}

void TestMenuHandler::tick() {
  std::vector<CZVFMenu*> live;
  for (CZVFMenu* m : m_opened) {
    // isClosing reads the menu itself, so this pass has to finish before the base class tick
    // deletes the closing ones.
    if (!m->isClosing()) live.push_back(m);
  }
  m_opened = live;
  CZVFMenuHandler::tick();
}

std::string TestMenuHandler::open() const {
  std::string s;
  if (CZVFMenu* b = baseMenu()) s = std::to_string(b->menuId()) + (b->isShown() ? "+" : "-");
  for (CZVFMenu* m : m_opened) {
    if (!m->isClosing()) s += " " + std::to_string(m->menuId());
  }
  return s;
}

void MenuTest::SetUp() {
  DrawingTest::SetUp();
  std::vector<qmtools::BstBlob> blobs;
  blobs.push_back(solidBlob(kFont, 6, 8, 0xFFFF));
  blobs.push_back(solidBlob(kFont + 1, 6, 8, 0xFFFF));
  struct Size {
    int width, height;
  };
  const Size frame[8] = {{4, 4}, {8, 4}, {4, 4}, {4, 6}, {4, 4}, {8, 4}, {4, 4}, {4, 6}};
  for (int i = 0; i < 8; ++i) {
    blobs.push_back(solidBlob(kFrame[i], frame[i].width, frame[i].height, 0x8410));
  }
  blobs.push_back(solidBlob(kArrowLeft, 5, 7, 0x001F));
  blobs.push_back(solidBlob(kArrowRight, 5, 7, 0x001F));
  blobs.push_back(solidBlob(kStateOn, 8, 10, 0xFFE0));
  blobs.push_back(solidBlob(kStateOff, 8, 10, 0x07FF));
  blobs.push_back(solidBlob(kRule, 20, 3, 0xF81F));
  blobs.push_back(solidBlob(kBarBack, 30, 20, 0x4208));
  blobs.push_back(solidBlob(kBarLight, 24, 16, 0xFFE0));
  const int buttonWidths[3] = {4, 6, 4};
  for (int i = 0; i < 3; ++i) {
    blobs.push_back(solidBlob(kButton[i], buttonWidths[i], 16, 0x7BEF));
    blobs.push_back(solidBlob(kPressed[i], buttonWidths[i], 16, 0x39E7));
  }
  blobs.push_back(solidBlob(kIcon, 12, 12, 0x07E0));
  qmtools::BstBlob flat;
  flat.id = kFlat;
  flat.width = 0;
  flat.height = 4;
  blobs.push_back(flat);
  content.add(kBst, kBlobSet, qmtools::writeBst(blobs, {}));
  content.string(kAB, u"AB").string(kBA, u"BA").string(kEmpty, u"").string(kABAB, u"ABAB");
}

void MenuTest::begin() {
  start();
  ASSERT_EQ(graphics().loadBlobSet(kBlobSet), 0);
  fonts = std::make_unique<CZVFFontManager>(app.get());
  ASSERT_EQ(fonts->attachFont(u"AB"), 0);
  app->setFontManager(fonts.get());
  form = std::make_unique<MenuForm>(app.get());
  form->resume();  // the top form
  handler = std::make_unique<TestMenuHandler>(form.get());
}

void MenuTest::TearDown() {
  // Objects go in the reverse order of begin, each before the one it was built on, and the
  // application lets go of the font manager before that is deleted.
  handler.reset();
  form.reset();
  if (app) app->setFontManager(nullptr);
  fonts.reset();
  DrawingTest::TearDown();
}

int32_t MenuTest::createFrom(const std::vector<uint8_t>& bytes, std::unique_ptr<CZVFMenu>* keep,
                             bool anchored, int16_t x, int16_t y, uint8_t flags) {
  // A buffer of exactly the record's length has no spare capacity behind its last byte, as a
  // vector might. It is freed on return, so a kept menu must not point into it.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  const uint8_t kind = bytes.empty() ? 0xFF : bytes[0];
  std::unique_ptr<CZVFMenu> menu(makeMenu(kind, handler.get()));
  if (!menu) return kZVNoMemory;
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  const int32_t status = anchored ? menu->createAt(7000, bytes.empty() ? nullptr : exact.get(), size, x, y, flags)
                                  : menu->create(7000, bytes.empty() ? nullptr : exact.get(), size);
  // The menu is handed over even when its create failed, so a caller checks the status first.
  if (keep) *keep = std::move(menu);
  return status;
}

void MenuTest::frame() {
  graphics().clearDirty();
  handler->tick();
}

void MenuTest::drawAll() {
  graphics().fillRect(0, 0, kWidth, kHeight, 0, 255, 0x0000);
  graphics().flush();
  // The black has already gone out with its own flush; marking the whole screen again lets the
  // menus draw in full, not just where something changed.
  graphics().invalidateAll();
  handler->drawMenus();
  graphics().flush();
}

std::string MenuTest::events() const {
  std::string s;
  for (const std::string& e : form->events) s += (s.empty() ? "" : ", ") + e;
  return s;
}

qmtools::MenuListRecord listRecord(uint8_t kind, std::vector<qmtools::MenuItemRecord> items, bool framed) {
  qmtools::MenuListRecord r;
  r.kind = kind;
  r.placement = kind == 1 ? 1 : 5;
  // In 5-6-5 bits these match the header's colours: blue 0x80 >> 3 is 0x10, so kBackColour is
  // 0x0010; full green gives kLightColour 0x07E0 and full red kDimColour 0xF800.
  r.background = qmtools::Rgb{0, 0, 0x80};
  r.highlight = qmtools::Rgb{0, 0xFF, 0};
  r.dim = qmtools::Rgb{0xFF, 0, 0};
  r.dimAlpha = 128;
  r.font = kFont;
  if (framed) {
    for (int i = 0; i < 8; ++i) r.frame[i] = kFrame[i];
  }
  r.arrowLeft = kArrowLeft;
  r.arrowRight = kArrowRight;
  r.items = std::move(items);
  return r;
}

}  // namespace menutest
