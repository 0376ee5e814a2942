/*
 * Builds a form from its description and then routes each tick, key, pen event and draw through
 * its menu handler, core, hooks and gadget handler. load finds the application's services and
 * passes the parsed description to loadDescription, which creates the core, loads the gadgets and
 * derives the rectangles that drawing and hit testing share. A menu or pen handler that takes an
 * event ends its route, so the order of the calls decides who sees it. Moves and refits mark the
 * old and the new area dirty. The saved state is written and read in one fixed field order.
 */
#include "framework/zvf_form.h"

#include <algorithm>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_form_core_iform.h"
#include "framework/zvf_form_core_standard.h"
#include "framework/zvf_form_description.h"
#include "framework/zvf_gadget_host.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_resource_handle.h"
#include "framework/zvf_resource_manager.h"
#include "framework/zvf_stream.h"
#include "platform/zv_byte_order.h"

namespace {

constexpr const char* kSource = "zvf_form";
const uint32_t kFormType = zv::fourCC("kFRM");

// The menu key without the navigation flag shows and hides a form's menu.
constexpr uint32_t kMenuKey = 261;
constexpr uint32_t kEscape = 27;

}  // namespace

// The pause count starts at 1, so a new form is inactive until the first resume takes it to 0 and
// sends the resumed event.
CZVFForm::CZVFForm() { setTypeId(kZVFKindForm, this); }

CZVFForm::~CZVFForm() {
  // Comes first, while the menu handler still exists to mark its own menus dirty.
  invalidate();
  delete[] m_pTitle;
  delete m_pGadgetHandler;
  // The handler resumes the form it paused: it finds no handler here then.
  CZVFMenuHandler* menus = m_pMenuHandler;
  // The resume that follows may send a form event. Inside this destructor virtual calls stop at
  // CZVFForm, so that event reaches the base onFormEvent and not the hook of a derived screen.
  m_pMenuHandler = nullptr;
  delete menus;
  delete m_pCore;
}

int32_t CZVFForm::serialize(ZVFStream*) { return kZVOk; }

int32_t CZVFForm::load(uint16_t formId, uint32_t userData) {
  // A second load on the same form reuses the gadget handler and empties it. The old gadgets are
  // therefore gone even when a later step of the load fails.
  if (m_pGadgetHandler) {
    m_pGadgetHandler->removeAllGadgets();
  } else {
    m_pGadgetHandler = CZVFGadgetHost::create(this);
    if (!m_pGadgetHandler) {
      reportError(kSource, __LINE__, kZVNoMemory);
      return kZVNoMemory;
    }
  }
  int32_t status = m_pGadgetHandler->init();
  if (status < 0) return status;

  // The handle is a local of load, so it lives until loadDescription has returned. The description
  // hands its frame block and gadget records on as pointers.
  CZVFResourceHandle resource;
  const uint8_t* data = resource.open(kFormType, formId);
  if (!data) {
    reportError(kSource, __LINE__, kZVResourceMissing);
    return kZVResourceMissing;
  }
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!app) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  ZVFFormDescription description;
  if (ZVFFormDescription::parse(data, resource.size(), &description) != 0) {
    reportError(kSource, __LINE__, kZVFailed);
    return kZVFailed;
  }
  m_pGraphics = app->graphics();
  m_pResourceManager = app->resources();
  m_pFontManager = app->fontManager();
  // Set only after the description was parsed: a missing or malformed one leaves the earlier form
  // id and user data in place.
  m_formId = formId;
  m_userData = userData;
  return loadDescription(description);
}

