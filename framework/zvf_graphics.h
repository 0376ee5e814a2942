// CZVFGraphics: the framework's single drawing service (type id 2). Forms,
// gadgets, menus and the game find it through the object tree and draw only
// through it: blobs, fills, frames, gradients and plane copies are queued on
// its graphics pipe; text goes to the application's font manager; images are
// loaded and released by reference count through the resource manager. It
// sets the screen up from the game's table of screen modes, keeps a stack of
// clip rectangles mirrored in the platform's clip rectangles, and holds the
// dirty-region grid through which a frame redraws and presents only what
// changed.
//
// Alpha arguments are 0-255 with 255 opaque (queued as the platform's 256).
// Flags are the blob drawing flags (0x0800 vertical flip, 0x1000 horizontal
// flip, 0x4000 additive). Colours are RGB565. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/zvf_dirty_grid.h"
#include "framework/zvf_object.h"

class ZVGraphicsPipe;
struct ZVBlob;
struct ScreenModeInfo;

class CZVFGraphics : public CZVFObject {
 public:
  static constexpr uint32_t kPipeCapacity = 8192;

  explicit CZVFGraphics(CZVFObject* owner);
  // Deletes the pipe and frees the lists.
  ~CZVFGraphics() override;

  // Screen set-up from the application's mode table, once during its
  // initialisation: -11 (after alert 51) when no mode fits, -17 for a display
  // of another depth, the back buffer's failure, -9 without a pipe, -50
  // without the application's resource manager.
  int32_t setupScreen(int32_t modeCount, const ScreenModeInfo* modes);
  // The chosen mode's code, 0xFFFF before set-up.
  uint16_t getLayoutCode() const { return m_layoutCode; }
  uint16_t getScreenWidth() const;
  uint16_t getScreenHeight() const;
  // Presents a rectangle of the back buffer, or all of it for null.
  void updateScreen(const ZVFRect* rect);
  // Executes the queued drawing.
  void flush();
  // Deletes the pipe, the back buffer and every plane of the table, and drops
  // one reference to every blob set the resource manager loaded.
  void shutdown();

  // Images. Without a resource manager loadPlane answers 0 and loads
  // nothing, loadBlobSet -50. Unloading flushes first, since queued records
  // still point into the image.
  int32_t loadPlane(uint16_t planeId, int32_t flag = 0);
  int32_t unloadPlane(uint16_t planeId);
  // 0 for an id that names no loaded plane.
  uint16_t getPlaneWidth(uint16_t planeId) const;
  uint16_t getPlaneHeight(uint16_t planeId) const;
  int32_t loadBlobSet(uint16_t setId, int32_t reserved = 0, bool remappedOnly = false);
  int32_t unloadBlobSet(uint16_t setId);
  // The blob table's entry, or null when there is no table, the id lies
  // outside it or no blob is registered there.
  const ZVBlob* getBlob(uint16_t blobId) const;
  // 0 when there is no such blob.
  uint16_t getBlobWidth(uint16_t blobId) const;
  uint16_t getBlobHeight(uint16_t blobId) const;

  // Drawing, queued on the pipe unless said otherwise; an id that names no
  // blob or plane queues nothing.
  void drawBlob(uint16_t blobId, int x, int y, uint16_t flags, int alpha);
  // A blob of the caller's own, outside the table (a composed picture); the
  // caller keeps it until the next flush. Null queues nothing.
  void drawBlob(const ZVBlob* blob, int x, int y, uint16_t flags, int alpha);
  // Blob blobId repeated from x to the right while x < right, or from y down
  // while y < bottom, in steps of its size. A missing or empty blob draws
  // nothing (it would never advance).
  void drawBlobRow(uint16_t blobId, int x, int y, int right, uint16_t flags, int alpha);
  void drawBlobColumn(uint16_t blobId, int x, int y, int bottom, uint16_t flags, int alpha);
  // Cut to the sprite clip rectangle while it is on; nothing when empty.
  void fillRect(const ZVFRect& rect, uint16_t flags, int alpha, uint16_t colour);
  void fillRect(int x, int y, int width, int height, uint16_t flags, int alpha, uint16_t colour);
  // Four strips of the thickness: left, right, top, bottom; with alpha below
  // 255 the corners, covered twice, blend twice.
  void drawFrame(int x, int y, int width, int height, int thickness, int alpha, uint16_t colour);
  void drawFrame(const ZVFRect& rect, int thickness, int alpha, uint16_t colour);
  void fillGradient(const ZVFRect& rect, uint16_t flags, int alpha, uint16_t top, uint16_t bottom);
  // The whole plane to (0, 0) of the draw plane, at once: what was queued
  // before is drawn first, so the order holds.
  void drawPlane(uint16_t planeId);
  void drawPlaneRect(uint16_t planeId, const ZVFRect& source, int destX, int destY);
  void drawPlaneRegion(uint16_t planeId, int sourceX, int sourceY, int width, int height,
                       int destX, int destY);
  // One line through the application's font manager; align 0 left,
  // 1 centre, 2 right.
  void drawText(const char16_t* text, int x, int y, int width, int align, uint16_t fontId,
                int alpha);
  // Selects the system font of the id for text the system draws, pushing
  // the one selected before (ZVSetFont); popFont selects that one again.
  void pushFont(int fontId);
  void popFont();
  static uint16_t packColour(int red, int green, int blue);

