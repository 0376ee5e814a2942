// The handler as a container: construction, children, geometry and the
// operations by gadget id.
#include "widgets/zvf_gadget_handler.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_resource_manager.h"

namespace {

constexpr const char* kSource = "zvf_gadget_handler";
constexpr int kNodeFailLine = 214;

}  // namespace

CZVFGadgetHandler::CZVFGadgetHandler(CZVFObject* owner) : CZVFGadget(owner) {
  setTypeId(kZVFKindGadgetHandler, this);
  setName("gdtHndlr");
  init(nullptr);
  // Without a parent handler this is a root, which looks up the form among its owners.
  if (!m_pHandler) m_pForm = static_cast<CZVFForm*>(findOwner(kZVFKindForm));
}

CZVFGadgetHandler::~CZVFGadgetHandler() {
  // Clearing the count makes a root delete its children at once instead of queueing them;
  // deleteRetired then takes those queued earlier.
  m_busy = 0;
  removeAllGadgets();
  deleteRetired();
}

// The count lives on the root, so scopes opened on different nested handlers add up. Two nested
// scopes count 1, 2, 1, 0, and only the outermost one's end deletes what was retired.
CZVFGadgetHandler::BusyScope::BusyScope(CZVFGadgetHandler* handler)
    : root_(handler->getRootHandler()) {
  ++root_->m_busy;
}

CZVFGadgetHandler::BusyScope::~BusyScope() {
  if (--root_->m_busy == 0) root_->deleteRetired();
}

// Marks the whole subtree, so that a walk still holding a node from inside a removed handler can
// tell that it is gone.
void CZVFGadgetHandler::markRemoved(ZVFGadgetNode* node) {
  node->removed = true;
  if (auto* nested = dynamic_cast<CZVFGadgetHandler*>(node->gadget)) {
    for (ZVFGadgetNode* n = nested->m_pHead; n; n = n->next) markRemoved(n);
  }
}

// Takes ownership of a node that has already been unlinked. While any BusyScope is open in the
// tree the node and its gadget stay allocated, since a caller further up the stack may still be
// using them.
void CZVFGadgetHandler::retire(ZVFGadgetNode* node) {
  CZVFGadgetHandler* root = getRootHandler();
  if (root->m_busy > 0) {
    markRemoved(node);
    root->m_retired.push_back(node);
    return;
  }
  delete node->gadget;
  delete node;
}

void CZVFGadgetHandler::deleteRetired() {
  while (!m_retired.empty()) {
    std::vector<ZVFGadgetNode*> nodes;
    // Swapped into a local because a destructor run below may retire more nodes; the outer loop
    // picks those up in another round.
    nodes.swap(m_retired);
    // A retired gadget may have stood inside a retired handler: the deeper
    // one goes first, so that each is deleted while its handlers live.
    auto depth = [](const ZVFGadgetNode* n) {
      int d = 0;
      // Counts the handlers above: a gadget inside a nested handler of the root has depth 2, the
      // nested handler itself 1, so the gadget is deleted first.
      for (const CZVFGadgetHandler* h = n->gadget->handler(); h; h = h->handler()) ++d;
      return d;
    };
    std::stable_sort(nodes.begin(), nodes.end(), [&](const ZVFGadgetNode* a, const ZVFGadgetNode* b) {
      return depth(a) > depth(b);
    });
    for (ZVFGadgetNode* n : nodes) {
      delete n->gadget;
      delete n;
    }
  }
}

// Returns a snapshot, so the list may change while a caller walks it. The pointers outlive a
// removal only under a BusyScope, where the node's removed flag shows it.
std::vector<ZVFGadgetNode*> CZVFGadgetHandler::children(bool topFirst) const {
  std::vector<ZVFGadgetNode*> nodes;
  nodes.reserve(m_count);
  for (ZVFGadgetNode* n = m_pHead; n; n = n->next) nodes.push_back(n);
  if (topFirst) std::reverse(nodes.begin(), nodes.end());
  return nodes;
}