int32_t CZVFForm::loadDescription(const ZVFFormDescription& d) {
  for (int i = 0; i < 8; ++i) m_frameImages[i] = d.frameImages[i];
  m_frameAlpha = d.frameAlpha;
  for (int i = 0; i < 3; ++i) m_titleBarImages[i] = d.titleBarImages[i];
  m_titleBarAlpha = d.titleBarAlpha;
  m_titleFont = d.titleFont;
  m_titleAlpha = d.titleAlpha;
  m_backgroundAlpha = d.backgroundAlpha;
  m_backgroundColour = CZVFGraphics::packColour(d.background[0], d.background[1], d.background[2]);
  m_gadgetAlpha = d.gadgetAlpha;
  m_gadgetColour = CZVFGraphics::packColour(d.gadgetColour[0], d.gadgetColour[1], d.gadgetColour[2]);
  m_fitHeight = d.fitsGadgets() ? 1 : 0;
  m_flags = d.flags;

  delete m_pCore;
  // Cleared before the allocation, so a failed one leaves null, which draw, handlePen and refit
  // test for, and not a pointer to the deleted core.
  m_pCore = nullptr;
  if (d.fullScreen()) {
    m_pCore = new (std::nothrow) CZVFFormCoreIForm(this);
  } else {
    m_pCore = new (std::nothrow) CZVFFormCoreStandard(this);
  }
  if (!m_pCore) {
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }

  // The core reads its frame record from the start of the block and answers the bytes it used; the
  // rest belongs to the screen. In a block of 20 bytes with 12 used, the loaded event gets 8 bytes
  // from offset 12. An answer above the block length is refused, which keeps that subtraction from
  // going below 0.
  uint16_t used = 0;
  if (d.hasBlock()) {
    const int32_t u = m_pCore->readFrameRecord(d.blockLength, d.block);
    if (u < 0 || u > d.blockLength) {
      reportError(kSource, __LINE__, kZVFailed);
      return kZVFailed;
    }
    used = static_cast<uint16_t>(u);
  }

  // Stays 0 when the description names no layout entry or no layout table is set.
  m_layoutValue = 0;
  if (d.layoutIndex != kNone && ZVFCurrentLayout) m_layoutValue = ZVFCurrentLayout[d.layoutIndex];

  delete[] m_pTitle;
  m_pTitle = nullptr;
  // An empty or missing string leaves the title null, so hasTitle is false. Calling
  // setTitleFromResource for it directly would give an empty title and hasTitle true.
  if (d.titleString != kNone && m_pResourceManager && m_pResourceManager->getStringLength(d.titleString) > 0) {
    setTitleFromResource(d.titleString);
  }

  // The client rectangle must be sized before the gadget handler takes its width and height from
  // it. A form that fits its gadgets passes -1 as the height, because its height is only known
  // once the gadgets are loaded.
  m_pCore->setSize(d.widthIndex, d.heightIndex);
  m_pGadgetHandler->setSize(m_clientRect.width, m_fitHeight ? static_cast<int16_t>(-1) : m_clientRect.height);

  const int32_t status = m_pGadgetHandler->loadGadgetRecords(d.gadgetCount, d.gadgets, d.gadgetBytes, m_layoutValue,
                                                             m_gadgetColour, m_gadgetAlpha);
  if (status < 0) {
    reportError(kSource, __LINE__, status);
    return status;
  }
  m_pGadgetHandler->selectGadget(d.selectedGadget);
  if (m_pGadgetHandler->getSelectedGadgetId() == kNone) m_pGadgetHandler->selectGadget(kNone);

  // The client height becomes the bottom edge of the gadgets, measured from the client corner:
  // bounds at y 4 with height 90 give 94. This has to precede the core's layout, which works with
  // the new height.
  if (m_fitHeight) {
    const ZVFRect b = m_pGadgetHandler->getChildrenBounds();
    m_clientRect.height = static_cast<int16_t>(b.y + b.height);
  }

  m_bounds.x = 0;
  m_bounds.y = 0;
  m_pCore->layout();
  m_pCore->measureTitle();

  const uint16_t rest = static_cast<uint16_t>(d.blockLength - used);
  // Sent once gadgets, layout and title are ready, so the hook can already change gadgets. It
  // comes before centre, so a refit made by the hook is included when the form is placed.
  sendFormEvent(kZVFFormLoaded, 0, rest ? d.block + used : nullptr, rest);

  centre();
  invalidate();

  if (d.menuId != kNone) {
    m_menuId = d.menuId;
    CZVFMenuHandler* old = m_pMenuHandler;
    // The member is cleared before the delete because the old handler may resume this form, and
    // resume calls invalidate, which would otherwise use the handler being destroyed.
    m_pMenuHandler = nullptr;
    delete old;
    m_pMenuHandler = CZVFMenuHandler::create(this);
    if (m_pMenuHandler) m_pMenuHandler->loadMenu(m_menuId);
  }
  return kZVOk;
}

