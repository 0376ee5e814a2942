/*
 * Shows rows of gadgets in a scrolling box and turns keys and pen into a highlighted and a chosen
 * row. The rows live in one inner handler that is a single row high: before a row is drawn, ticked
 * or given the pen, pointAt() moves that handler to the row's place on the screen. m_highlighted,
 * m_selected and m_firstVisible are row indices, with 0xFFFF for no highlight or no selection.
 * Adding, removing or choosing a row and moving the highlight by key end in layout(), which
 * recomputes the row height and visible count and scrolls the highlight into view.
 */
#include "widgets/zvf_gadget_list.h"

#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_form_events.h"
#include "framework/zvf_graphics.h"
#include "widgets/zvf_control_event.h"
#include "widgets/zvf_gadget_handler.h"
#include "widgets/zvf_gadget_label.h"

namespace {

constexpr uint16_t kEnter = 13;
constexpr uint16_t kUpKey = 38, kDownKey = 40;
constexpr int32_t kPenPhase32 = 32;

}  // namespace

CZVFGadgetListForm::CZVFGadgetListForm(CZVFGadgetList* list) : m_pList(list) { setName("gdtLst"); }

int32_t CZVFGadgetListForm::onControl(const ZVFControlEvent* event) {
  return m_pList->handler() ? SendControlEvent(m_pList->handler(), event) : kZVFNotHandled;
}

CZVFGadgetList::CZVFGadgetList() {
  setName("gdtLst");
  m_inFocusOrder = 1;
}

CZVFGadgetList::~CZVFGadgetList() {
  m_pRows.reset();
  m_pForm.reset();
}

CZVFObject* CZVFGadgetList::create() { return new (std::nothrow) CZVFGadgetList(); }

int32_t CZVFGadgetList::serialize(ZVFStream* stream) {
  const int32_t r = CZVFGadget::serialize(stream);
  return r < 0 ? r : 0;
}

int32_t CZVFGadgetList::init(const GadgetInitRecord* record) {
  const int32_t status = CZVFGadget::init(record);
  if (status < 0) return status;
  if (!m_pRows) {
    // The rows' handler is a root of its own: its form is the row form,
    // which hangs under the application, not under the list's handler.
    std::unique_ptr<CZVFGadgetListForm> form(new (std::nothrow) CZVFGadgetListForm(this));
    if (!form) return kZVNoMemory;
    form->setOwner(m_pApp);
    std::unique_ptr<CZVFGadgetHandler> rows(new (std::nothrow) CZVFGadgetHandler(form.get()));
    if (!rows) return kZVNoMemory;
    // Both are handed over only once both exist, so a failed allocation leaves m_pRows null and a
    // later init() tries again.
    m_pForm = std::move(form);
    m_pRows = std::move(rows);
  } else {
    removeAllItems();
  }
  if (!record) return 0;
  copyPlacement(*record);
  copyFocusFields(*record);
  // Has to be settled before layout(), which takes the left inset and the text width from the
  // border.
  if (m_border == 0) m_border = 2;
  const ZVFListFields& f = record->list;
  m_width = f.width;
  m_height = f.height;
  m_box = f.box;
  m_selectionAlpha = f.selectionAlpha;
  m_selectionColour = f.selectionColour;
  m_flags = f.flags;
  // A -1 becomes 0xFFFF here, which layout() reads as no minimum.
  m_minRowHeight = static_cast<uint16_t>(f.minRowHeight);
  m_scroll = f.scroll;
  m_rowHeight = static_cast<uint16_t>(m_height > 0 ? m_height : 0);
  m_textYInset = 1;
  layout();
  return 0;
}

void CZVFGadgetList::scrollBarValues() {
  m_textXInset = static_cast<int16_t>(m_border);
  // With width 200, border 2 and an arrow 16 wide, the text gets 196 - 16 = 180 and the bar starts
  // at 184. With height 100 and arrows 12 high, the track runs from 12 to 88 and is 76 long.
  m_textWidth = static_cast<int16_t>(m_width - 2 * m_border);
  if (!hasScrollBar() || !m_pGraphics) return;
  const uint16_t up = m_scroll.upImage, down = m_scroll.downImage;
  m_barWidth = static_cast<int16_t>(up != 0xFFFF ? m_pGraphics->getBlobWidth(up) : 0);
  m_textWidth = static_cast<int16_t>(m_textWidth - m_barWidth);
  m_barX = static_cast<int16_t>(m_width - m_barWidth);
  m_upHeight = static_cast<int16_t>(up != 0xFFFF ? m_pGraphics->getBlobHeight(up) : 0);
  m_downY = static_cast<int16_t>(m_height - (down != 0xFFFF ? m_pGraphics->getBlobHeight(down) : 0));
  m_trackHeight = static_cast<int16_t>(m_downY - m_upHeight);
}