CZVFGadgetHost* CZVFGadgetHandler::createRoot(CZVFObject* owner) {
  return new (std::nothrow) CZVFGadgetHandler(owner);
}

void CZVFGadgetHandler::install() { CZVFGadgetHost::setFactory(createRoot); }

// Only stores the position; no layout is run here.
void CZVFGadgetHandler::setOrigin(int16_t x, int16_t y) {
  m_hAnchor.position = x;
  m_vAnchor.position = y;
}

int32_t CZVFGadgetHandler::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0) return status;
  CZVFGadget::m_pResourceManager = m_pApp ? m_pApp->resources() : nullptr;
  if (record) {
    copyPlacement(*record);
    copyFocusFields(*record);
    const ZVFNestedHandlerFields& f = record->handler;
    std::memcpy(m_borderImages, f.borderImages, sizeof(m_borderImages));
    m_borderAlpha = f.borderAlpha;
    m_titleFont = f.titleFont;
    m_titleAlpha = f.titleAlpha;
    m_titleId = f.titleId;
    m_fillColour = f.fillColour;
    m_fillAlpha = f.fillAlpha;
    setSize(f.width, f.height);
    if (m_titleFont != 0xFFFF && m_titleAlpha != 0 && m_titleId != 0xFFFF && m_pResourceManager) {
      const uint16_t n = m_pResourceManager->getStringLength(m_titleId);
      if (n > 0) {
        // One more than the length for the terminator: a title of 5 characters needs 6.
        std::unique_ptr<char16_t[]> title(new (std::nothrow) char16_t[size_t{n} + 1]);
        if (title) {
          m_pResourceManager->getString(m_titleId, title.get(), static_cast<uint16_t>(n + 1));
          CZVFGadget::setText(title.get());
        }
      }
    }
  }
  // setSize has already laid out, but before the title was set; this pass takes in the title and
  // also serves a null record.
  layout();
  return 0;
}

void CZVFGadgetHandler::setSize(int16_t width, int16_t height) {
  m_requestedWidth = width;
  m_requestedHeight = height;
  layout();
}

// Takes ownership of the gadget in every case: on failure it is deleted here, so a caller must not
// touch it after a negative status.
int32_t CZVFGadgetHandler::addGadget(const GadgetInitRecord* record, CZVFGadget* gadget) {
  if (!gadget) return kZVFailed;
  ZVFGadgetNode* node = new (std::nothrow) ZVFGadgetNode;
  if (!node) {
    reportError(kSource, kNodeFailLine, kZVNoMemory);
    delete gadget;
    return kZVNoMemory;
  }
  // The owner has to be set before init, because a gadget's layout may ask its handler for
  // geometry, as the divider's does. The node is linked only once init succeeds, so the list never
  // holds a gadget whose init failed.
  gadget->setOwner(this);
  const int32_t status = gadget->init(record);
  if (status < 0) {
    delete gadget;
    delete node;
    return status;
  }
  node->gadget = gadget;
  node->previous = m_pTail;
  node->next = nullptr;
  if (m_pTail) {
    m_pTail->next = node;
  } else {
    m_pHead = node;
  }
  m_pTail = node;
  ++m_count;
  // The limit of 10 reaches past the terminator, so this is an exact match, not a prefix test. A
  // keyboard added later replaces the earlier one.
  if (std::strncmp(gadget->name(), "gdtKybd", 10) == 0) m_pKeyboard = gadget;
  return status;
}

void CZVFGadgetHandler::removeAllGadgets() {
  CZVFGadgetHandler* root = getRootHandler();
  // The root's focus may lie among the children about to go: it goes too.
  if (root->m_pFocused) {
    for (const ZVFGadgetNode* n = m_pHead; n; n = n->next) {
      if (subtreeHolds(n, root->m_pFocused)) {
        root->m_pFocused = nullptr;
        break;
      }
    }
  }
  // Unlinking comes first, since retire may delete the node at once. The head is read afresh on
  // each pass.
  while (ZVFGadgetNode* node = m_pHead) {
    unlink(node);
    retire(node);
  }
  m_pHead = m_pTail = nullptr;
  m_pFocused = nullptr;
  m_count = 0;
  m_pKeyboard = nullptr;
}