int32_t CZVFForm::tick() {
  const uint16_t current = m_pMenuHandler ? m_pMenuHandler->getMenuId() : kNone;
  // m_menuId is the wanted menu and the handler's id the current one. Restoring a state only sets
  // m_menuId; the handler is exchanged here on the next tick. An open menu is opened again in the
  // new handler. If no handler could be created, the ids still differ and the next tick tries
  // again.
  if (m_menuId != current) {
    const bool wasOpen = m_pMenuHandler && m_pMenuHandler->isMenuActive();
    CZVFMenuHandler* old = m_pMenuHandler;
    m_pMenuHandler = nullptr;
    delete old;
    if (m_menuId != kNone) {
      m_pMenuHandler = CZVFMenuHandler::create(this);
      if (m_pMenuHandler) {
        m_pMenuHandler->loadMenu(m_menuId);
        if (wasOpen) m_pMenuHandler->toggleMenu();
      }
    }
  }
  if (m_pGadgetHandler) m_pGadgetHandler->tick();
  if (m_pMenuHandler) m_pMenuHandler->tick();
  return onTick();
}

void CZVFForm::activate(int32_t active) { sendFormEvent(active ? kZVFFormResumed : kZVFFormPaused); }

int32_t CZVFForm::handleKey(uint32_t key, uint32_t modifier, uint32_t flags) {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  // Runs before the closing test, so a key enables audio even when the form ignores it.
  if (app) app->enableAudio(1);
  if (m_closing) return kZVFNotHandled;
  int32_t r = kZVFNotHandled;
  if (m_pMenuHandler) {
    r = m_pMenuHandler->handleKey(key, modifier, flags);
    // An open menu ends the route whatever it answered, so a key it did not take never reaches the
    // form or its gadgets. The state is tested after the call, so a key that has just opened the
    // menu stops here too.
    if (m_pMenuHandler->isMenuActive()) return r;
  } else if (key == kMenuKey) {
    // Without a menu the menu key is swallowed, so neither the hook nor the gadgets see it.
    return kZVFHandled;
  }
  if (r != kZVFNotHandled) return r;
  ZVFKeyEvent event;
  event.key = static_cast<uint16_t>(key);
  event.modifier = static_cast<uint16_t>(modifier);
  event.flags = flags;
  r = onKey(&event);
  if (r != kZVFNotHandled) return r;
  // Gadgets get only the low 16 bits of the key and the low 8 bits of the flags, and no modifier;
  // a screen that needs the modifier has to read it in onKey.
  r = m_pGadgetHandler ? m_pGadgetHandler->handleKey(static_cast<uint16_t>(key), static_cast<uint8_t>(flags)) : kZVFNotHandled;
  // The back action took the key, so the caller does not act on it again.
  if (r == kZVFNotHandled && key == kEscape) return back();
  return r;
}