uint16_t CZVFGadgetList::itemCount() const { return m_pRows ? m_pRows->count() : 0; }

CZVFGadget* CZVFGadgetList::getItemGadgetAt(uint16_t index) const {
  if (!m_pRows) return nullptr;
  uint16_t i = 0;
  for (ZVFGadgetNode* n = m_pRows->head(); n; n = n->next, ++i) {
    if (i == index) return n->gadget;
  }
  return nullptr;
}

void CZVFGadgetList::keepHighlightVisible() {
  if (m_highlighted == 0xFFFF || m_visibleRows == 0) return;
  if (m_highlighted < m_firstVisible) m_firstVisible = m_highlighted;
  if (m_highlighted >= m_firstVisible + m_visibleRows) {
    // Scrolls just far enough to make the highlight the last visible row: highlight 5 with 4 rows
    // visible gives 5 - 4 + 1 = 2.
    m_firstVisible = static_cast<uint16_t>(m_highlighted - m_visibleRows + 1);
  }
}

void CZVFGadgetList::layout() {
  CZVFGadget::layout();
  placeAtAnchors(m_width, m_height);
  int rowHeight = m_height;
  // The rows lie over one another at the handler's origin, so the bounds give the height of a
  // single row, the tallest, and not a sum. An empty list counts as one row of the full height.
  if (m_pRows && m_pRows->count() > 0) rowHeight = m_pRows->getChildrenBounds().height;
  if (m_minRowHeight != 0xFFFF && rowHeight < m_minRowHeight) rowHeight = m_minRowHeight;
  if (rowHeight < 0) rowHeight = 0;
  m_rowHeight = static_cast<uint16_t>(rowHeight);
  // Rows of height 0 show none rather than dividing by zero.
  m_visibleRows = static_cast<uint16_t>(rowHeight > 0 && m_height > 0 ? m_height / rowHeight : 0);
  // The order matters: pointAt() sizes the rows with the m_textWidth set here, and
  // keepHighlightVisible() needs the m_visibleRows from above, which counts whole rows (height 90
  // with rows of 20 gives 4).
  scrollBarValues();
  pointAt(0, nullptr);
  keepHighlightVisible();
  InvalidateGadget();
}

// Here k counts from the first visible row. With a row given, the handler is moved down to centre
// it: a row 14 high in a row height of 20 starts 3 lower. With null the handler sits at the top of
// the place.
void CZVFGadgetList::pointAt(int k, const CZVFGadget* row) {
  if (!m_pRows || !m_pForm) return;
  const ZVFRect list = screenRect();
  int y = list.y + m_textYInset + k * m_rowHeight;
  if (row) y += (m_rowHeight - row->rect().height) / 2;
  const int x = list.x + m_textXInset;
  m_pForm->setClientRect(ZVFRect{static_cast<int16_t>(x), static_cast<int16_t>(y), m_textWidth,
                                 static_cast<int16_t>(m_rowHeight)});
  m_pRows->setOrigin(static_cast<int16_t>(x), static_cast<int16_t>(y));
  m_pRows->setSize(m_textWidth, static_cast<int16_t>(m_rowHeight));
  m_pRows->layout();
}

int32_t CZVFGadgetList::addItem(uint16_t id, uint32_t alignment, uint16_t font,
                                const char16_t* text) {
  if (!m_pRows) return kZVFailed;
  GadgetInitRecord init;
  init.id = id;
  init.type = kZVFGadgetLabel;
  // The anchor matches the alignment: with a text width of 180 it is 90 for centred text, 180 for
  // right-aligned and 0 for left-aligned text.
  init.hAnchor.position = static_cast<int16_t>(alignment == 1 ? m_textWidth / 2
                                                              : (alignment == 2 ? m_textWidth : 0));
  init.alignment = alignment;
  init.inset = m_border;
  init.focusColour = m_focusFrame;
  init.focusAlpha = m_alpha;
  init.label.text = text;
  init.label.width = m_textWidth;
  init.label.font = font;
  CZVFGadgetLabel* label = new (std::nothrow) CZVFGadgetLabel();
  if (!label) return kZVNoMemory;
  const int32_t r = m_pRows->addGadget(&init, label);
  if (r >= 0) {
    label->SetGadgetFocus(false);
    if (m_highlighted == 0xFFFF) m_highlighted = 0;
  }
  // The new row may be the tallest, which changes the height of the other places and how many of
  // them fit.
  layout();
  return r;
}

