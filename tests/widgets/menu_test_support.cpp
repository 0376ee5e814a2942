#include "tests/widgets/menu_test_support.h"

#include <cstring>
#include <new>
#include <sstream>

#include "framework/zvf_resource_handle.h"
#include "tools/lib/bst_writer.h"
#include "widgets/zvf_menu_bar.h"
#include "widgets/zvf_menu_bar_quick.h"
#include "widgets/zvf_menu_popup.h"

namespace menutest {

int32_t MenuForm::onMenu(const ZVFMenuEvent* event) {
  events.push_back(std::to_string(event->menuId) + " " + std::to_string(event->kind) + " " +
                   std::to_string(event->command));
  if (during) during(*event);
  return answer;
}

CZVFMenu* makeMenu(uint8_t kind, CZVFObject* owner) {
  switch (kind) {
    case 1:
      return new (std::nothrow) CZVFMenuBar(owner);
    case 2:
      return new (std::nothrow) CZVFMenuPopup(owner);
    case 3:
      return new (std::nothrow) CZVFMenuBarQuick(owner);
    default:
      return nullptr;
  }
}

TestMenuHandler::~TestMenuHandler() { removeAll(); }

int32_t TestMenuHandler::build(uint16_t menuId, bool anchored, int16_t x, int16_t y, uint8_t flags,
                               CZVFMenu** out) {
  CZVFResourceHandle resource;
  const uint8_t* data = resource.open(kMnu, menuId);
  if (!data || resource.size() == 0) return kZVMissing;
  CZVFMenu* menu = makeMenu(data[0], this);
  if (!menu) return kZVNoMemory;
  // The menus read an exact copy, so that a read past the record trips ASan.
  std::vector<uint8_t> exact(data, data + resource.size());
  const int32_t status = anchored ? menu->createAt(menuId, exact.data(), static_cast<uint32_t>(exact.size()), x, y, flags)
                                  : menu->create(menuId, exact.data(), static_cast<uint32_t>(exact.size()));
  menu->applySkin(ZVFMenuSkin::defaults());
  if (status < 0) {
    delete menu;
    return status;
  }
  *out = menu;
  return status;
}

int32_t TestMenuHandler::loadMenu(uint16_t menuId) {
  removeAll();
  CZVFMenu* menu = nullptr;
  const int32_t status = build(menuId, false, 0, 0, 0, &menu);
  if (status < 0) return status;
  m_menus.push_back(menu);
  if (CZVFForm* f = form()) {
    ZVFMenuEvent e;
    e.menuId = menuId;
    f->onMenu(&e);
  }
  menu->setTransparency(menu->fades() ? 255 : 0);
  menu->show(0);
  return status;
}

uint16_t TestMenuHandler::getMenuId() const { return base() ? base()->menuId() : 0xFFFF; }

CZVFMenu* TestMenuHandler::top() const {
  for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it) {
    if (!(*it)->isClosing()) return *it;
  }
  return nullptr;
}

std::string TestMenuHandler::open() const {
  std::string s;
  for (CZVFMenu* m : m_menus) {
    if (m->isClosing()) continue;
    if (!s.empty()) s += " ";
    s += std::to_string(m->menuId());
    if (m == base()) s += m->isShown() ? "+" : "-";
  }
  return s;
}

bool TestMenuHandler::isMenuActive() const {
  if (m_menus.empty()) return false;
  int live = 0;
  for (CZVFMenu* m : m_menus) live += m->isClosing() ? 0 : 1;
  if (live > 1) return true;
  const uint8_t kind = base()->getKind();
  return kind != 0 && kind != 3 && base()->isShown();
}

void TestMenuHandler::syncPause() {
  CZVFForm* f = form();
  if (!f) return;
  const bool active = isMenuActive();
  if (active && !m_paused) {
    f->pause();
    m_paused = true;
  } else if (!active && m_paused) {
    f->resume();
    m_paused = false;
  }
}

void TestMenuHandler::toggleMenu() {
  if (m_menus.empty()) return;
  if (top()->handleKey(kZVFMenuKeyMenu, 0) != kZVFHandled) {
    if (base()->isShown()) {
      closeAllMenus();
    } else {
      base()->show(1);
      if (base()->getKind() == 1) base()->handleKey(kZVFMenuKeyEnter, 1);
    }
  }
  if (base()->isShown()) {
    if (CZVFForm* f = form()) {
      ZVFMenuEvent e;
      e.menuId = top()->menuId();
      f->onMenu(&e);
    }
    base()->tick();
  }
  syncPause();
}