bool CZVFForm::onScreenRect(int x, int y, const ZVFRect& r) const {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// The order is menu, core, title drag, raw hook, form hook, gadgets. A raw-only event skips
// everything but the raw hook, even while a drag is running.
int32_t CZVFForm::handlePen(int32_t phase, int16_t x, int16_t y, uint32_t flags) {
  if (m_closing) return kZVFNotHandled;
  const bool rawOnly = (flags & kZVFPenRawOnly) != 0;
  int32_t r;
  if (!rawOnly) {
    if (m_pMenuHandler) {
      r = m_pMenuHandler->handlePen(phase, x, y);
      if (m_pMenuHandler->isMenuActive()) return r;
      if (r != kZVFNotHandled) return r;
    }
    if (m_pCore) {
      r = m_pCore->handlePen(phase, x, y);
      if (r != kZVFNotHandled) return r;
    }
    if (m_dragging && phase != kZVFPenDown) {
      // Moves by the step since the last event. The last position is updated even when the screen
      // edge stopped the form: with 40 pixels left, a pen moving 60 right shifts it 40, and moving
      // 10 back shifts it 10 back at once.
      scrollBy(x - m_lastPenX, y - m_lastPenY, true);
      m_lastPenX = x;
      m_lastPenY = y;
      if (phase == kZVFPenUp) m_dragging = 0;
      return kZVFHandled;
    }
    if (phase == kZVFPenDown && !(m_flags & ZVFFormDescription::kNoDrag) && onScreenRect(x, y, m_titleRect)) {
      m_dragging = 1;
      m_lastPenX = x;
      m_lastPenY = y;
      // Redraws the form at once, because draw shows a dragged form as a bare frame.
      invalidate();
      return kZVFHandled;
    }
  }
  ZVFPenEvent event;
  event.phase = static_cast<uint32_t>(phase);
  // The hooks get client coordinates: with the client corner at (20, 40), a pen at (50, 45)
  // arrives as (30, 5). The raw hook also sees points outside the client area, so its values can
  // be negative. The gadget handler below gets the screen coordinates.
  event.x = static_cast<int16_t>(x - m_clientRect.x);
  event.y = static_cast<int16_t>(y - m_clientRect.y);
  event.flags = flags;
  r = onPenRaw(&event);
  if (r != kZVFNotHandled || rawOnly) return r;
  if (event.x >= 0 && event.x <= m_clientRect.width && event.y >= 0 && event.y <= m_clientRect.height) {
    r = onPenInForm(&event);
    if (r != kZVFNotHandled) return r;
  }
  return m_pGadgetHandler ? m_pGadgetHandler->handlePen(phase, x, y) : kZVFNotHandled;
}

int32_t CZVFForm::handleTextInput(const char16_t* text) {
  return m_pGadgetHandler ? m_pGadgetHandler->handleTextInput(text) : kZVFNotHandled;
}

int32_t CZVFForm::onControl(const ZVFControlEvent*) { return kZVFNotHandled; }
int32_t CZVFForm::onKey(const ZVFKeyEvent*) { return kZVFNotHandled; }
int32_t CZVFForm::onPenInForm(const ZVFPenEvent*) { return kZVFNotHandled; }
int32_t CZVFForm::onPenRaw(const ZVFPenEvent*) { return kZVFNotHandled; }
int32_t CZVFForm::onFormEvent(const ZVFFormEvent*) { return kZVFNotHandled; }
int32_t CZVFForm::onMenu(const ZVFMenuEvent*) { return kZVFNotHandled; }
int32_t CZVFForm::onTick() { return kZVFNotHandled; }
int32_t CZVFForm::drawBackground() { return kZVFNotHandled; }
int32_t CZVFForm::drawOverlay() { return kZVFNotHandled; }

int32_t CZVFForm::back() {
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!app) return kZVFNotHandled;
  if (!app->backClosesForm()) {
    app->requestQuit();
  } else {
    // Only marks the form, so handleKey can still return through this object after the back
    // action.
    markClosing();
  }
  return kZVFHandled;
}

void CZVFForm::pause() {
  if (m_pauseCount == 255) return;
  // Only the outermost pause and its matching resume send events; nested pairs just move the
  // count.
  if (m_pauseCount++ == 0) {
    sendFormEvent(kZVFFormPaused);
    invalidate();
  }
}