void CZVFGadgetList::removeAllItems() {
  if (m_pRows) m_pRows->removeAllGadgets();
  m_highlighted = 0xFFFF;
  m_selected = 0xFFFF;
  m_firstVisible = 0;
  InvalidateGadget();
}

void CZVFGadgetList::setSelectedItem(uint16_t index) {
  m_selected = index < itemCount() ? index : 0xFFFF;
  layout();
}

void CZVFGadgetList::removeItem(uint16_t rowId) {
  if (!m_pRows) return;
  // The index has to be found before the removal, which shifts the rows behind it.
  uint16_t index = 0;
  for (ZVFGadgetNode* n = m_pRows->head(); n; n = n->next, ++index) {
    if (n->gadget->id() == rowId) break;
  }
  if (index >= itemCount() || m_pRows->removeGadget(rowId) < 0) return;
  if (m_selected == index) {
    m_selected = 0xFFFF;
  } else if (m_selected != 0xFFFF && m_selected > index) {
    // The selection stays with its row: removing row 2 turns selection 5 into 4. The highlight
    // below keeps its index instead and moves back only when it has run past the end.
    --m_selected;
  }
  const uint16_t count = itemCount();
  if (count == 0) {
    m_highlighted = 0xFFFF;
  } else if (m_highlighted != 0xFFFF && m_highlighted >= count) {
    m_highlighted = static_cast<uint16_t>(count - 1);
  }
  if (m_firstVisible >= count) m_firstVisible = count > 0 ? static_cast<uint16_t>(count - 1) : 0;
  layout();
}

uint16_t CZVFGadgetList::getSelectedItemId() const {
  const CZVFGadget* g = m_selected != 0xFFFF ? getItemGadgetAt(m_selected) : nullptr;
  return g ? g->id() : kZVFNoGadget;
}

int32_t CZVFGadgetList::chooseHighlighted() {
  CZVFGadget* row = getItemGadgetAt(m_highlighted);
  if (!row) return kZVFNotHandled;
  // Selected before the event goes out, so a receiver that asks getSelectedItemId() gets the new
  // row.
  m_selected = m_highlighted;
  ZVFControlEvent event{};
  event.gadgetId = m_id;
  event.kind = kZVFControlList;
  event.rowIndex = m_highlighted;
  event.rowGadgetId = row->id();
  event.rowGadget = row;
  if (m_pHandler) SendControlEvent(m_pHandler, &event);
  layout();
  return kZVFHandled;
}

int32_t CZVFGadgetList::handleKey(uint16_t key, uint8_t navigation) {
  const uint16_t count = itemCount();
  if (navigation && key == kUpKey) {
    // At the first row, as at the last one below, the key is answered as not handled, which leaves
    // it to the caller.
    if (m_highlighted == 0xFFFF || m_highlighted == 0) return kZVFNotHandled;
    --m_highlighted;
    layout();
    return kZVFHandled;
  }
  if (navigation && key == kDownKey) {
    if (m_highlighted == 0xFFFF || m_highlighted + 1 >= count) return kZVFNotHandled;
    ++m_highlighted;
    layout();
    return kZVFHandled;
  }
  CZVFGadget* row = m_highlighted != 0xFFFF ? getItemGadgetAt(m_highlighted) : nullptr;
  if (!row) return kZVFNotHandled;
  pointAt(m_highlighted - m_firstVisible, nullptr);
  if (navigation && key == kEnter) {
    // The row sees Enter first, but its answer is not used: the choice follows either way.
    // chooseHighlighted() looks the row up again rather than relying on this pointer.
    row->handleKey(key, navigation);
    return chooseHighlighted();
  }
  return row->handleKey(key, navigation);
}

