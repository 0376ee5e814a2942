#include "framework/zvf_menu_handler.h"

#include <cstring>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_form.h"
#include "framework/zvf_resource_handle.h"
#include "platform/zv_byte_order.h"
#include "widgets/zvf_menu.h"
#include "widgets/zvf_menu_kinds.h"

namespace {

constexpr const char* kSource = "zvf_menu_handler";
const uint32_t kMenuType = zv::fourCC("kMNU");

constexpr uint32_t kNavigation = 1;
constexpr int32_t kPenPassOver = 32;
// The full-screen pop-up covers the whole screen (menu kind 4).
constexpr uint8_t kFullScreenKind = 4;

static_assert(ZVFMenuSkin::kEntries == 17, "the handler keeps 17 skin entries");

CZVFMenuHandler* createReal(CZVFObject* owner) { return new (std::nothrow) CZVFMenuHandler(owner); }

CZVFMenuHandler::Factory g_factory = createReal;

}  // namespace

// Counts a call into the menus or the form; the outermost one's end frees
// the menus that were taken out of the list while it ran.
class CZVFMenuHandler::Call {
 public:
  explicit Call(CZVFMenuHandler* handler) : m_handler(handler) { ++m_handler->m_calls; }
  ~Call() {
    if (--m_handler->m_calls == 0) m_handler->freeDead();
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

 private:
  CZVFMenuHandler* m_handler;
};

CZVFMenuHandler* CZVFMenuHandler::create(CZVFObject* owner) { return g_factory(owner); }

void CZVFMenuHandler::setFactory(Factory factory) { g_factory = factory ? factory : createReal; }

CZVFMenuHandler::CZVFMenuHandler(CZVFObject* owner) : CZVFObject(owner) {
  setTypeId(kZVFKindMenuHandler, this);
  setName("mnuHndlr");
  const ZVFMenuSkin skin = ZVFMenuSkin::defaults();
  std::memcpy(m_skin, skin.entries, sizeof(m_skin));
}

CZVFMenuHandler::~CZVFMenuHandler() {
  CZVFMenuHandler::removeAllMenus();
  freeDead();
  syncPause();
}

CZVFForm* CZVFMenuHandler::form() const { return static_cast<CZVFForm*>(findOwner(kZVFKindForm)); }

CZVFMenuHandler::Node* CZVFMenuHandler::topLive() const {
  for (Node* n = m_top; n; n = n->next) {
    if (!n->menu->isClosing()) return n;
  }
  return nullptr;
}

CZVFMenu* CZVFMenuHandler::topMenu() const {
  Node* n = topLive();
  return n ? n->menu : nullptr;
}

CZVFMenu* CZVFMenuHandler::baseMenu() const { return m_base ? m_base->menu : nullptr; }

int CZVFMenuHandler::menuCount() const {
  int count = 0;
  for (Node* n = m_top; n; n = n->next) ++count;
  return count;
}

CZVFMenuHandler::Node* CZVFMenuHandler::build(uint16_t menuId, bool anchored, int16_t x, int16_t y, uint8_t flags,
                                              int32_t* status) {
  CZVFResourceHandle resource;
  const uint8_t* record = resource.open(kMenuType, menuId);
  if (!record) {
    *status = kZVMissing;
    return nullptr;
  }
  const uint32_t size = resource.size();
  // The kind byte and the placement flags begin every record.
  if (size < 2) {
    *status = kZVFailed;
    return nullptr;
  }
  Node* node = new (std::nothrow) Node;
  if (!node) {
    *status = kZVNoMemory;
    return nullptr;
  }
  node->menu = ZVFCreateMenuOfKind(record[0], this);
  if (!node->menu) {
    delete node;
    *status = kZVNoMemory;
    return nullptr;
  }
  *status = anchored ? node->menu->createAt(menuId, record, size, x, y, flags)
                     : node->menu->create(menuId, record, size);
  ZVFMenuSkin skin;
  std::memcpy(skin.entries, m_skin, sizeof(m_skin));
  node->menu->applySkin(skin);
  if (*status < 0) {
    deleteNode(node);
    return nullptr;
  }
  return node;
}

void CZVFMenuHandler::deleteNode(Node* node) {
  delete node->menu;
  delete node;
}

void CZVFMenuHandler::unlink(Node* node) {
  if (node->previous) node->previous->next = node->next;
  if (node->next) node->next->previous = node->previous;
  if (m_top == node) m_top = node->next;
  if (m_base == node) m_base = node->previous;
  if (m_calls > 0) {
    // A call into this menu may still be running: keep it, marked closing,
    // with its links, so that a walk standing on it can go on.
    node->menu->markClosing();
    node->nextDead = m_dead;
    m_dead = node;
  } else {
    deleteNode(node);
  }
}

void CZVFMenuHandler::freeDead() {
  while (m_dead) {
    Node* n = m_dead;
    m_dead = n->nextDead;
    deleteNode(n);
  }
}

void CZVFMenuHandler::sendOpened(uint16_t menuId) {
  CZVFForm* f = form();
  if (!f) return;
  ZVFMenuEvent event;
  event.menuId = menuId;
  event.kind = 0;
  f->onMenu(&event);
}

void CZVFMenuHandler::syncPause() {
  CZVFForm* f = form();
  if (!f) return;
  const bool active = isMenuActive();
  // The flag changes first: the form's pause events may lead back here.
  if (active && !m_pausedForm) {
    m_pausedForm = 1;
    f->pause();
  } else if (!active && m_pausedForm) {
    m_pausedForm = 0;
    f->resume();
  }
}

int32_t CZVFMenuHandler::loadMenu(uint16_t menuId) {
  Call call(this);
  removeAllMenus();
  int32_t status = 0;
  Node* node = build(menuId, false, 0, 0, 0, &status);
  if (!node) {
    syncPause();
    return status;
  }
  m_top = m_base = node;
  CZVFForm* f = form();
  if (!f) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  sendOpened(menuId);
  // The form's hook may have replaced the menus meanwhile.
  if (m_base == node) {
    node->menu->setFade(m_fade);
    node->menu->setTransparency(m_fade ? 255 : 0);
    node->menu->show(0);
  }
  syncPause();
  return status;
}

int32_t CZVFMenuHandler::openMenu(uint16_t menuId, int16_t x, int16_t y, uint8_t flags) {
  Call call(this);
  int32_t status = 0;
  Node* node = build(menuId, true, x, y, flags, &status);
  if (!node) return status;
  Node* below = topLive();
  const uint8_t kind = node->menu->getKind();
  if (below && below->menu->getKind() == 1 && (kind == 2 || kind == 4)) node->menu->setOpenedFromMenuBar(true);
  node->previous = nullptr;
  node->next = m_top;
  if (m_top) m_top->previous = node;
  m_top = node;
  if (!m_base) m_base = node;
  CZVFForm* f = form();
  if (!f) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  sendOpened(menuId);
  if (!node->menu->isClosing()) {
    node->menu->setFade(m_fade);
    node->menu->setTransparency(m_fade ? 255 : 0);
    node->menu->show(1);
    // A menu bar opens its first entry at once.
    if (kind == 1) node->menu->handleKey(13, kNavigation);
    // Without fading the menu is fully there in the frame it opens.
    node->menu->tick();
  }
  syncPause();
  return status;
}

void CZVFMenuHandler::closeTopMenu() {
  Node* n = topLive();
  if (!n) return;
  if (n == m_base) {
    n->menu->show(0);
  } else {
    n->menu->markClosing();
  }
}

void CZVFMenuHandler::closeAllMenus() {
  // A handler whose menu failed to load has nothing to close or hide.
  if (!m_base) return;
  invalidateMenus();
  for (Node* n = m_top; n && n != m_base; n = n->next) n->menu->markClosing();
  m_base->menu->show(0);
  syncPause();
}

void CZVFMenuHandler::removeAllMenus() {
  closeAllMenus();
  while (m_top) unlink(m_top);
  m_top = m_base = nullptr;
}

void CZVFMenuHandler::tick() {
  for (Node* n = m_top; n;) {
    Node* next = n->next;
    if (n->menu->isClosing()) {
      n->menu->invalidateMenu();
      unlink(n);
    } else {
      n->menu->tick();
    }
    n = next;
  }
  syncPause();
}

bool CZVFMenuHandler::isMenuActive() const {
  if (!m_top) return false;
  int open = 0;
  for (Node* n = m_top; n; n = n->next) {
    if (!n->menu->isClosing()) ++open;
  }
  if (open > 1) return true;
  if (!m_base || m_base->menu->isClosing()) return false;
  const uint8_t kind = m_base->menu->getKind();
  return kind != 0 && kind != 3 && m_base->menu->isShown();
}

uint16_t CZVFMenuHandler::getMenuId() const { return m_base ? m_base->menu->menuId() : 0xFFFF; }

void CZVFMenuHandler::invalidateMenus() {
  for (Node* n = m_top; n; n = n->next) n->menu->invalidateMenu();
}

bool CZVFMenuHandler::menusNeedDraw() const {
  for (Node* n = m_top; n; n = n->next) {
    if (n->menu->menuNeedsDraw()) return true;
  }
  return false;
}

void CZVFMenuHandler::drawMenus() {
  // A full-screen pop-up hides everything below it: the menus under the
  // top-most opaque one are not drawn, so that a panel opened from another
  // dims the screen behind once, as the first one did, and not twice.
  Node* from = m_base;
  for (Node* n = m_top; n; n = n->next) {
    const CZVFMenu* menu = n->menu;
    if (menu->getKind() == kFullScreenKind && menu->isShown() && !menu->isClosing() && menu->transparency() <= 0) {
      from = n;
      break;
    }
  }
  for (Node* n = from; n; n = n->previous) n->menu->drawIfVisible();
}

void CZVFMenuHandler::setItemState(uint16_t command, uint16_t flags) {
  if (!isMenuActive()) return;
  Node* n = topLive();
  if (n) n->menu->setItemState(command, flags);
}

void CZVFMenuHandler::toggleMenu() {
  if (!m_base) return;
  Call call(this);
  Node* top = topLive();
  const bool taken = top && top->menu->isShown() && top->menu->handleKey(kZVFMenuKeyMenu, 0) == kZVFHandled;
  if (!taken && m_base) {
    CZVFMenu* base = m_base->menu;
    if (base->isShown()) {
      closeAllMenus();
    } else {
      base->show(1);
      syncPause();
      if (base->getKind() == 1) base->handleKey(13, kNavigation);
    }
  }
  if (m_base && m_base->menu->isShown()) {
    Node* t = topLive();
    if (t) sendOpened(t->menu->menuId());
    if (m_base) m_base->menu->tick();
  }
  syncPause();
}

int32_t CZVFMenuHandler::handleKey(uint32_t key, uint32_t, uint32_t flags) {
  Call call(this);
  const uint32_t navigation = flags & kNavigation;
  // Menus marked closing are passed over: a closing pop-up that still took
  // a key would act on the menus left below it. So is the form's own menu
  // while it is hidden, which would otherwise take the very key that is to
  // show it.
  for (Node* n = m_top; n; n = n->next) {
    if (!n->menu->takesInput() || !n->menu->isShown()) continue;
    if (n->menu->handleKey(key, navigation) == kZVFHandled) {
      syncPause();
      return kZVFHandled;
    }
  }
  if (key == kZVFMenuKeyMenu) {
    toggleMenu();
    return kZVFHandled;
  }
  syncPause();
  if (navigation && (key == kZVFMenuKeySoft1 || key == kZVFMenuKeyHard1)) return kZVFHandled;
  return kZVFNotHandled;
}

int32_t CZVFMenuHandler::handlePen(int32_t phase, int16_t x, int16_t y) {
  Call call(this);
  int32_t result = kZVFNotHandled;
  if (phase != kPenPassOver) {
    for (Node* n = m_top; n && m_base && m_base->menu->isShown(); n = n->next) {
      if (!n->menu->takesInput()) continue;
      const int32_t r = n->menu->handlePen(phase, x, y);
      if (r != kZVFNotHandled) {
        syncPause();
        return r != kZVFMenuPenKeep ? kZVFHandled : result;
      }
      // Outside this menu: it closes (the form's own is hidden) and the
      // event goes on to the menu below.
      result = kZVFHandled;
      closeTopMenu();
    }
  }
  syncPause();
  return result;
}

void CZVFMenuHandler::setSkin(const ZVFMenuSkin& skin) {
  std::memcpy(m_skin, skin.entries, sizeof(m_skin));
  for (Node* n = m_top; n; n = n->next) n->menu->applySkin(skin);
}

void CZVFMenuHandler::setFade(uint8_t flag) {
  m_fade = flag;
  for (Node* n = m_top; n; n = n->next) {
    n->menu->setFade(flag);
    n->menu->setTransparency(flag ? 255 : 0);
  }
}