int32_t TestMenuHandler::openMenu(uint16_t menuId, int16_t x, int16_t y, uint8_t flags) {
  CZVFMenu* menu = nullptr;
  const int32_t status = build(menuId, true, x, y, flags, &menu);
  if (status < 0) return status;
  CZVFMenu* under = top();
  if (under && under->getKind() == 1 && (menu->getKind() == 2 || menu->getKind() == 4)) {
    menu->setOpenedFromMenuBar(true);
  }
  m_menus.push_back(menu);
  if (CZVFForm* f = form()) {
    ZVFMenuEvent e;
    e.menuId = menuId;
    f->onMenu(&e);
  }
  menu->setTransparency(menu->fades() ? 255 : 0);
  menu->show(1);
  if (menu->getKind() == 1) menu->handleKey(kZVFMenuKeyEnter, 1);
  menu->tick();
  return status;
}

void TestMenuHandler::closeTopMenu() {
  CZVFMenu* m = top();
  if (!m) return;
  if (m == base()) {
    m->show(0);
  } else {
    m->markClosing();
  }
}

void TestMenuHandler::closeAllMenus() {
  for (CZVFMenu* m : m_menus) m->invalidateMenu();
  for (CZVFMenu* m : m_menus) {
    if (m != base()) m->markClosing();
  }
  if (base()) base()->show(0);
  syncPause();
}

void TestMenuHandler::removeAll() {
  closeAllMenus();
  for (CZVFMenu* m : m_menus) delete m;
  m_menus.clear();
}

void TestMenuHandler::tick() {
  std::vector<CZVFMenu*> live;
  for (CZVFMenu* m : m_menus) {
    if (m->isClosing()) {
      delete m;
    } else {
      live.push_back(m);
    }
  }
  m_menus = live;
  // A menu's tick never opens or closes menus.
  for (CZVFMenu* m : m_menus) m->tick();
}

int32_t TestMenuHandler::handleKey(uint32_t key, uint32_t, uint32_t flags) {
  // Nothing is deleted during input, so a snapshot stays valid while the
  // menus open others.
  const std::vector<CZVFMenu*> snapshot(m_menus);
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if ((*it)->isClosing()) continue;
    if ((*it)->handleKey(key, flags) == kZVFHandled) {
      syncPause();
      return kZVFHandled;
    }
  }
  if (key == kZVFMenuKeyMenu && !flags) {
    toggleMenu();
    return kZVFHandled;
  }
  if (flags && (key == kZVFMenuKeySoft1 || key == kZVFMenuKeyHard1)) return kZVFHandled;
  return kZVFNotHandled;
}

int32_t TestMenuHandler::handlePen(int32_t phase, int16_t x, int16_t y) {
  int32_t result = kZVFNotHandled;
  if (phase != 32) {
    const std::vector<CZVFMenu*> snapshot(m_menus);
    for (auto it = snapshot.rbegin(); it != snapshot.rend() && base() && base()->isShown(); ++it) {
      if ((*it)->isClosing()) continue;
      const int32_t r = (*it)->handlePen(phase, x, y);
      if (r != kZVFNotHandled) {
        syncPause();
        return r != kZVFMenuPenKeep ? kZVFHandled : result;
      }
      result = kZVFHandled;
      closeTopMenu();
    }
  }
  syncPause();
  return result;
}

void TestMenuHandler::invalidateMenus() {
  for (CZVFMenu* m : m_menus) m->invalidateMenu();
}

void TestMenuHandler::drawMenus() {
  for (CZVFMenu* m : m_menus) m->drawIfVisible();
}

void TestMenuHandler::setItemState(uint16_t command, uint16_t flags) {
  if (isMenuActive() && top()) top()->setItemState(command, flags);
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
  handler.reset();
  form.reset();
  if (app) app->setFontManager(nullptr);
  fonts.reset();
  DrawingTest::TearDown();
}

int32_t MenuTest::createFrom(const std::vector<uint8_t>& bytes, std::unique_ptr<CZVFMenu>* keep,
                             bool anchored, int16_t x, int16_t y, uint8_t flags) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  const uint8_t kind = bytes.empty() ? 0xFF : bytes[0];
  std::unique_ptr<CZVFMenu> menu(makeMenu(kind, handler.get()));
  if (!menu) return kZVNoMemory;
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  const int32_t status = anchored ? menu->createAt(7000, bytes.empty() ? nullptr : exact.get(), size, x, y, flags)
                                  : menu->create(7000, bytes.empty() ? nullptr : exact.get(), size);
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