int32_t CZVFGadgetList::handlePen(int32_t phase, int16_t x, int16_t y) {
  if (phase == kPenPhase32) return kZVFNotHandled;
  const bool in = x >= m_rect.x && x <= m_rect.x + m_rect.width && y >= m_rect.y &&
                  y <= m_rect.y + m_rect.height;
  if (!in) {
    if (m_upPressed || m_downPressed) InvalidateGadget();
    m_upPressed = m_downPressed = 0;
    return kZVFNotHandled;
  }
  const uint16_t count = itemCount();
  const bool barHit = hasScrollBar() && x >= m_rect.x + m_barX;
  if (!barHit) {
    // The pen slid from an arrow onto the rows: the press is dropped, and this event neither
    // highlights nor chooses a row.
    if (m_upPressed || m_downPressed) {
      m_upPressed = m_downPressed = 0;
      InvalidateGadget();
      return kZVFHandled;
    }
    if (m_rowHeight > 0) {
      // With m_firstVisible 2, the list's top at 10, inset 1 and rows of 20, y = 55 gives 2 + 44 /
      // 20 = 4. Below the last row the highlight is cleared.
      const int row = m_firstVisible + (y - m_textYInset - m_rect.y) / m_rowHeight;
      m_highlighted = row >= 0 && row < count ? static_cast<uint16_t>(row) : 0xFFFF;
    }
    bool taken = false;
    const ZVFRect list = screenRect();
    int k = 0;
    for (int i = m_firstVisible; i < count && k < m_visibleRows; ++i, ++k) {
      CZVFGadget* g = getItemGadgetAt(static_cast<uint16_t>(i));
      pointAt(k, g);
      ZVFRect origin;
      m_pRows->getContentOrigin(&origin);
      // The pen in the row's own coordinates.
      const int px = x + (list.x - m_rect.x) - origin.x;
      const int py = y + (list.y - m_rect.y) - origin.y;
      if (g->handlePen(phase, static_cast<int16_t>(px), static_cast<int16_t>(py)) == kZVFHandled) {
        taken = true;
      }
    }
    // A release chooses the row under the pen unless a visible row has taken the event for itself.
    if (phase == kZVFPenUp && m_highlighted != 0xFFFF && !taken) chooseHighlighted();
    InvalidateGadget();
    return kZVFHandled;
  }
  const int dy = y - m_rect.y;
  if (dy < m_upHeight) {
    m_downPressed = 0;
    if (phase == kZVFPenDown || phase == kZVFPenMove) {
      m_upPressed = 1;
    } else if (phase == kZVFPenUp && m_upPressed) {
      m_upPressed = 0;
      if (m_firstVisible > 0) {
        --m_firstVisible;
        const int last = m_firstVisible + m_visibleRows - 1;
        // The highlight is pulled into the visible rows, as layout() would otherwise scroll back
        // to it: with 4 visible, going from 3 to 2 moves a highlight on 6 to 5.
        if (m_highlighted != 0xFFFF && m_highlighted > last) m_highlighted = static_cast<uint16_t>(last);
      }
      layout();
    }
    InvalidateGadget();
    return kZVFHandled;
  }
  if (dy >= m_downY) {
    m_upPressed = 0;
    if (phase == kZVFPenDown || phase == kZVFPenMove) {
      m_downPressed = 1;
    } else if (phase == kZVFPenUp && m_downPressed) {
      m_downPressed = 0;
      if (m_firstVisible + m_visibleRows < count) {
        ++m_firstVisible;
        if (m_highlighted != 0xFFFF && m_highlighted < m_firstVisible) m_highlighted = m_firstVisible;
      }
      layout();
    }
    InvalidateGadget();
    return kZVFHandled;
  }
  if (count > 0 && m_trackHeight > 0) {
    m_upPressed = m_downPressed = 0;
    // The pen marks the middle of the thumb. With 20 rows, 5 visible, a track of 100 and an up
    // arrow 10 high, the thumb is 25 and dy = 60 gives (60 - 12 - 10) * 20 / 100 = 7.
    const int thumb = m_visibleRows * m_trackHeight / count;
    int first = (dy - thumb / 2 - m_upHeight) * count / m_trackHeight;
    const int most = count - m_visibleRows;
    // The upper limit comes before the lower one: with fewer rows than places, most is negative,
    // and the second test brings first back to 0.
    if (first > most) first = most;
    if (first < 0) first = 0;
    m_firstVisible = static_cast<uint16_t>(first);
    if (m_highlighted != 0xFFFF) {
      if (m_highlighted < m_firstVisible) m_highlighted = m_firstVisible;
      const int last = m_firstVisible + m_visibleRows - 1;
      if (m_visibleRows > 0 && m_highlighted > last) m_highlighted = static_cast<uint16_t>(last);
    }
    layout();
  }
  return kZVFHandled;
}

