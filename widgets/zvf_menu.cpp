/*
 * Gives the menu kinds their common ground: it looks up the application's services, moves the
 * fade, sends chosen commands to the form and draws images, tiles and frames. createAt has to
 * succeed first, because it fills the service pointers; until then screen and image sizes come out
 * as 0 and the drawing helpers draw nothing. With fading on, show sets only the wanted state, tick
 * moves m_transparency (0 opaque, 255 invisible) towards it, and drawIfVisible goes by that
 * number.
 */
#include "widgets/zvf_menu.h"

#include "framework/zvf_application.h"
#include "framework/zvf_form.h"
#include "framework/zvf_graphics.h"
#include "framework/zvf_menu_handler.h"
#include "framework/zvf_metrics.h"
#include "framework/zvf_resource_manager.h"

namespace {

// Transparency steps per tick while a menu fades: a full fade takes 12.75
// ticks whatever the frame rate.
constexpr int kFadeStep = 20;
// How many menus may open one another within one input event.
constexpr int kMaxOpenDepth = 8;
// Shared by all menus, since nested openings may run in different objects; it is back at 0 once
// the outermost openSubMenu returns.
int g_openDepth = 0;

}  // namespace

ZVFMenuSkin ZVFMenuSkin::defaults() {
  ZVFMenuSkin skin;
  for (uint16_t& e : skin.entries) e = 0xFFFF;
  skin.entries[kRowHeight] = 0;
  // 0 is black in RGB565, where the 0xFFFF of the other entries would be white.
  skin.entries[kDimColour] = 0;
  return skin;
}

CZVFMenu::CZVFMenu(CZVFObject* owner) : CZVFObject(owner) { setTypeId(kZVFKindMenu, this); }

CZVFMenu::~CZVFMenu() = default;

int32_t CZVFMenu::createAt(uint16_t menuId, const uint8_t*, uint32_t, int16_t, int16_t, uint8_t) {
  // There is no application to report a missing one to.
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  if (!app) return kZVMissing;
  m_pApp = app;
  m_pGraphics = app->graphics();
  m_pResourceManager = app->resources();
  m_pFontManager = app->fontManager();
  m_pMetrics = app->metrics();
  m_menuId = menuId;
  return kZVOk;
}

int32_t CZVFMenu::create(uint16_t menuId, const uint8_t* record, uint32_t size) {
  // The qualified call stays in the base even for a derived menu: it stores the services and the
  // id but does not build the kind.
  return CZVFMenu::createAt(menuId, record, size, 0, 0, 0);
}

int32_t CZVFMenu::createAlongEdge(uint16_t menuId, const uint8_t* record, uint32_t size) {
  // The base part runs first because screenHeight needs the graphics pointer; the virtual createAt
  // at the end then builds the kind.
  const int32_t status = CZVFMenu::create(menuId, record, size);
  if (status < 0) return status;
  uint8_t placement = 0;
  ZVFMenuRecordReader(record, size).u8(1, &placement);
  const int16_t y = (placement & kZVFMenuPlaceBottom) ? static_cast<int16_t>(screenHeight()) : 0;
  return createAt(menuId, record, size, 0, y, placement);
}

int32_t CZVFMenu::createAtPlacement(uint16_t menuId, const uint8_t* record, uint32_t size) {
  const int32_t status = CZVFMenu::create(menuId, record, size);
  if (status < 0) return status;
  uint8_t flags = 0;
  ZVFMenuRecordReader(record, size).u8(1, &flags);
  // Only the four edge bits count. On a 240 x 320 screen the bottom bit alone gives x = 120 and y
  // = 320; left wins over right, and top over bottom, when both are set.
  if ((flags & 0x0F) == 0) flags = kZVFMenuPlaceTop | kZVFMenuPlaceLeft;
  const int w = screenWidth();
  const int h = screenHeight();
  const int x = (flags & kZVFMenuPlaceLeft) ? 0 : (flags & kZVFMenuPlaceRight) ? w : w / 2;
  const int y = (flags & kZVFMenuPlaceTop) ? 0 : (flags & kZVFMenuPlaceBottom) ? h : h / 2;
  return createAt(menuId, record, size, static_cast<int16_t>(x), static_cast<int16_t>(y), flags);
}

