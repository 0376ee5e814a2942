/*
 * Turns drawing calls into records on a graphics pipe, to be run by a later flush. setupScreen has
 * to come first: it picks a mode, creates the back buffer and the pipe and finds the resource
 * manager, and while there is no pipe the queuing calls silently do nothing. Records hold pointers
 * to blobs and planes, so images are released after a flush, or after shutdown has deleted the
 * pipe. Changes to the clip stack are passed on to the platform, and fillRect reads the clip back
 * from there. The dirty grid's form list limits background redraws and its frame list limits what
 * is presented.
 */
#include "framework/zvf_graphics.h"

#include <algorithm>
#include <new>

#include "framework/zvf_application.h"
#include "framework/zvf_font_manager.h"
#include "framework/zvf_resource_manager.h"
#include "platform/zv_blob.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_draw.h"
#include "platform/zv_font.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_pipe.h"
#include "platform/zv_graphics_set.h"
#include "platform/zv_message_box.h"
#include "platform/zv_plane.h"
#include "platform/zv_screen.h"

namespace {

constexpr const char* kSource = "zvf_graphics";
constexpr uint16_t kNoModeAlert = 51;

// Framework callers pass 0-255 with 255 opaque; the platform takes 0-256.
int platformAlpha(int alpha) {
  if (alpha <= 0) return 0;
  // 254 stays 254 but 255 becomes 256, so the platform is never given 255. Values out of range
  // saturate: -5 gives 0 and 300 gives 256.
  return alpha >= 255 ? 256 : alpha;
}

ZVRect toPlatform(const ZVFRect& r) { return ZVRect{r.x, r.y, r.width, r.height}; }

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and
// move the rectangle to the other side of the screen.
int16_t i16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

CZVFGraphics::CZVFGraphics(CZVFObject* owner) : CZVFObject(owner) {
  setTypeId(kZVFKindGraphics, this);
}

CZVFGraphics::~CZVFGraphics() = default;

// The steps depend on each other and run in this order. A failure returns at once and leaves the
// earlier steps in place, so the back buffer, and for a missing resource manager the pipe too,
// stay until shutdown.
int32_t CZVFGraphics::setupScreen(int32_t modeCount, const ScreenModeInfo* modes) {
  uint16_t code = 0xFFFF;
  int index = -1;
  int firstSupported = 0, firstAvailable = 0;
  // A null table is passed on as zero modes, whatever modeCount says.
  const int chosen = ZVSelectGraphicsSet(modes ? modeCount : 0, modes, &code, &index,
                                         &firstSupported, &firstAvailable);
  if (chosen < 0 || index < 0 || index >= modeCount) {
    ZVShowAlert(kNoModeAlert);
    return kZVQuit;
  }
  const ScreenModeInfo& row = modes[index];
  // Stored before the screen is created, so getLayoutCode already gives the chosen mode's code if
  // a later step fails.
  m_layoutCode = static_cast<uint16_t>(row.code);
  ZVSetGraphicsMode(m_layoutCode);

  int status = ZVInitScreen(row.depth, row.width, row.height);
  if (status < 0) return status;
  status = ZVCreateScreenPlane(row.width, row.height);
  if (status < 0) return status;

  m_pipe.reset(new (std::nothrow) ZVGraphicsPipe(kPipeCapacity));
  // A pipe that reports no capacity counts as a failed allocation. Resetting it keeps canQueue
  // false, so later drawing calls return early instead of using it.
  if (!m_pipe || m_pipe->capacity() == 0) {
    m_pipe.reset();
    reportError(kSource, __LINE__, kZVNoMemory);
    return kZVNoMemory;
  }
  m_pipe->setAutoFlush(true);
  // The grid takes its size from the platform's screen, so this has to follow ZVInitScreen.
  initDirtyGrid();
  resetClip();

  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  m_resources = app ? app->resources() : nullptr;
  if (!m_resources) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  return 0;
}

uint16_t CZVFGraphics::getScreenWidth() const { return static_cast<uint16_t>(ZVGetScreenWidth()); }
uint16_t CZVFGraphics::getScreenHeight() const { return static_cast<uint16_t>(ZVGetScreenHeight()); }

void CZVFGraphics::updateScreen(const ZVFRect* rect) {
  if (!rect) {
    ZVUpdateScreen(nullptr);
    return;
  }
  const ZVRect r = toPlatform(*rect);
  ZVUpdateScreen(&r);
}

void CZVFGraphics::flush() {
  if (m_pipe) m_pipe->flush();
}

void CZVFGraphics::shutdown() {
  // Queued records point at planes and blobs that go now: they are dropped.
  m_pipe.reset();
  // With the pipe gone canQueue is false, so a queued drawing call made after this point returns
  // before it touches a deleted plane.
  ZVDeleteScreenPlane();
  ZVDeleteAllPlanes();
  if (m_resources) m_resources->releaseEveryBlobSet();
}

// --- images -----------------------------------------------------------------

int32_t CZVFGraphics::loadPlane(uint16_t planeId, int32_t flag) {
  if (!m_resources) return 0;
  // The flag goes only to this call, which comes before the resource manager acquires the plane.
  ZVPreparePlane(planeId, flag);
  return m_resources->acquirePlane(planeId);
}

int32_t CZVFGraphics::unloadPlane(uint16_t planeId) {
  if (!m_resources) return 0;
  flush();
  m_resources->releasePlane(planeId);
  return 0;
}

uint16_t CZVFGraphics::getPlaneWidth(uint16_t planeId) const {
  const ZVPlane* p = ZVGetPlane(planeId);
  // A negative width is raised to 0 first; cast directly, -1 would be reported as 65535.
  return p ? static_cast<uint16_t>(std::max<int>(p->width, 0)) : 0;
}

uint16_t CZVFGraphics::getPlaneHeight(uint16_t planeId) const {
  const ZVPlane* p = ZVGetPlane(planeId);
  return p ? static_cast<uint16_t>(std::max<int>(p->height, 0)) : 0;
}

int32_t CZVFGraphics::loadBlobSet(uint16_t setId, int32_t reserved, bool remappedOnly) {
  if (!m_resources) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  return m_resources->acquireBlobSet(setId, reserved, remappedOnly);
}

int32_t CZVFGraphics::unloadBlobSet(uint16_t setId) {
  if (!m_resources) return 0;
  flush();
  m_resources->releaseBlobSet(setId);
  return 0;
}

const ZVBlob* CZVFGraphics::getBlob(uint16_t blobId) const {
  // The platform's lookup masks the id to 11 bits; an id past the table must
  // name no blob rather than an unrelated one.
  if (blobId >= ZVBlobTableSize()) return nullptr;
  const ZVBlob* b = ZVGetBlob(blobId);
  // An entry that is present but not active counts as absent, so its size reads as 0 and drawing
  // by its id queues nothing.
  return b && b->active ? b : nullptr;
}

uint16_t CZVFGraphics::getBlobWidth(uint16_t blobId) const {
  const ZVBlob* b = getBlob(blobId);
  return b ? static_cast<uint16_t>(std::max<int>(b->width, 0)) : 0;
}

uint16_t CZVFGraphics::getBlobHeight(uint16_t blobId) const {
  const ZVBlob* b = getBlob(blobId);
  return b ? static_cast<uint16_t>(std::max<int>(b->height, 0)) : 0;
}

// --- drawing ------------------------------------------------------------------

void CZVFGraphics::drawBlob(uint16_t blobId, int x, int y, uint16_t flags, int alpha) {
  if (!canQueue()) return;
  const ZVBlob* b = getBlob(blobId);
  if (!b) return;
  m_pipe->drawBlob(b, x, y, flags, platformAlpha(alpha));
}

void CZVFGraphics::drawBlob(const ZVBlob* blob, int x, int y, uint16_t flags, int alpha) {
  if (!canQueue() || !blob) return;
  m_pipe->drawBlob(blob, x, y, flags, platformAlpha(alpha));
}

void CZVFGraphics::drawBlobRow(uint16_t blobId, int x, int y, int right, uint16_t flags,
                               int alpha) {
  const int step = getBlobWidth(blobId);
  if (step <= 0) return;
  // Only the start of each copy is tested against right, so the last one can stick out. With a
  // width of 32, x 0 and right 100, copies start at 0, 32, 64 and 96, and the last ends at 128.
  for (; x < right; x += step) drawBlob(blobId, x, y, flags, alpha);
}

void CZVFGraphics::drawBlobColumn(uint16_t blobId, int x, int y, int bottom, uint16_t flags,
                                  int alpha) {
  const int step = getBlobHeight(blobId);
  if (step <= 0) return;
  for (; y < bottom; y += step) drawBlob(blobId, x, y, flags, alpha);
}

void CZVFGraphics::fillRect(const ZVFRect& r, uint16_t flags, int alpha, uint16_t colour) {
  fillRect(r.x, r.y, r.width, r.height, flags, alpha, colour);
}

// Cuts the rectangle to the sprite clip in force now, not at the flush, so a clip popped in
// between does not change the queued coordinates. With a clip at (100, 50) of 200 x 100, a fill at
// (80, 40) of 60 x 30 becomes (100, 50) of 40 x 20.
void CZVFGraphics::fillRect(int x, int y, int width, int height, uint16_t flags, int alpha,
                            uint16_t colour) {
  if (!canQueue()) return;
  ZVRect clip;
  if (ZVGetSpriteClip(&clip)) {
    const int left = std::max(x, static_cast<int>(clip.x));
    const int top = std::max(y, static_cast<int>(clip.y));
    const int right = std::min(x + width, clip.x + clip.width);
    const int bottom = std::min(y + height, clip.y + clip.height);
    x = left;
    y = top;
    width = right - left;
    height = bottom - top;
  }
  // A fill wholly outside the clip has a zero or negative size by now. The test also catches empty
  // sizes from the caller when no clip is on.
  if (width < 1 || height < 1) return;
  m_pipe->fillRectangle(colour, x, y, width, height, flags, platformAlpha(alpha));
}

void CZVFGraphics::drawFrame(int x, int y, int width, int height, int thickness, int alpha,
                             uint16_t colour) {
  fillRect(x, y, thickness, height, 0, alpha, colour);
  // The strips lie inside the rectangle: with x 10, width 100 and thickness 2 this one covers
  // columns 108 and 109. Each strip is cut to the clip separately by fillRect, and a thickness of
  // 0 draws nothing.
  fillRect(x + width - thickness, y, thickness, height, 0, alpha, colour);
  fillRect(x, y, width, thickness, 0, alpha, colour);
  fillRect(x, y + height - thickness, width, thickness, 0, alpha, colour);
}

void CZVFGraphics::drawFrame(const ZVFRect& r, int thickness, int alpha, uint16_t colour) {
  drawFrame(r.x, r.y, r.width, r.height, thickness, alpha, colour);
}

void CZVFGraphics::fillGradient(const ZVFRect& r, uint16_t flags, int alpha, uint16_t top,
                                uint16_t bottom) {
  if (!canQueue()) return;
  // Unlike fillRect, this hands the pipe the full rectangle without cutting it to the sprite clip.
  m_pipe->fillGradient(top, bottom, toPlatform(r), flags, platformAlpha(alpha));
}

void CZVFGraphics::drawPlane(uint16_t planeId) {
  // An id without a plane returns before the flush, so the queue is left as it was.
  if (!ZVGetPlane(planeId)) return;
  // The copy happens at once; what was queued before must land under it.
  flush();
  ZVDrawPlane(planeId);
}

void CZVFGraphics::drawPlaneRect(uint16_t planeId, const ZVFRect& source, int destX, int destY) {
  if (!canQueue()) return;
  m_pipe->drawPlane(planeId, toPlatform(source), destX, destY, 0);
}

void CZVFGraphics::drawPlaneRegion(uint16_t planeId, int sourceX, int sourceY, int width,
                                   int height, int destX, int destY) {
  if (!canQueue()) return;
  // The pipe takes the destination before the size, the reverse of this method's own parameter
  // order.
  m_pipe->drawPlane(planeId, sourceX, sourceY, destX, destY, width, height, 0);
}

void CZVFGraphics::drawText(const char16_t* text, int x, int y, int width, int align,
                            uint16_t fontId, int alpha) {
  // Looked up on each call, so text is dropped without an error until the application has a font
  // manager.
  auto* app = static_cast<CZVFApplication*>(findOwner(kZVFKindApplication));
  CZVFFontManager* fonts = app ? app->fontManager() : nullptr;
  if (fonts) fonts->drawTextLine(text, x, y, width, align, fontId, alpha);
}

void CZVFGraphics::pushFont(int fontId) { ZVSetFont(fontId); }

void CZVFGraphics::popFont() { ZVRestoreFont(); }

uint16_t CZVFGraphics::packColour(int red, int green, int blue) {
  // Keeps the top 5, 6 and 5 bits of red, green and blue. For (255, 128, 64) the parts are 0xF800,
  // 0x0400 and 0x0008, giving 0xFC08. Components are masked, not clamped, so 256 counts as 0.
  return static_cast<uint16_t>(((blue & 0xFF) >> 3) | ((green & 0xFC) << 3) |
                               (((red & 0xFF) >> 3) << 11));
}

// --- clipping -------------------------------------------------------------------

void CZVFGraphics::resetClip() {
  m_clipStack.clear();
  ZVClearSpriteClipping();
  ZVClipBlobsToPlane();
}

// The stack must not be empty, since back() has no element to return then. pushClipRect has just
// added one, and popClipRect gets here only when one remains.
void CZVFGraphics::applyClipTop() {
  const ZVRect top = toPlatform(m_clipStack.back());
  ZVClipBlobsToRectangle(top);
  ZVClipSpritesToRectangle(top);
}

// Stores the new rectangle already cut to the current top, so a nested clip can never reach
// outside its parent. Pushing (50, 50) of 100 x 100 onto (0, 0) of 100 x 100 stores (50, 50) of 50
// x 50. The first push has no parent and is only saturated to 16 bits.
void CZVFGraphics::pushClipRect(int x, int y, int width, int height) {
  ZVFRect r{i16(x), i16(y), i16(width), i16(height)};
  if (!m_clipStack.empty()) {
    const ZVFRect& t = m_clipStack.back();
    const int left = std::max(x, static_cast<int>(t.x));
    const int top = std::max(y, static_cast<int>(t.y));
    const int right = std::min(x + width, t.x + t.width);
    const int bottom = std::min(y + height, t.y + t.height);
    // An empty intersection leaves a width or height of 0 or less, which
    // clips everything out.
    r = ZVFRect{i16(left), i16(top), i16(right - left), i16(bottom - top)};
  }
  m_clipStack.push_back(r);
  applyClipTop();
}

void CZVFGraphics::popClipRect() {
  // Popping the last rectangle means no clipping at all, which applyClipTop cannot express. An
  // extra pop on an empty stack ends in the same reset.
  if (m_clipStack.size() < 2) {
    resetClip();
    return;
  }
  m_clipStack.pop_back();
  // The entry below was stored already cut to its own parents, so it can be applied again as it
  // is.
  applyClipTop();
}

void CZVFGraphics::setClipRect(int x, int y, int width, int height) {
  // Emptying the stack first keeps the new rectangle from being cut to the old top. The outer
  // clips are lost, so the matching pop turns clipping off instead of restoring them.
  m_clipStack.clear();
  pushClipRect(x, y, width, height);
}

void CZVFGraphics::setClipRect(const ZVFRect& r) { setClipRect(r.x, r.y, r.width, r.height); }

// --- the dirty-region grid ----------------------------------------------------------

int32_t CZVFGraphics::initDirtyGrid() {
  m_grid.init(ZVGetScreenWidth(), ZVGetScreenHeight());
  return 0;
}

void CZVFGraphics::drawBackgroundPlane(uint16_t planeId) {
  if (!canQueue()) return;
  const ZVPlane* plane = ZVGetPlane(planeId);
  if (!plane || plane->width <= 0 || plane->height <= 0) return;
  if (m_grid.isWholeScreenDirty()) {
    m_pipe->drawPlane(plane, 0, 0, 0, 0, plane->width, plane->height, 0);
    return;
  }
  for (const ZVFRect& r : m_grid.formList()) {
    // Source and destination are the same point, so plane coordinates serve as screen coordinates
    // and partial redraws line up with a full one.
    m_pipe->drawPlane(plane, r.x, r.y, r.x, r.y, r.width, r.height, 0);
  }
}

void CZVFGraphics::fillDirty(uint16_t colour) {
  if (m_grid.isWholeScreenDirty()) {
    // Both paths go through fillRect, so an active sprite clip still cuts the fill, even when the
    // whole screen is dirty.
    fillRect(0, 0, m_grid.screenWidth(), m_grid.screenHeight(), 0, 255, colour);
    return;
  }
  for (const ZVFRect& r : m_grid.formList()) fillRect(r, 0, 255, colour);
}

void CZVFGraphics::presentDirty() {
  if (m_grid.isWholeScreenDirty()) {
    updateScreen(nullptr);
    return;
  }
  // Uses the frame list, not the list of a single form. Neither this method nor updateScreen
  // flushes, and drawing still on the pipe is not yet in the back buffer.
  for (const ZVFRect& r : m_grid.frameList()) updateScreen(&r);
}