bool CZVFGadgetHandler::subtreeHolds(const ZVFGadgetNode* top, const ZVFGadgetNode* node) {
  if (top == node) return true;
  if (auto* nested = dynamic_cast<const CZVFGadgetHandler*>(top->gadget)) {
    for (const ZVFGadgetNode* n = nested->m_pHead; n; n = n->next) {
      if (subtreeHolds(n, node)) return true;
    }
  }
  return false;
}

void CZVFGadgetHandler::unlink(ZVFGadgetNode* node) {
  if (node->previous) {
    node->previous->next = node->next;
  } else {
    m_pHead = node->next;
  }
  if (node->next) {
    node->next->previous = node->previous;
  } else {
    m_pTail = node->previous;
  }
  node->previous = node->next = nullptr;
  --m_count;
}

CZVFGadgetHandler* CZVFGadgetHandler::getRootHandler() {
  CZVFGadgetHandler* h = this;
  while (h->m_pHandler) h = h->m_pHandler;
  return h;
}

// Recurses with getContentOrigin up to the root, whose own rectangle is already in screen
// coordinates. A child at x 5 under a content origin of 10 lands at 15.
void CZVFGadgetHandler::getScreenRect(ZVFRect* rect) const {
  if (!m_pHandler) {
    *rect = m_rect;
    return;
  }
  ZVFRect origin;
  m_pHandler->getContentOrigin(&origin);
  // The parent's content area, not this handler's own size.
  rect->x = static_cast<int16_t>(origin.x + m_rect.x);
  rect->y = static_cast<int16_t>(origin.y + m_rect.y);
  rect->width = m_pHandler->m_inner.width;
  // A scrolling parent does not bound its content, so the height becomes the largest 16-bit value.
  rect->height = m_pHandler->m_scrolling ? int16_t{32767} : m_pHandler->m_rect.height;
}

void CZVFGadgetHandler::getContentOrigin(ZVFRect* rect) const {
  getScreenRect(rect);
  // Adds the inset and the scroll position: y 20 with an inset of 6 and a scroll of -30 gives -4,
  // above the handler's top edge.
  rect->x = static_cast<int16_t>(rect->x + m_inner.x + m_scrollX);
  rect->y = static_cast<int16_t>(rect->y + m_inner.y + m_scrollY);
  rect->width = m_inner.width;
  if (m_scrolling) rect->height = 32767;
}

void CZVFGadgetHandler::getChildrenBounds(ZVFRect* rect) const {
  if (!m_pHead) {
    *rect = ZVFRect{0, 0, 0, 0};
    return;
  }
  // The extremes start reversed, so the first child sets all four. Children at x 10 width 20 and x
  // -5 width 10 give left -5, right 30 and width 35. Hidden children count too.
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (const ZVFGadgetNode* n = m_pHead; n; n = n->next) {
    const ZVFRect& r = n->gadget->rect();
    left = std::min(left, int{r.x});
    top = std::min(top, int{r.y});
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  *rect = ZVFRect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                  static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top)};
}

ZVFRect CZVFGadgetHandler::getChildrenBounds() const {
  ZVFRect r;
  getChildrenBounds(&r);
  return r;
}

void CZVFGadgetHandler::invalidate() const {
  if (!m_pGraphics) return;
  ZVFRect r;
  getScreenRect(&r);
  m_pGraphics->invalidateRect(r);
}

// --- Operations by id ----------------------------------------------------

ZVFGadgetNode* CZVFGadgetHandler::findNode(uint16_t id) const {
  // Searches depth first in the order of adding, testing a nested handler before its children. If
  // an id occurs twice, the first match hides the other.
  for (ZVFGadgetNode* n = m_pHead; n; n = n->next) {
    if (n->gadget->id() == id) return n;
    if (auto* nested = dynamic_cast<CZVFGadgetHandler*>(n->gadget)) {
      if (ZVFGadgetNode* found = nested->findNode(id)) return found;
    }
  }
  return nullptr;
}