void CZVFForm::resume() {
  if (m_pauseCount == 0) return;
  if (--m_pauseCount == 0) {
    sendFormEvent(kZVFFormResumed);
    invalidate();
  }
}

bool CZVFForm::isActive() const {
  return m_pauseCount == 0 && !(m_pMenuHandler && m_pMenuHandler->isMenuActive());
}

void CZVFForm::invalidateRect(const ZVFRect& r) {
  if (m_pGraphics) m_pGraphics->invalidateRect(r);
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  // A change on the screen restarts the application's count of idle frames.
  if (app) app->setIdleFrames(0);
}

void CZVFForm::invalidate() {
  invalidateRect(m_bounds);
  if (m_pMenuHandler) m_pMenuHandler->invalidateMenus();
}

void CZVFForm::markClosing() {
  invalidate();
  // From here on handleKey, handlePen and draw return early and queryDirty declares nothing
  // opaque, so the forms below can show through where this one was.
  m_closing = 1;
}

void CZVFForm::queryDirty() {
  if (!m_pGraphics) return;
  const ZVFRect none{0, 0, 0, 0};
  // A dragged form draws only its frame and a closing one nothing, so neither may hide what lies
  // below.
  if (m_dragging || m_closing) {
    m_pGraphics->markOpaque(none);
    return;
  }
  // The hook runs before the area is declared, so a form it moves or resizes is declared with its
  // new frame rectangle.
  sendFormEvent(kZVFFormBeforeDraw);
  m_pGraphics->markOpaque(m_backgroundAlpha == 255 ? m_frameRect : none);
}

void CZVFForm::draw() {
  if (!m_pGraphics) return;
  CZVFGraphics& g = *m_pGraphics;
  g.beginFormDraw();
  if (m_closing || !g.computeVisible()) return;
  g.buildFormRectList();
  if (g.isRectDirty(m_bounds)) {
    if (m_dragging) {
      // Background and fade alpha add up to their distance from opaque: 200 and 155 give 100,
      // while 100 and 100 give -55, clamped to 0.
      const int alpha = std::clamp(m_backgroundAlpha + m_fadeAlpha - 255, 0, 255);
      g.drawFrame(m_bounds, 3, alpha, m_backgroundColour);
    } else {
      if (m_pCore) m_pCore->draw();
      g.flush();
      // The overlay shares this test with the gadgets: when the client area is clean, drawOverlay
      // is not called.
      if (g.isRectDirty(m_clientRect)) {
        if (m_pGadgetHandler) m_pGadgetHandler->draw(m_fadeAlpha);
        drawOverlay();
      }
    }
  }
  // Also while a form above pauses this one: its quick menu or button bar
  // stays on the screen under that form instead of leaving a gap in it.
  if (m_pMenuHandler) m_pMenuHandler->drawMenus();
}

void CZVFForm::placeGadgets() {
  if (m_pGadgetHandler) m_pGadgetHandler->setOrigin(m_clientRect.x, m_clientRect.y);
}

void CZVFForm::scrollBy(int dx, int dy, bool clamp) {
  // Marks the old place dirty; the call at the end marks the new one. Both are needed, or the form
  // would leave its image behind.
  invalidate();
  int x = m_bounds.x + dx;
  int y = m_bounds.y + dy;
  if (clamp) {
    const int sw = m_pGraphics ? m_pGraphics->getScreenWidth() : 0;
    const int sh = m_pGraphics ? m_pGraphics->getScreenHeight() : 0;
    // The right and bottom edges are checked before the left and top, so a form larger than the
    // screen ends at 0: width 300 on a screen of 240 gives -60, then 0. Without graphics the
    // screen counts as 0 wide and the form also ends at 0.
    if (x + m_bounds.width > sw) x = sw - m_bounds.width;
    if (x < 0) x = 0;
    if (y + m_bounds.height > sh) y = sh - m_bounds.height;
    if (y < 0) y = 0;
    dx = x - m_bounds.x;
    dy = y - m_bounds.y;
  }
  // Captures dx and dy by value, so it must be created after the clamp has corrected them. All
  // four rectangles are in screen coordinates and have to move together.
  auto move = [dx, dy](ZVFRect& r) {
    r.x = static_cast<int16_t>(r.x + dx);
    r.y = static_cast<int16_t>(r.y + dy);
  };
  move(m_bounds);
  move(m_titleRect);
  move(m_frameRect);
  move(m_clientRect);
  placeGadgets();
  if (m_pGadgetHandler) m_pGadgetHandler->layout();
  invalidate();
}