void CZVFMenu::applySkin(const ZVFMenuSkin&) {}

void CZVFMenu::show(uint8_t shown) {
  m_shown = shown ? 1 : 0;
  // With fading on the transparency stays where it is, so a menu shown again halfway through
  // fading out turns back from there.
  if (!m_fade) m_transparency = m_shown ? 0 : 255;
  resetIdleFrames();
  invalidateMenu();
}

void CZVFMenu::tick() {
  if (!m_fade) {
    if (m_shown && m_transparency > 0) {
      m_transparency = 0;
      invalidateMenu();
    } else if (!m_shown && m_transparency < 255) {
      m_transparency = 255;
      invalidateMenu();
    }
  } else {
    // The raw frame time, not clamped: a long frame ends the fade at once.
    const int64_t step = kFadeStep * static_cast<int64_t>(m_pMetrics ? m_pMetrics->frameTime() : 0);
    // With a frame time of 3 the step is 60 and the menu appears over 255, 195, 135, 75, 15, 0.
    // The value is clamped in 64 bits, so a huge step cannot wrap in the narrowing cast.
    if (m_shown && m_transparency > 0) {
      const int64_t t = m_transparency - step;
      m_transparency = static_cast<int16_t>(t < 0 ? 0 : t);
      invalidateMenu();
    } else if (!m_shown && m_transparency < 255) {
      const int64_t t = m_transparency + step;
      m_transparency = static_cast<int16_t>(t > 255 ? 255 : t);
      invalidateMenu();
    }
  }
  tickItems();
}

void CZVFMenu::tickItems() {}

void CZVFMenu::invalidateMenu() {
  if (m_pGraphics) m_pGraphics->invalidateRect(m_rect);
}

bool CZVFMenu::menuNeedsDraw() const { return m_pGraphics && m_pGraphics->isRectDirty(m_rect); }

void CZVFMenu::drawIfVisible() {
  // Goes by the transparency and not by m_shown, so a hidden menu is still drawn while it fades
  // out.
  if (m_transparency < 255) draw();
}

CZVFForm* CZVFMenu::form() const { return static_cast<CZVFForm*>(findOwner(kZVFKindForm)); }

CZVFMenuHandler* CZVFMenu::handler() const {
  return static_cast<CZVFMenuHandler*>(findOwner(kZVFKindMenuHandler));
}

int32_t CZVFMenu::sendMenuEvent(uint32_t kind, uint16_t command) {
  CZVFForm* f = form();
  if (!f) return kZVFNotHandled;
  ZVFMenuEvent event;
  event.menuId = m_menuId;
  event.kind = kind;
  event.command = command;
  return f->onMenu(&event);
}

int32_t CZVFMenu::chooseCommand(uint16_t command) {
  sendMenuEvent(1, command);
  // The chosen command hides the form's menu and closes the pop-ups.
  if (CZVFMenuHandler* h = handler()) h->closeAllMenus();
  return kZVFNotHandled;
}

void CZVFMenu::resetIdleFrames() {
  if (m_pApp) m_pApp->setIdleFrames(0);
}

uint16_t CZVFMenu::screenWidth() const { return m_pGraphics ? m_pGraphics->getScreenWidth() : 0; }

uint16_t CZVFMenu::screenHeight() const { return m_pGraphics ? m_pGraphics->getScreenHeight() : 0; }

int CZVFMenu::blobWidth(uint16_t id) const {
  return id != kNone && m_pGraphics ? m_pGraphics->getBlobWidth(id) : 0;
}

int CZVFMenu::blobHeight(uint16_t id) const {
  return id != kNone && m_pGraphics ? m_pGraphics->getBlobHeight(id) : 0;
}