CZVFGadget* CZVFGadgetHandler::findGadget(uint16_t id) const {
  ZVFGadgetNode* n = findNode(id);
  return n ? n->gadget->getGadget() : nullptr;
}

void CZVFGadgetHandler::getGadgetRect(uint16_t id, ZVFRect* rect) const {
  if (CZVFGadget* g = findGadget(id)) g->getRect(rect);
}

void CZVFGadgetHandler::setGadgetValue(uint16_t id, uint32_t value) {
  if (CZVFGadget* g = findGadget(id)) g->setValue(value);
}

// An unknown id also gives 0, so the result alone cannot tell a missing gadget from one whose
// value is 0.
uint32_t CZVFGadgetHandler::getGadgetValue(uint16_t id) {
  CZVFGadget* g = findGadget(id);
  return g ? g->getValue() : 0;
}

void CZVFGadgetHandler::setGadgetText(uint16_t id, const char16_t* text) {
  if (CZVFGadget* g = findGadget(id)) g->setText(text);
}

const char16_t* CZVFGadgetHandler::getGadgetText(uint16_t id) {
  CZVFGadget* g = findGadget(id);
  return g ? g->getText() : nullptr;
}

void CZVFGadgetHandler::setGadgetFont(uint16_t id, uint16_t font) {
  if (CZVFGadget* g = findGadget(id)) g->setFont(font);
}

void CZVFGadgetHandler::showGadget(uint16_t id, uint8_t visible) {
  if (CZVFGadget* g = findGadget(id)) g->setVisible(visible != 0);
  // Laid out from the root because the change can affect handlers outside this one; this happens
  // even when the id is not found.
  getRootHandler()->layout();
}

uint8_t CZVFGadgetHandler::isGadgetVisible(uint16_t id) const {
  CZVFGadget* g = findGadget(id);
  return g && g->isVisible() ? 1 : 0;
}

void CZVFGadgetHandler::replaceGadgetTextToken(uint16_t id, const char16_t* token,
                                               const char16_t* replacement) {
  if (CZVFGadget* g = findGadget(id)) g->replaceTextToken(token, replacement);
}

void CZVFGadgetHandler::setGadgetAnchors(uint16_t id, const ZVFGadgetAnchor& h,
                                         const ZVFGadgetAnchor& v) {
  CZVFGadget* g = findGadget(id);
  if (!g) return;
  // Invalidated on both sides of the layout, so that the area before the move and the one after it
  // are both repainted.
  invalidate();
  g->setAnchors(h, v);
  getRootHandler()->layout();
  invalidate();
}

uint16_t CZVFGadgetHandler::getGadgetNeighbour(uint16_t id, int direction) const {
  CZVFGadget* g = findGadget(id);
  return g ? g->getNeighbour(direction) : kZVFNoGadget;
}

void CZVFGadgetHandler::layoutGadget(uint16_t id) {
  if (CZVFGadget* g = findGadget(id)) g->layout();
}

// The order is top, bottom, left, right, and the array indices follow it.
void CZVFGadgetHandler::setClipMargins(int16_t top, int16_t bottom, int16_t left, int16_t right) {
  m_clipMargins[0] = top;
  m_clipMargins[1] = bottom;
  m_clipMargins[2] = left;
  m_clipMargins[3] = right;
}

bool CZVFGadgetHandler::isScrollingOrInScrolling() const {
  // Starts with this handler itself, then goes up through its parents.
  for (const CZVFGadgetHandler* h = this; h; h = h->m_pHandler) {
    if (h->m_scrolling) return true;
  }
  return false;
}

bool CZVFGadgetHandler::hasTitle() const {
  // Besides the font and alpha that init checks, this needs text that is present and not empty, so
  // a title that failed to load counts as none.
  return m_titleFont != 0xFFFF && m_titleAlpha != 0 && m_pText && m_pText[0] != 0;
}