void CZVFForm::centre() {
  const int sw = m_pGraphics ? m_pGraphics->getScreenWidth() : 0;
  const int sh = m_pGraphics ? m_pGraphics->getScreenHeight() : 0;
  // scrollBy takes a distance, so the present position is subtracted: a form 200 wide at x 5 on a
  // screen of 240 belongs at 20 and moves by 15.
  scrollBy((sw - m_bounds.width) / 2 - m_bounds.x, (sh - m_bounds.height) / 2 - m_bounds.y, true);
}

void CZVFForm::setTitleFromResource(uint16_t stringId) {
  delete[] m_pTitle;
  m_pTitle = nullptr;
  const uint16_t n = m_pResourceManager ? m_pResourceManager->getStringLength(stringId) : 0;
  // One more than the length, for the terminator. A failed allocation leaves the title null, and
  // hasTitle then answers false.
  m_pTitle = new (std::nothrow) char16_t[n + 1u];
  if (!m_pTitle) return;
  m_pTitle[0] = 0;
  if (n) m_pResourceManager->getString(stringId, m_pTitle, static_cast<uint16_t>(n + 1u));
}

void CZVFForm::refit() {
  if (!m_pGadgetHandler || !m_pCore) return;
  invalidate();
  // Keeps the client width and passes -1 for the height, as at loading, then takes the new height
  // from the gadgets. The first invalidate covers the old bounds, the last one the bounds after
  // the layout.
  m_pGadgetHandler->setSize(m_clientRect.width, static_cast<int16_t>(-1));
  const ZVFRect b = m_pGadgetHandler->getChildrenBounds();
  m_clientRect.height = static_cast<int16_t>(b.y + b.height);
  m_pCore->layout();
  m_pCore->measureTitle();
  invalidate();
}

// Called after each change made through the gadget setters below, even if the value stayed the
// same. A form of fixed height only gets its gadgets laid out again.
void CZVFForm::gadgetsChanged() {
  if (m_pGadgetHandler) m_pGadgetHandler->layout();
  if (m_fitHeight) refit();
}

CZVFGadget* CZVFForm::getGadget(uint16_t id) { return m_pGadgetHandler ? m_pGadgetHandler->getGadget(id) : nullptr; }

uint32_t CZVFForm::getGadgetValue(uint16_t id) { return m_pGadgetHandler ? m_pGadgetHandler->getGadgetValue(id) : 0; }

const char16_t* CZVFForm::getGadgetText(uint16_t id) {
  return m_pGadgetHandler ? m_pGadgetHandler->getGadgetText(id) : nullptr;
}

void CZVFForm::setGadgetValue(uint16_t id, uint32_t value) {
  if (!m_pGadgetHandler) return;
  m_pGadgetHandler->setGadgetValue(id, value);
  gadgetsChanged();
}

void CZVFForm::setGadgetText(uint16_t id, const char16_t* text) {
  if (!m_pGadgetHandler) return;
  m_pGadgetHandler->setGadgetText(id, text);
  gadgetsChanged();
}

void CZVFForm::replaceGadgetTextToken(uint16_t id, const char16_t* token, const char16_t* value) {
  if (!m_pGadgetHandler) return;
  m_pGadgetHandler->replaceGadgetTextToken(id, token, value);
  gadgetsChanged();
}