void CZVFMenu::drawImage(uint16_t id, int x, int y, int alpha) {
  // With elementAlpha, a record alpha of 200 at transparency 60 draws with 140; at transparency
  // 220 it is -20 and the image is skipped.
  if (alpha <= 0 || id == kNone || !m_pGraphics) return;
  m_pGraphics->drawBlob(id, x, y, 0, alpha > 255 ? 255 : alpha);
}

void CZVFMenu::drawTiles(uint16_t id, int x, int y, int dx, int dy, int count, int alpha) {
  // A step of 0 would draw the same spot over and over: a zero-sized image
  // draws nothing.
  if (dx == 0 && dy == 0) return;
  for (int i = 0; i < count; ++i) drawImage(id, x + i * dx, y + i * dy, alpha);
}

void CZVFMenu::drawTileRow(uint16_t id, int x, int y, int right, int alpha) {
  const int w = blobWidth(id);
  // A width of 0 would never move x. From 0 to 100, an image 30 wide is drawn at 0, 30 and 60, and
  // the last 10 pixels stay bare.
  if (w <= 0) return;
  for (; x + w <= right; x += w) drawImage(id, x, y, alpha);
}

void CZVFMenu::drawImageFrame(const uint16_t images[8], const ZVFRect& r, int alpha) {
  if (images[0] == kNone || alpha <= 0) return;
  const int left = blobWidth(images[0]);
  const int top = blobHeight(images[0]);
  const int right = blobWidth(images[4]);
  const int bottom = blobHeight(images[4]);
  const int tw = blobWidth(images[1]);
  const int lh = blobHeight(images[7]);
  // The top and left edge images set the steps for the opposite edges too, so each pair needs
  // equal sizes. A width of 100 with corners of 10 and tiles of 25 gives 80 / 25 = 3 tiles and
  // leaves 5 pixels before the right corner.
  const int across = tw > 0 ? (r.width - left - right) / tw : 0;
  const int down = lh > 0 ? (r.height - top - bottom) / lh : 0;
  drawTiles(images[1], r.x + left, r.y, tw, 0, across, alpha);
  drawTiles(images[5], r.x + left, r.y + r.height - bottom, tw, 0, across, alpha);
  drawTiles(images[7], r.x, r.y + top, 0, lh, down, alpha);
  drawTiles(images[3], r.x + r.width - right, r.y + top, 0, lh, down, alpha);
  drawImage(images[0], r.x, r.y, alpha);
  drawImage(images[2], r.x + r.width - right, r.y, alpha);
  drawImage(images[4], r.x + r.width - right, r.y + r.height - bottom, alpha);
  drawImage(images[6], r.x, r.y + r.height - bottom, alpha);
}

int32_t CZVFMenu::openSubMenu(uint16_t menuId, int16_t x, int16_t y, uint8_t flags) {
  CZVFMenuHandler* h = handler();
  if (!h) return kZVMissing;
  // Checked before the count goes up, so an early return leaves it balanced. Eight openings may be
  // nested; the ninth fails.
  if (g_openDepth >= kMaxOpenDepth) return kZVFailed;
  ++g_openDepth;
  const int32_t status = h->openMenu(menuId, x, y, flags);
  --g_openDepth;
  return status;
}

void CZVFMenu::readString(uint16_t stringId, std::u16string* text) const {
  text->clear();
  if (stringId == kNone || !m_pResourceManager) return;
  const uint16_t length = m_pResourceManager->getStringLength(stringId);
  if (length == 0) return;
  // One more for the terminator. The size is passed in 16 bits, so 65536 would become 0 without
  // the cap; the last resize cuts the text at its first terminator.
  text->resize(static_cast<size_t>(length) + 1);
  m_pResourceManager->getString(stringId, text->data(), static_cast<uint16_t>(text->size() > 0xFFFF ? 0xFFFF : text->size()));
  text->resize(std::char_traits<char16_t>::length(text->c_str()));
}
