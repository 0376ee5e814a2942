// The handler's focus movement, key and text routing, removal of gadgets,
// radio groups and the reports to the form.
#include <vector>

#include "framework/zvf_graphics.h"
#include "widgets/zvf_form_link.h"
#include "widgets/zvf_gadget_handler.h"
#include "widgets/zvf_gadget_keyboard.h"

namespace {

bool movesFocus(uint16_t key) {
  switch (key) {
    case kZVFKeyUp: case kZVFKeyDown: case kZVFKeyLeft: case kZVFKeyRight:
    case kZVFKeyEnter: case kZVFKeyTab: case kZVFKeyBackTab:
      return true;
    default:
      return false;
  }
}

// Every node of a tree in focus order (a nested handler, then its children).
void collect(ZVFGadgetNode* head, std::vector<ZVFGadgetNode*>* out) {
  for (ZVFGadgetNode* n = head; n; n = n->next) {
    out->push_back(n);
    if (auto* nested = dynamic_cast<CZVFGadgetHandler*>(n->gadget)) collect(nested->head(), out);
  }
}

// The form above the handler, through the handlers above it.
CZVFForm* formAbove(const CZVFGadgetHandler* handler) {
  for (const CZVFGadgetHandler* h = handler; h; h = h->handler()) {
    if (h->form()) return h->form();
  }
  return nullptr;
}

}  // namespace

int32_t CZVFGadgetHandler::handleKey(uint16_t key, uint8_t navigation) {
  if (navigation && movesFocus(key)) {
    // Only the root moves the focus, across nested handlers.
    if (!m_pForm) return kZVFNotHandled;
    return NavigateFocus(key, navigation);
  }
  // A handler with an on-screen keyboard types capitals while its shift or
  // caps is on, also for the device's own keys.
  if (auto* keyboard = dynamic_cast<const CZVFGadgetKeyboard*>(m_pKeyboard)) {
    key = keyboard->translateKey(key, navigation);
  }
  BusyScope busy(this);
  for (ZVFGadgetNode* n : children(true)) {
    if (n->removed) continue;
    const int32_t r = n->gadget->handleKey(key, navigation);
    if (r != kZVFNotHandled) return r;
  }
  return kZVFNotHandled;
}

ZVFGadgetNode* CZVFGadgetHandler::walk(ZVFGadgetNode* from, int direction,
                                       ZVFGadgetNode** last) const {
  ZVFGadgetNode* current = from;
  *last = from;
  for (int step = 0; step < kMaxWalkSteps; ++step) {
    const uint16_t id = current->gadget->getNeighbour(direction);
    if (id == kZVFNoGadget) return nullptr;
    ZVFGadgetNode* node = findNode(id);
    if (!node) return nullptr;
    *last = node;
    if (node == m_pFocused) return node;
    if (node->gadget->canFocus() && node->gadget->isVisible()) return node;
    current = node;
  }
  return nullptr;
}

int32_t CZVFGadgetHandler::NavigateFocus(uint16_t key, uint8_t navigation) {
  if (!m_pFocused) return kZVFNotHandled;
  BusyScope busy(this);
  const int32_t answer = m_pFocused->gadget->handleKey(key, navigation);
  if (answer == kZVFHandled) return kZVFHandled;
  if (key == kZVFKeyEnter) return answer;
  // The focused gadget may have left while it had the key.
  ZVFGadgetNode* focused = m_pFocused;
  if (!focused) return answer;

  ZVFGadgetNode* last = focused;
  ZVFGadgetNode* target = nullptr;
  switch (key) {
    case kZVFKeyLeft: target = walk(focused, kZVFNeighbourLeft, &last); break;
    case kZVFKeyUp: target = walk(focused, kZVFNeighbourUp, &last); break;
    case kZVFKeyRight: target = walk(focused, kZVFNeighbourRight, &last); break;
    case kZVFKeyDown: target = walk(focused, kZVFNeighbourDown, &last); break;
    case kZVFKeyTab:
      target = walk(focused, kZVFNeighbourRight, &last);
      if (!target) target = walk(last, kZVFNeighbourDown, &last);
      break;
    case kZVFKeyBackTab:
      target = walk(focused, kZVFNeighbourLeft, &last);
      if (!target) target = walk(last, kZVFNeighbourUp, &last);
      break;
    default: break;
  }
  if (!target) return answer;
  // Also when the walk came back to the focused gadget: it hears event 9 again.
  setFocusedNode(target);
  return kZVFHandled;
}

void CZVFGadgetHandler::setFocusedNode(ZVFGadgetNode* node) {
  BusyScope busy(this);
  ZVFGadgetNode* previous = m_pFocused;
  if (previous) previous->gadget->SetGadgetFocus(false);
  // Held before the event goes out, so that a form that removes the gadget
  // while it hears of its focus moves the focus on.
  m_pFocused = node;
  node->gadget->SetGadgetFocus(true);
}

void CZVFGadgetHandler::selectGadget(uint16_t id) {
  CZVFGadgetHandler* root = getRootHandler();
  if (root != this) {
    root->selectGadget(id);
    return;
  }
  ZVFGadgetNode* node = id == kZVFNoGadget ? findFirstFocusable() : findNode(id);
  if (node) setFocusedNode(node);
}

uint16_t CZVFGadgetHandler::getSelectedGadgetId() const {
  const CZVFGadgetHandler* root = this;
  while (root->m_pHandler) root = root->m_pHandler;
  return root->m_pFocused ? root->m_pFocused->gadget->id() : kZVFNoGadget;
}

CZVFGadget* CZVFGadgetHandler::getSelectedGadget() const {
  const CZVFGadgetHandler* root = this;
  while (root->m_pHandler) root = root->m_pHandler;
  return root->m_pFocused ? root->m_pFocused->gadget : nullptr;
}