void CZVFForm::showGadget(uint16_t id, uint8_t visible) {
  if (!m_pGadgetHandler) return;
  m_pGadgetHandler->showGadget(id, visible);
  gadgetsChanged();
}

void CZVFForm::removeGadget(uint16_t id) {
  if (!m_pGadgetHandler) return;
  m_pGadgetHandler->removeGadget(id);
  gadgetsChanged();
}

void CZVFForm::closeAllMenus() {
  if (m_pMenuHandler) m_pMenuHandler->closeAllMenus();
}

void CZVFForm::setMenuItemState(uint16_t command, uint16_t flags) {
  // Without a menu handler the flags are dropped; the form does not keep them for a menu created
  // later.
  if (m_pMenuHandler) m_pMenuHandler->setItemState(command, flags);
}

// Serves both saving and measuring, depending on the stream's mode. The order of the fields must
// match loadStateFromStream, which reads them one by one.
int32_t CZVFForm::transferState(ZVFStream* stream) {
  int32_t status = m_pGadgetHandler ? m_pGadgetHandler->serialize(stream) : kZVOk;
  if (status != 0) return status;
  uint16_t menu = m_pMenuHandler ? m_pMenuHandler->getMenuId() : kNone;
  status = ZVFStream::transferU16(stream, &menu, 1, 1);
  if (status != 0) return status;
  status = ZVFStream::transferU32(stream, &m_userData, 1, 1);
  if (status != 0) return status;
  return serialize(stream);
}

uint32_t CZVFForm::getStateSize() {
  ZVFStream stream;
  stream.version = 4;
  // Measuring runs the same path as saving, including the screen's serialize, so the size follows
  // the payload without a separate count. A failure gives 0.
  stream.mode = ZVFStream::kMeasure;
  const int32_t status = transferState(&stream);
  return status == 0 ? stream.position : 0;
}

int32_t CZVFForm::saveStateToStream(ZVFStream* stream, CZVFDatabase* database) {
  if (!stream) return kZVFailed;
  if (database) stream->database = database;
  return transferState(stream);
}

int32_t CZVFForm::loadStateFromStream(ZVFStream* stream, CZVFDatabase* database) {
  if (!stream) return kZVFailed;
  if (database) stream->database = database;
  int32_t status = kZVFailed;
  // Each attempt starts again at the same position: if version 4 fails with kZVFailed, the stream
  // is set back and read as version 3. Any other failure ends the loop. A stream that arrives with
  // version 0 is not read and answers kZVFailed.
  while (stream->version > 0) {
    const uint32_t mark = stream->position;
    status = m_pGadgetHandler ? m_pGadgetHandler->serialize(stream) : kZVOk;
    if (status == 0) {
      uint16_t menu = kNone;
      status = ZVFStream::transferU16(stream, &menu, 1, 1);
      // A failed attempt may already have set the menu id, the user data or gadget state; the next
      // attempt reads them again from the start.
      if (status == 0) m_menuId = menu;
    }
    if (status == 0) status = ZVFStream::transferU32(stream, &m_userData, 1, 1);
    if (status == 0) status = serialize(stream);
    if (status == 0) break;
    // Data written by an older version of the form: read it as that version.
    stream->version = static_cast<uint16_t>(stream->version - 1);
    stream->position = mark;
    if (status != kZVFailed) break;
  }
  // Restored gadgets can have other heights than the loaded ones, so a fitting form is measured
  // again.
  if (status == 0 && m_fitHeight) refit();
  return status;
}

int32_t CZVFForm::sendFormEvent(uint32_t kind, uint16_t value, const uint8_t* data, uint16_t dataLength) {
  // The event lives on this stack frame and its data pointer is passed through uncopied, so a hook
  // must copy what it wants to keep.
  ZVFFormEvent event;
  event.kind = kind;
  event.value = value;
  event.data = data;
  event.dataLength = dataLength;
  return onFormEvent(&event);
}