  // Clipping. The stack's top is always the platform's blob clip rectangle
  // (mode 2) and sprite clip rectangle; an empty stack means no sprite
  // clipping and blob clip mode 1 (the draw plane).
  void resetClip();
  void pushClipRect(int x, int y, int width, int height);
  void popClipRect();
  // Empties the stack (the clip modes stay as they are), then pushes.
  void setClipRect(int x, int y, int width, int height);
  void setClipRect(const ZVFRect& rect);
  const std::vector<ZVFRect>& clipStack() const { return m_clipStack; }

  // The dirty-region grid. Marks made during a frame's step are drawn and
  // presented in that frame's rendering.
  int32_t initDirtyGrid();
  void invalidateAll() { m_grid.invalidateAll(); }
  void invalidateRect(int x, int y, int width, int height) { m_grid.invalidateRect(x, y, width, height); }
  void invalidateRect(const ZVFRect& r) { m_grid.invalidateRect(r.x, r.y, r.width, r.height); }
  bool isRectDirty(int x, int y, int width, int height) const {
    return m_grid.isRectDirty(x, y, width, height);
  }
  bool isRectDirty(const ZVFRect& r) const { return m_grid.isRectDirty(r.x, r.y, r.width, r.height); }
  bool isWholeScreenDirty() const { return m_grid.isWholeScreenDirty(); }
  // Ends a frame.
  void clearDirty() { m_grid.clearDirty(); }
  // The frame's rectangle list from the dirty cells (start of a rendering).
  void BuildDirtyRectList() { m_grid.buildFrameList(); }
  // A form's pre-draw query, from the top form down: the area it covers
  // opaquely, or an empty one.
  void markOpaque(const ZVFRect& r) { m_grid.markOpaque(r.x, r.y, r.width, r.height); }
  // A form's first steps when it draws, from the bottom form up; when
  // computeVisible answers false the form draws nothing.
  void beginFormDraw() { m_grid.beginFormDraw(); }
  bool computeVisible() { return m_grid.computeVisible(); }
  void buildFormRectList() { m_grid.buildFormList(); }
  // Queues a copy of the plane under each rectangle of the form list, each to
  // its own position; the whole plane at (0, 0) while the whole screen is
  // dirty.
  void drawBackgroundPlane(uint16_t planeId);
  // Fills each rectangle of the form list opaquely; the whole logical screen
  // while the whole screen is dirty.
  void fillDirty(uint16_t colour);
  // Presents each rectangle of the frame list; the whole screen while the
  // whole screen is dirty.
  void presentDirty();
  const ZVFDirtyGrid& dirtyGrid() const { return m_grid; }
  const std::vector<ZVFRect>& frameRects() const { return m_grid.frameList(); }
  const std::vector<ZVFRect>& formRects() const { return m_grid.formList(); }

  ZVGraphicsPipe* pipe() const { return m_pipe.get(); }
  CZVFResourceManager* resourceManager() const { return m_resources; }

 private:
  // The top of the clip stack becomes the platform's clip rectangles.
  void applyClipTop();
  // Drawing through the pipe is possible (set up, not shut down).
  bool canQueue() const { return m_pipe != nullptr; }

  uint16_t m_layoutCode = 0xFFFF;
  std::unique_ptr<ZVGraphicsPipe> m_pipe;
  ZVFDirtyGrid m_grid;
  std::vector<ZVFRect> m_clipStack;
  CZVFResourceManager* m_resources = nullptr;
};
