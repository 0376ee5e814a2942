/*
 * Provides the behaviour gadgets share: binding to handler and services, anchored placement,
 * three-part image rows, owned text, focus and dirty marking. Control starts with init(), which
 * searches the owners for the handler and the application and takes the services from the latter;
 * before that, the methods that draw or invalidate do nothing. After it, layout() turns anchors
 * into positions and placeAtAnchors() turns positions into m_rect. That rectangle is relative to
 * the handler's content origin, which screenRect() adds for drawing and invalidation.
 */
#include "widgets/zvf_gadget.h"

#include <cstring>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_stream.h"
#include "framework/zvf_utils.h"
#include "platform/zv_save_values.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_form_link.h"
#include "widgets/zvf_gadget_handler.h"

namespace {

// Version of the settings-tree keys of a gadget.
constexpr uint16_t kNodeVersion = 1;

// Null comes back both for a null text and when memory runs out, so callers cannot tell the two
// apart.
std::unique_ptr<char16_t[]> copyText(const char16_t* text) {
  if (!text) return nullptr;
  const size_t n = ZVFWStrLen(text);
  std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[n + 1]);
  if (copy) {
    std::memcpy(copy.get(), text, n * sizeof(char16_t));
    copy[n] = 0;
  }
  return copy;
}

}  // namespace

CZVFGadget::CZVFGadget() { setTypeId(kZVFKindGadget, this); }

CZVFGadget::CZVFGadget(CZVFObject* owner) : CZVFObject(owner) {
  setTypeId(kZVFKindGadget, this);
}

CZVFGadget::~CZVFGadget() {
  m_pText.reset();
  m_pApp = nullptr;
  m_pGraphics = nullptr;
  m_pFontManager = nullptr;
  m_pResourceManager = nullptr;
}

int32_t CZVFGadget::serializeNode(ZVSaveSection* section) {
  ZVSerializeU8(section, "visible", &m_visible, 1, kNodeVersion);
  return 0;
}

int32_t CZVFGadget::serialize(ZVFStream* stream) {
  // The visible byte exists from version 3; an older stream keeps the
  // gadget visible. Running short here is not a failure of the gadget.
  if (ZVFStream::transferU8(stream, &m_visible, 1, 3) == ZVFStream::kVersionMismatch) {
    m_visible = 1;
  }
  return 0;
}

int32_t CZVFGadget::serializeLegacy(ZVFStream*) { return 0; }

// Without a left image or graphics the caller's sizes stay as they are. Otherwise the width is
// replaced, while the height is only ever raised. With left and right 8, middle 10 and a text of
// 33, 4 tiles are needed and the width is 8 + 40 + 8 = 56.
void CZVFGadget::measureThreeParts(const uint16_t* images, bool hasText, int textWidth,
                                   int* width, int* height) const {
  if (images[0] == 0xFFFF || !m_pGraphics) return;
  const int left = m_pGraphics->getBlobWidth(images[0]);
  const int middle = images[1] != 0xFFFF ? m_pGraphics->getBlobWidth(images[1]) : 0;
  if (hasText && middle > 0) {
    const int right = images[2] != 0xFFFF ? m_pGraphics->getBlobWidth(images[2]) : 0;
    const int tiles = (textWidth + middle - 1) / middle;
    *width = left + tiles * middle + right;
  } else {
    *width = left;
  }
  const int leftHeight = m_pGraphics->getBlobHeight(images[0]);
  if (leftHeight > *height) *height = leftHeight;
}

void CZVFGadget::drawThreeParts(const uint16_t* images, int x, int y, int right, int alpha, bool rest,
                                bool clip) const {
  if (!m_pGraphics) return;
  if (images[0] != 0xFFFF) m_pGraphics->drawBlob(images[0], x, y, 0, alpha);
  if (!rest || images[2] == 0xFFFF) return;
  const int rightX = right - m_pGraphics->getBlobWidth(images[2]);
  const int start = x + (images[0] != 0xFFFF ? m_pGraphics->getBlobWidth(images[0]) : 0);
  const int step = images[1] != 0xFFFF ? m_pGraphics->getBlobWidth(images[1]) : 0;
  if (step > 0) {
    // Tiles from 10 in steps of 16 towards a right image at 45 start at 10, 26 and 42, and the
    // last would reach 58; the clip cuts it at 45. The flushes before the push and the pop keep
    // the clip to these tiles alone.
    if (clip) {
      m_pGraphics->flush();
      m_pGraphics->pushClipRect(start, y, rightX - start, m_pGraphics->getBlobHeight(images[1]));
    }
    for (int px = start; px < rightX; px += step) m_pGraphics->drawBlob(images[1], px, y, 0, alpha);
    if (clip) {
      m_pGraphics->flush();
      m_pGraphics->popClipRect();
    }
  }
  m_pGraphics->drawBlob(images[2], rightX, y, 0, alpha);
}

void CZVFGadget::drawFocus(const ZVFRect& r) {
  if (m_pGraphics && m_pGraphics->isRectDirty(r)) m_pGraphics->fillRect(r, 0, m_alpha, m_focusFrame);
}