ZVFGadgetNode* CZVFGadgetHandler::findFirstFocusable() const {
  std::vector<ZVFGadgetNode*> order;
  collect(m_pHead, &order);
  for (ZVFGadgetNode* n : order) {
    if (n->gadget->inFocusOrder()) return n;
  }
  return nullptr;
}

ZVFGadgetNode* CZVFGadgetHandler::findNextFocusable(const ZVFGadgetNode* after) const {
  std::vector<ZVFGadgetNode*> order;
  collect(m_pHead, &order);
  size_t begin = 0, end = 0;  // the subtree of `after`: [begin, end)
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] != after) continue;
    begin = i;
    end = i + 1;
    while (end < order.size() && subtreeHolds(after, order[end])) ++end;
    break;
  }
  for (size_t k = 0; k + (end - begin) < order.size(); ++k) {
    ZVFGadgetNode* n = order[(end + k) % order.size()];
    if (n->gadget->inFocusOrder()) return n;
  }
  return nullptr;
}

CZVFGadget* CZVFGadgetHandler::findTopLeftGadget() const {
  const uint32_t screenWidth = m_pGraphics ? m_pGraphics->getScreenWidth() : 0;
  CZVFGadget* best = nullptr;
  uint32_t bestKey = 0;
  for (ZVFGadgetNode* n = m_pHead; n; n = n->next) {
    CZVFGadget* candidate = n->gadget;
    if (auto* nested = dynamic_cast<CZVFGadgetHandler*>(candidate)) {
      candidate = nested->findTopLeftGadget();
    } else if (!candidate->canFocus() || !candidate->inFocusOrder()) {
      candidate = nullptr;
    }
    if (!candidate) continue;
    const uint32_t key = static_cast<uint32_t>(candidate->vAnchor().position) * screenWidth +
                         static_cast<uint32_t>(candidate->hAnchor().position);
    if (!best || key < bestKey) {
      best = candidate;
      bestKey = key;
    }
  }
  return best;
}

void CZVFGadgetHandler::releaseFocus(const ZVFGadgetNode* leaving) {
  if (!m_pFocused) selectGadget(kZVFNoGadget);
  ZVFGadgetNode* focused = m_pFocused;
  // By identity and through nested handlers: a nested handler that leaves
  // takes the focus of its children with it.
  if (!focused || !subtreeHolds(leaving, focused)) return;
  focused->gadget->SetGadgetFocus(false);
  m_pFocused = nullptr;
  ZVFGadgetNode* next = findNextFocusable(leaving);
  if (next && next->gadget->id() != leaving->gadget->id()) setFocusedNode(next);
}

int32_t CZVFGadgetHandler::removeGadget(uint16_t id) {
  ZVFGadgetNode* node = m_pHead;
  while (node && node->gadget->id() != id) node = node->next;
  if (!node) {
    for (ZVFGadgetNode* n = m_pHead; n; n = n->next) {
      auto* nested = dynamic_cast<CZVFGadgetHandler*>(n->gadget);
      if (nested && nested->removeGadget(id) == 0) return 0;
    }
    return kZVFailed;
  }
  CZVFGadgetHandler* root = getRootHandler();
  BusyScope busy(this);
  // Moving the focus on tells the form, which may remove this very gadget.
  root->releaseFocus(node);
  if (node->removed) return 0;
  unlink(node);
  CZVFGadget* gadget = node->gadget;
  root->remapGadgetId(id, gadget->neighbours(), gadget->hAnchor(), gadget->vAnchor());
  if (gadget == m_pKeyboard) m_pKeyboard = nullptr;
  retire(node);
  return 0;
}

void CZVFGadgetHandler::remapGadgetId(uint16_t removedId, const uint16_t removedNeighbours[4],
                                      const ZVFGadgetAnchor& removedH,
                                      const ZVFGadgetAnchor& removedV) {
  CZVFGadget::remapGadgetId(removedId, removedNeighbours, removedH, removedV);
  for (ZVFGadgetNode* n = m_pHead; n; n = n->next) {
    n->gadget->remapGadgetId(removedId, removedNeighbours, removedH, removedV);
  }
}

void CZVFGadgetHandler::setRadioGroupValue(uint16_t group, uint16_t id) {
  // 0xFFFF is "in no group", not a group of every ungrouped gadget.
  if (group == kZVFNoGadget) return;
  BusyScope busy(this);
  for (ZVFGadgetNode* n : children(false)) {
    if (n->removed) continue;
    CZVFGadget* g = n->gadget;
    if (g->radioGroup() == group) g->setValue(g->id() == id ? 1 : 0);
    if (auto* nested = dynamic_cast<CZVFGadgetHandler*>(g)) nested->setRadioGroupValue(group, id);
  }
}

int32_t CZVFGadgetHandler::handleTextInput(const char16_t* text) {
  BusyScope busy(this);
  for (ZVFGadgetNode* n : children(false)) {
    if (!n->removed) n->gadget->handleTextInput(text);
  }
  return 0;
}

int32_t SendControlEvent(const CZVFGadgetHandler* handler, const ZVFControlEvent* event) {
  CZVFForm* form = formAbove(handler);
  return form ? ZVFFormOnControl(form, event) : kZVFNotHandled;
}

int32_t PostFormEvent(const CZVFGadgetHandler* handler, const ZVFFormEvent* event) {
  CZVFForm* form = formAbove(handler);
  return form ? ZVFFormOnFormEvent(form, event) : kZVFNotHandled;
}

bool IsOwningFormActive(const CZVFGadgetHandler* handler) {
  return ZVFFormIsActive(formAbove(handler));
}
