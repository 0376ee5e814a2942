// The graphics pipe: a deferred queue of drawing records, executed in order
// into the current draw plane when flushed or when it runs full.
//
// Records lie back to back in a fixed buffer; each starts with its kind (u32)
// and its size in bytes (u32):
//   1 blob, 20 bytes: blob (u32: the id, or a reference slot when flag bit 0
//     is set), flags (u16; the other bits are the drawing flags), x, y (i16),
//     alpha (u16, 1-256)
//   2 filled rectangle, 24: colour (u32), x, y, width, height (i16), flags,
//     alpha (u16)
//   3 rotated plane, 28: plane (u32 reference slot), x, y (i16, the centre),
//     flags, alpha (u16), sine, cosine (i16), angle (u16), spare (u16)
//   4 plane copy, 28: plane (u32 reference slot), source x, source y, dest x,
//     dest y, width, height (i16), extra (u16, carried, not used), spare
//   5 gradient, 28: top, bottom colour (u32), x, y, width, height (i16),
//     flags, alpha (u16)
// Blob and plane pointers never travel in those 32-bit fields: the field
// holds the index of a pointer-sized slot in a side table of the pipe, which
// is as long as the buffer can hold records, so queuing still allocates
// nothing and the buffer holds as many records as before.
//
// A record holds its blob or plane as it was when queued: the set or plane
// must stay loaded until the next flush.
#pragma once

#include <cstdint>

#include "platform/zv_graphics_fwd.h"

class ZVGraphicsPipe {
 public:
  explicit ZVGraphicsPipe(uint32_t capacity);
  ~ZVGraphicsPipe();
  ZVGraphicsPipe(const ZVGraphicsPipe&) = delete;
  ZVGraphicsPipe& operator=(const ZVGraphicsPipe&) = delete;

  // Every queuing operation returns 0 when the record was queued or there was
  // nothing to queue, and -2 when the pipe is full and auto-flush is off (or
  // the buffer was never allocated).
  int drawBlob(const ZVBlob* blob, int x, int y, uint16_t flags, int alpha);
  int drawBlob(uint16_t id, int x, int y, uint16_t flags, int alpha);
  int fillRectangle(uint16_t colour, int x, int y, int width, int height, uint16_t flags, int alpha);
  int fillRectangle(uint16_t colour, const ZVRect& rect, uint16_t flags, int alpha);
  int fillGradient(uint16_t top, uint16_t bottom, int x, int y, int width, int height,
                   uint16_t flags, int alpha);
  int fillGradient(uint16_t top, uint16_t bottom, const ZVRect& rect, uint16_t flags, int alpha);
  // Nothing for an angle outside 0-255, alpha 0 or an id that names no plane.
  int drawPlaneRotated(uint16_t planeId, int x, int y, uint16_t flags, int alpha, int angle);
  // Nothing for an id that names no plane or a null plane.
  int drawPlane(uint16_t planeId, int sx, int sy, int dx, int dy, int width, int height,
                uint16_t extra);
  int drawPlane(const ZVPlane* plane, int sx, int sy, int dx, int dy, int width, int height,
                uint16_t extra);
  int drawPlane(uint16_t planeId, const ZVRect& source, int dx, int dy, uint16_t extra);

  // Executes every record in order, then empties the pipe. Always 0.
  int flush();

  void setAutoFlush(bool on) { m_autoFlush = on ? 1 : 0; }
  uint32_t capacity() const { return m_capacity; }
  uint32_t freeBytes() const { return m_free; }
  bool empty() const { return m_free == m_capacity; }

 private:
  // Writes one record; with a reference, its first field becomes the slot
  // that holds the reference.
  int queue(uint32_t kind, const void* fields, uint32_t fieldBytes, const void* reference);
  void execute(uint32_t kind, const uint8_t* fields);

  uint8_t* m_buffer = nullptr;
  uint8_t* m_write = nullptr;
  uint32_t m_capacity = 0;
  uint32_t m_free = 0;
  uint8_t m_autoFlush = 1;
  const void** m_references = nullptr;  // the pointers the records name by slot
  uint32_t m_referenceCount = 0;
  uint32_t m_referenceCapacity = 0;
};