int32_t CZVFGadget::init(const GadgetInitRecord*) {
  m_pHandler = static_cast<CZVFGadgetHandler*>(findOwner(kZVFKindGadgetHandler));
  m_pApp = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (m_pHandler) {
    m_pRootHandler = m_pHandler->getRootHandler();
  } else {
    // The cast gives null for a gadget that is not a handler, so only a handler can become its own
    // root.
    m_pRootHandler = dynamic_cast<CZVFGadgetHandler*>(this);
  }
  // The handler links are already set at this point, but the service pointers stay null, which is
  // why the other methods test them.
  if (!m_pApp) return kZVMissing;
  m_pGraphics = m_pApp->graphics();
  m_pFontManager = m_pApp->fontManager();
  m_pResourceManager = m_pApp->resources();
  return 0;
}

void CZVFGadget::copyPlacement(const GadgetInitRecord& record) {
  m_id = record.id;
  m_hAnchor = record.hAnchor;
  m_vAnchor = record.vAnchor;
  m_alignment = record.alignment;
}

void CZVFGadget::copyFocusFields(const GadgetInitRecord& record) {
  m_border = record.inset;
  m_focusFrame = record.focusColour;
  m_alpha = record.focusAlpha;
  std::memcpy(m_neighbours, record.neighbours, sizeof(m_neighbours));
}

int32_t CZVFGadget::handleKey(uint16_t, uint8_t) { return kZVFNotHandled; }
int32_t CZVFGadget::handlePen(int32_t, int16_t, int16_t) { return kZVFNotHandled; }
int32_t CZVFGadget::handleTextInput(const char16_t*) { return kZVFNotHandled; }
void CZVFGadget::tick() {}

int CZVFGadget::resolveAnchor(const ZVFGadgetAnchor& anchor, bool horizontal) const {
  // A top handler has no handler above it and looks the id up in itself, through its root pointer.
  const CZVFGadgetHandler* lookup = m_pHandler ? m_pHandler : m_pRootHandler;
  if (!lookup) return 0;
  uint16_t id = anchor.anchorId;
  // Hidden anchored gadgets pass the chain on; a chain that loops through
  // them (or a gadget anchored to itself) ends as if it named no gadget.
  for (int step = 0; id != kZVFNoGadget && step < CZVFGadgetHandler::kMaxWalkSteps; ++step) {
    const CZVFGadget* g = lookup->findGadget(id);
    if (!g) return 0;
    const ZVFGadgetAnchor& a = horizontal ? g->m_hAnchor : g->m_vAnchor;
    // The walk stops at the first visible gadget, or at a hidden one with no anchor to pass on.
    // Its m_rect is read as it stands, so that gadget has to be laid out before the ones anchored
    // to it.
    if (g->isVisible() || !a.anchored) {
      const ZVFRect& r = g->m_rect;
      // The mode is that of the anchor first asked about, however far the walk went. For x 20 and
      // width 60, mode 1 gives 50, mode 2 gives 80 and other modes give 20; on the vertical axis
      // the far edge is mode 4 instead.
      if (horizontal) {
        if (anchor.mode == 1) return r.x + r.width / 2;
        if (anchor.mode == 2) return r.x + r.width;
        return r.x;
      }
      if (anchor.mode == 1) return r.y + r.height / 2;
      if (anchor.mode == 4) return r.y + r.height;
      return r.y;
    }
    id = a.anchorId;
  }
  return 0;
}

void CZVFGadget::layout() {
  InvalidateGadget();
  // An axis that is not anchored keeps the position it has. An anchored one gets edge plus offset,
  // so edge 80 with offset -5 gives 75. Only positions change here; m_rect follows when
  // placeAtAnchors() runs.
  if (m_hAnchor.anchored) {
    m_hAnchor.position = static_cast<int16_t>(resolveAnchor(m_hAnchor, true) + m_hAnchor.offset);
  }
  if (m_vAnchor.anchored) {
    m_vAnchor.position = static_cast<int16_t>(resolveAnchor(m_vAnchor, false) + m_vAnchor.offset);
  }
  InvalidateGadget();
}

void CZVFGadget::remapGadgetId(uint16_t removedId, const uint16_t removedNeighbours[4],
                               const ZVFGadgetAnchor& removedH, const ZVFGadgetAnchor& removedV) {
  for (int d = 0; d < 4; ++d) {
    // Closes the gap in the same direction: in a row 1, 2, 3, removing 2 makes 3 the right
    // neighbour of 1 and 1 the left neighbour of 3.
    if (m_neighbours[d] == removedId) m_neighbours[d] = removedNeighbours[d];
  }
  auto remap = [removedId](ZVFGadgetAnchor& mine, const ZVFGadgetAnchor& removed) {
    if (!mine.anchored || mine.anchorId != removedId) return;
    // Only the id is taken over; this gadget's own mode and offset stay and now apply to the new
    // target. If the removed gadget had no anchor, this one becomes unanchored at position 0.
    if (removed.anchored) {
      mine.anchorId = removed.anchorId;
    } else {
      mine.anchored = 0;
      mine.position = 0;
    }
  };
  remap(m_hAnchor, removedH);
  remap(m_vAnchor, removedV);
}