void CZVFGadgetList::tick() {
  int k = 0;
  for (int i = m_firstVisible; i < itemCount() && k < m_visibleRows; ++i, ++k) {
    CZVFGadget* g = getItemGadgetAt(static_cast<uint16_t>(i));
    pointAt(k, g);
    g->tick();
  }
}

void CZVFGadgetList::draw(const ZVFRect& r, int drawAlpha) {
  if (!m_pGraphics || !m_pGraphics->isRectDirty(r)) return;
  (void)drawAlpha;
  // Painted from back to front: box, selection, highlight, bar, then the rows. drawAlpha reaches
  // the rows alone; the rest uses alphas of its own.
  m_pGraphics->fillRect(r, 0, m_box.backgroundAlpha, m_box.backgroundColour);
  const int a = m_box.frameAlpha;
  const uint16_t c = m_box.frameColour;
  m_pGraphics->fillRect(r.x, r.y, r.width, 1, 0, a, c);
  m_pGraphics->fillRect(r.x, r.y + r.height - 1, r.width, 1, 0, a, c);
  m_pGraphics->fillRect(r.x, r.y, 1, r.height, 0, a, c);
  m_pGraphics->fillRect(r.x + r.width - 1, r.y, 1, r.height, 0, a, c);
  auto rowRect = [&](int index) {
    return ZVFRect{static_cast<int16_t>(r.x + m_textXInset),
                   static_cast<int16_t>(r.y + m_textYInset + (index - m_firstVisible) * m_rowHeight),
                   m_textWidth, static_cast<int16_t>(m_rowHeight)};
  };
  const int end = m_firstVisible + m_visibleRows;
  if (m_selected != 0xFFFF && m_selected >= m_firstVisible && m_selected < end) {
    m_pGraphics->fillRect(rowRect(m_selected), 0, m_selectionAlpha, m_selectionColour);
  }
  if (m_focused && m_highlighted != 0xFFFF) {
    if (m_highlighted >= m_firstVisible && m_highlighted < end) {
      m_pGraphics->fillRect(rowRect(m_highlighted), 0, m_alpha, m_focusFrame);
    } else {
      // A highlight out of view is scrolled in here and not filled in this pass; the rows further
      // down already follow the new m_firstVisible.
      layout();
    }
  }
  const uint16_t count = itemCount();
  if (hasScrollBar() && count > 0) {
    const int offset = m_firstVisible * m_trackHeight / count;
    int thumb = m_visibleRows * m_trackHeight / count;
    // With fewer rows than places the share exceeds the track: 5 places for 2 rows would give 2.5
    // times its length.
    if (thumb > m_trackHeight) thumb = m_trackHeight;
    const int bx = r.x + m_barX;
    m_pGraphics->fillRect(bx, r.y, m_barWidth, r.height, 0, m_scroll.trackAlpha, m_scroll.trackColour);
    m_pGraphics->fillRect(bx, r.y + m_upHeight + offset, m_barWidth, thumb, 0, m_scroll.thumbAlpha,
                          m_scroll.thumbColour);
    const uint16_t up = m_upPressed && m_scroll.upPressedImage != 0xFFFF ? m_scroll.upPressedImage
                                                                         : m_scroll.upImage;
    const uint16_t down = m_downPressed && m_scroll.downPressedImage != 0xFFFF
                              ? m_scroll.downPressedImage
                              : m_scroll.downImage;
    if (up != 0xFFFF) m_pGraphics->drawBlob(up, bx, r.y, 0, m_scroll.arrowAlpha);
    if (down != 0xFFFF) m_pGraphics->drawBlob(down, bx, r.y + m_downY, 0, m_scroll.arrowAlpha);
  }
  int k = 0;
  for (int i = m_firstVisible; i < count && k < m_visibleRows; ++i, ++k) {
    CZVFGadget* g = getItemGadgetAt(static_cast<uint16_t>(i));
    pointAt(k, g);
    g->drawGadget(drawAlpha);
  }
}