uint8_t CZVFGadget::canFocus() { return m_enabled; }

void CZVFGadget::setValue(uint32_t value) {
  m_value = value;
  InvalidateGadget();
}

uint32_t CZVFGadget::getValue() { return m_value; }

void CZVFGadget::setText(const char16_t* text) {
  // The new text may be the old one's own characters: copy before freeing.
  std::unique_ptr<char16_t[]> copy = copyText(text);
  m_pText = std::move(copy);
}

const char16_t* CZVFGadget::getText() { return m_pText.get(); }

void CZVFGadget::replaceTextToken(const char16_t* token, const char16_t* replacement) {
  if (!m_pText || !token || !replacement) return;
  // Leaves room for one replacement even if the token frees nothing: a text of 12 and a
  // replacement of 5 need 17 characters and a terminator, 18.
  const size_t capacity = size_t{ZVFWStrLen(m_pText.get())} + ZVFWStrLen(replacement) + 1;
  std::unique_ptr<char16_t[]> buffer(new (std::nothrow) char16_t[capacity]);
  // When memory runs out the text is dropped, and getText() answers null from then on.
  if (!buffer) {
    m_pText.reset();
    return;
  }
  ZVFWStrCopy(buffer.get(), m_pText.get());
  ZVFWStrReplace(buffer.get(), capacity, token, replacement);
  // The old text is freed only now, so token and replacement may point into it.
  m_pText = std::move(buffer);
}

void CZVFGadget::setFont(uint16_t) {}

void CZVFGadget::setAlignment(uint32_t alignment) { m_alignment = alignment; }

ZVFRect CZVFGadget::screenRect() const {
  if (!m_pHandler) return m_rect;
  ZVFRect origin;
  m_pHandler->getContentOrigin(&origin);
  return ZVFRect{static_cast<int16_t>(origin.x + m_rect.x), static_cast<int16_t>(origin.y + m_rect.y),
                 m_rect.width, m_rect.height};
}

void CZVFGadget::drawGadget(int drawAlpha) {
  const ZVFRect r = screenRect();
  if (m_focused) drawFocus(r);
  draw(r, drawAlpha);
}

void CZVFGadget::InvalidateGadget() const {
  if (m_pGraphics) m_pGraphics->invalidateRect(screenRect());
}

bool CZVFGadget::IsGadgetDirty() const {
  return m_pGraphics && m_pGraphics->isRectDirty(screenRect());
}

void CZVFGadget::SetGadgetFocus(bool on) {
  InvalidateGadget();
  m_focused = on ? 1 : 0;
  // Last: the form may remove this gadget when it hears of the focus.
  if (on && m_pHandler) {
    ZVFFormEvent event{};
    event.kind = kZVFFormGadgetFocus;
    event.value = m_id;
    PostFormEvent(m_pHandler, &event);
  }
}

void CZVFGadget::setAnchors(const ZVFGadgetAnchor& h, const ZVFGadgetAnchor& v) {
  // Marks the old place before the anchors change. The layout() call below is virtual, so a
  // derived class's own layout runs.
  InvalidateGadget();
  m_hAnchor = h;
  m_vAnchor = v;
  layout();
}

uint16_t CZVFGadget::getNeighbour(int direction) const {
  return direction >= 0 && direction < 4 ? m_neighbours[direction] : kZVFNoGadget;
}

// For position 100 and width 41, alignment 1 gives 80, as the half is rounded down to 20, and
// alignment 2 gives 59.
int CZVFGadget::alignedLeft(int position, int width) const {
  if (m_alignment == 1) return position - width / 2;
  if (m_alignment == 2) return position - width;
  return position;
}

void CZVFGadget::placeAtAnchors(int width, int height) {
  m_rect = ZVFRect{static_cast<int16_t>(alignedLeft(m_hAnchor.position, width)), m_vAnchor.position,
                   static_cast<int16_t>(width), static_cast<int16_t>(height)};
}

void CZVFGadget::measureTextRow(const uint16_t* images, uint16_t font, uint16_t minimumWidth) {
  int width = 0, height = 0, textWidth = 0;
  const char16_t* text = m_pText.get();
  const bool hasText = text && text[0] != 0;
  // The font's height counts even without text, so an empty row does not collapse. Without a font
  // the text width stays 0, and a row with text then gets its end images but no middle tiles.
  if (font != 0xFFFF && m_pFontManager) {
    height = m_pFontManager->getImageHeight(font);
    if (hasText) textWidth = m_pFontManager->getTextWidth(text, font, 0x7FFF);
    width = textWidth;
  }
  measureThreeParts(images, hasText, textWidth, &width, &height);
  // The minimum applies before the border is added: a minimum of 80 with a border of 2 gives a
  // rectangle at least 84 wide.
  if (minimumWidth != 0xFFFF && minimumWidth > width) width = minimumWidth;
  placeAtAnchors(width + 2 * m_border, height + 2 * m_border);
}
