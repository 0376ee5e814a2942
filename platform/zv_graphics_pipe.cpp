/*
 * Queues drawing as packed records in a fixed byte buffer and carries it out in the same order at
 * the flush. The public calls build a field structure, queue copies it behind a header, and
 * execute reads the same structure back and calls the drawers. Pointers do not go into the
 * records: they sit in a side array, and the record holds their slot number. Planes and blobs
 * queued by pointer must therefore live until the flush. The draw plane and the clip rectangles
 * that count are those in force at the flush, not at queueing.
 */
#include "platform/zv_graphics_pipe.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/zv_blob.h"
#include "platform/zv_draw.h"
#include "platform/zv_graphics.h"
#include "platform/zv_plane.h"
#include "platform/zv_plane_transform.h"

namespace {

enum Kind : uint32_t {
  kBlobRecord = 1,
  kFillRecord = 2,
  kRotatedRecord = 3,
  kPlaneRecord = 4,
  kGradientRecord = 5,
};

// The size covers the header and the fields, which lets flush step to the next record without
// knowing the kind.
struct Header {
  uint32_t kind;
  uint32_t size;
};

// Bit 0 of a blob record's flags marks the reference form.
constexpr uint16_t kReferenceForm = 0x0001;

// The first field holds a blob id or a slot number, and kReferenceForm tells which.
struct BlobFields {
  uint32_t blob;
  uint16_t flags;
  int16_t x, y;
  uint16_t alpha;
};
struct FillFields {
  uint32_t colour;
  int16_t x, y, width, height;
  uint16_t flags;
  uint16_t alpha;
};
// The sine and cosine are looked up when the record is queued, in units where 256 is 1.
struct RotatedFields {
  uint32_t plane;
  int16_t x, y;
  uint16_t flags;
  uint16_t alpha;
  int16_t sine, cosine;
  uint16_t angle;
  uint16_t spare;
};
struct PlaneFields {
  uint32_t plane;
  int16_t sx, sy, dx, dy, width, height;
  uint16_t extra;
  uint16_t spare;
};
struct GradientFields {
  uint32_t top, bottom;
  int16_t x, y, width, height;
  uint16_t flags;
  uint16_t alpha;
};
// These sizes leave no padding in the records, as in 8 + 12 = 20 for a blob. A changed field stops
// the build here, before it can upset the slot count derived from the smallest record.
static_assert(sizeof(Header) + sizeof(BlobFields) == 20);
static_assert(sizeof(Header) + sizeof(FillFields) == 24);
static_assert(sizeof(Header) + sizeof(RotatedFields) == 28);
static_assert(sizeof(Header) + sizeof(PlaneFields) == 28);
static_assert(sizeof(Header) + sizeof(GradientFields) == 28);

// The smallest record that carries a reference sets how many slots a full
// buffer can need.
constexpr uint32_t kSmallestReferenceRecord = sizeof(Header) + sizeof(BlobFields);

// Coordinates must fit -32768 to 32767; anything larger loses its upper bits here.
int16_t i16(int v) { return static_cast<int16_t>(v); }

// Copying avoids reading a structure through a byte pointer, which need not be aligned for it.
template <class T>
T readFields(const uint8_t* p) {
  T fields;
  std::memcpy(&fields, p, sizeof fields);
  return fields;
}

}  // namespace

ZVGraphicsPipe::ZVGraphicsPipe(uint32_t capacity) {
  m_buffer = new (std::nothrow) uint8_t[capacity ? capacity : 1];
  // A capacity of 100 gives 100 / 20 + 1 = 6 slots, while at most 5 such records fit, so queue
  // needs no check of its own on the slots.
  m_referenceCapacity = capacity / kSmallestReferenceRecord + 1;
  m_references = new (std::nothrow) const void*[m_referenceCapacity];
  // The two arrays exist together or not at all. After a failure the null buffer makes queue
  // return -2 and flush do nothing.
  if (!m_buffer || !m_references) {
    delete[] m_buffer;
    delete[] m_references;
    m_buffer = nullptr;
    m_references = nullptr;
    m_referenceCapacity = 0;
    return;
  }
  m_write = m_buffer;
  m_capacity = capacity;
  m_free = capacity;
}

ZVGraphicsPipe::~ZVGraphicsPipe() {
  delete[] m_buffer;
  delete[] m_references;
}

int ZVGraphicsPipe::queue(uint32_t kind, const void* fields, uint32_t fieldBytes,
                          const void* reference) {
  const uint32_t size = static_cast<uint32_t>(sizeof(Header)) + fieldBytes;
  if (!m_buffer) return -2;
  if (m_free < size) {
    // A full buffer is drawn to make room, which keeps the drawing order. A record larger than the
    // whole buffer would not fit even then, so it is refused without a flush.
    if (!m_autoFlush || size > m_capacity) return -2;
    flush();
  }
  const Header header{kind, size};
  std::memcpy(m_write, &header, sizeof header);
  std::memcpy(m_write + sizeof header, fields, fieldBytes);
  // The slot number is taken after a possible flush, since a flush starts the numbering again at
  // 0. It overwrites the first four bytes of the fields, so every structure queued with a
  // reference must begin with a 32-bit field for it.
  if (reference) {
    const uint32_t slot = m_referenceCount++;
    m_references[slot] = reference;
    std::memcpy(m_write + sizeof header, &slot, sizeof slot);
  }
  m_write += size;
  m_free -= size;
  return 0;
}

int ZVGraphicsPipe::drawBlob(const ZVBlob* blob, int x, int y, uint16_t flags, int alpha) {
  // Something invisible or missing counts as done: the result is 0 and nothing is queued.
  if (alpha <= 0 || !blob) return 0;
  const BlobFields f{0, static_cast<uint16_t>(flags | kReferenceForm), i16(x), i16(y),
                     static_cast<uint16_t>(std::min(alpha, 256))};
  return queue(kBlobRecord, &f, sizeof f, blob);
}

int ZVGraphicsPipe::drawBlob(uint16_t id, int x, int y, uint16_t flags, int alpha) {
  if (alpha <= 0) return 0;
  // Only the id is stored, and ZVDrawBlob receives it at the flush, so no pointer has to stay
  // valid in between. Clearing bit 0 keeps a caller's flag from making execute take the id for a
  // slot number.
  const BlobFields f{id, static_cast<uint16_t>(flags & ~kReferenceForm), i16(x), i16(y),
                     static_cast<uint16_t>(std::min(alpha, 256))};
  return queue(kBlobRecord, &f, sizeof f, nullptr);
}

int ZVGraphicsPipe::fillRectangle(uint16_t colour, int x, int y, int width, int height,
                                  uint16_t flags, int alpha) {
  if (alpha <= 0) return 0;
  const FillFields f{colour, i16(x), i16(y), i16(width), i16(height), flags,
                     static_cast<uint16_t>(std::min(alpha, 256))};
  return queue(kFillRecord, &f, sizeof f, nullptr);
}

int ZVGraphicsPipe::fillRectangle(uint16_t colour, const ZVRect& r, uint16_t flags, int alpha) {
  return fillRectangle(colour, r.x, r.y, r.width, r.height, flags, alpha);
}

int ZVGraphicsPipe::fillGradient(uint16_t top, uint16_t bottom, int x, int y, int width,
                                 int height, uint16_t flags, int alpha) {
  if (alpha <= 0) return 0;
  const GradientFields f{top, bottom, i16(x), i16(y), i16(width), i16(height), flags,
                         static_cast<uint16_t>(std::min(alpha, 256))};
  return queue(kGradientRecord, &f, sizeof f, nullptr);
}

int ZVGraphicsPipe::fillGradient(uint16_t top, uint16_t bottom, const ZVRect& r, uint16_t flags,
                                 int alpha) {
  return fillGradient(top, bottom, r.x, r.y, r.width, r.height, flags, alpha);
}

int ZVGraphicsPipe::drawPlaneRotated(uint16_t planeId, int x, int y, uint16_t flags, int alpha,
                                     int angle) {
  if (angle < 0 || angle > 255 || alpha <= 0) return 0;
  // Unlike a blob id, the plane id is resolved now, so the plane found here is the one drawn. An
  // id without a plane returns 0 and queues nothing.
  const ZVPlane* plane = ZVGetPlane(planeId);
  if (!plane) return 0;
  const RotatedFields f{0,
                        i16(x),
                        i16(y),
                        flags,
                        static_cast<uint16_t>(std::min(alpha, 256)),
                        ZVAngleSine(angle),
                        ZVAngleCosine(angle),
                        static_cast<uint16_t>(angle),
                        0};
  return queue(kRotatedRecord, &f, sizeof f, plane);
}

int ZVGraphicsPipe::drawPlane(const ZVPlane* plane, int sx, int sy, int dx, int dy, int width,
                              int height, uint16_t extra) {
  if (!plane) return 0;
  const PlaneFields f{0, i16(sx), i16(sy), i16(dx), i16(dy), i16(width), i16(height), extra, 0};
  return queue(kPlaneRecord, &f, sizeof f, plane);
}

int ZVGraphicsPipe::drawPlane(uint16_t planeId, int sx, int sy, int dx, int dy, int width,
                              int height, uint16_t extra) {
  // An id without a plane passes null on, which the other overload answers with 0.
  return drawPlane(ZVGetPlane(planeId), sx, sy, dx, dy, width, height, extra);
}

int ZVGraphicsPipe::drawPlane(uint16_t planeId, const ZVRect& source, int dx, int dy,
                              uint16_t extra) {
  return drawPlane(ZVGetPlane(planeId), source.x, source.y, dx, dy, source.width, source.height,
                   extra);
}

int ZVGraphicsPipe::flush() {
  if (!m_buffer) return 0;
  const uint8_t* p = m_buffer;
  while (p + sizeof(Header) <= m_write) {
    const Header h = readFields<Header>(p);
    // A size below the header's could stop the walk from advancing, and one beyond the write
    // position would read bytes that were never queued; either ends the replay.
    if (h.size < sizeof(Header) || h.size > static_cast<size_t>(m_write - p)) break;
    execute(h.kind, p + sizeof(Header));
    p += h.size;
  }
  // The buffer is emptied only after all records have run, because execute still reads the fields
  // and the reference slots.
  m_write = m_buffer;
  m_free = m_capacity;
  m_referenceCount = 0;
  return 0;
}

void ZVGraphicsPipe::execute(uint32_t kind, const uint8_t* p) {
  switch (kind) {
    case kBlobRecord: {
      const auto f = readFields<BlobFields>(p);
      // The form bit belongs to the queue alone and is removed before the drawer sees the flags.
      const uint16_t flags = static_cast<uint16_t>(f.flags & ~kReferenceForm);
      if (f.flags & kReferenceForm) {
        ZVDrawBlob(static_cast<const ZVBlob*>(m_references[f.blob]), f.x, f.y, flags, f.alpha);
      } else {
        ZVDrawBlob(static_cast<uint16_t>(f.blob), f.x, f.y, flags, f.alpha);
      }
      break;
    }
    case kFillRecord: {
      const auto f = readFields<FillFields>(p);
      // The far edges are summed as int, so x = 30000 with width 10000 gives 40000 instead of
      // wrapping at 16 bits.
      int x1 = f.x, y1 = f.y, x2 = f.x + f.width, y2 = f.y + f.height;
      ZVRect clip;
      const int mode = ZVGetBlobClip(&clip);
      // Only mode 2 cuts the fill to the clip rectangle: a fill from 0 to 15 against a clip at x
      // 10 with width 20 leaves 10 to 15. A fill that merely touches the clip gets past this test
      // and is dropped as empty below.
      if (mode == 2) {
        if (x2 < clip.x || y2 < clip.y || x1 > clip.x + clip.width || y1 > clip.y + clip.height) {
          break;
        }
        x1 = std::max(x1, static_cast<int>(clip.x));
        y1 = std::max(y1, static_cast<int>(clip.y));
        x2 = std::min(x2, clip.x + clip.width);
        y2 = std::min(y2, clip.y + clip.height);
      }
      // The draw plane's bounds hold in every mode; ZVFillRect16 keeps them.
      if (x2 > x1 && y2 > y1) {
        ZVFillRect16(x1, y1, x2, y2, static_cast<uint16_t>(f.colour), f.flags, f.alpha);
      }
      break;
    }
    case kRotatedRecord: {
      const auto f = readFields<RotatedFields>(p);
      const ZVPlane* plane = static_cast<const ZVPlane*>(m_references[f.plane]);
      // A plane without rotation, blending or flags takes the plain copy, which also honours its
      // mask and the sprite clip. An alpha of 255 already counts as opaque here.
      if (f.sine == 0 && f.cosine == 256 && f.alpha >= 255 && f.flags == 0) {
        // The queued position is the centre of the plane, so half the size is taken off: x = 100
        // with width 32 starts at 84.
        ZVSpriteDraw(plane, 0, 0, f.x - plane->width / 2, f.y - plane->height / 2, plane->width,
                     plane->height);
      } else {
        ZVDrawPlaneRotated(plane, f.x, f.y, f.angle, f.sine, f.cosine, f.alpha, f.flags);
      }
      break;
    }
    case kPlaneRecord: {
      const auto f = readFields<PlaneFields>(p);
      ZVSpriteDraw(static_cast<const ZVPlane*>(m_references[f.plane]), f.sx, f.sy, f.dx, f.dy,
                   f.width, f.height);
      break;
    }
    case kGradientRecord: {
      const auto f = readFields<GradientFields>(p);
      // The plane is needed here for its size. Gradients are cut to its bounds and do not consult
      // the blob clip.
      const ZVPlane* dest = ZVGetDrawPlane();
      if (!dest) break;
      const int x1 = std::max(static_cast<int>(f.x), 0);
      const int y1 = std::max(static_cast<int>(f.y), 0);
      const int x2 = std::min(f.x + f.width, static_cast<int>(dest->width));
      const int y2 = std::min(f.y + f.height, static_cast<int>(dest->height));
      if (x2 > x1 && y2 > y1) {
        // The ramp is computed over the rows that remain: y = -10 with height 20 runs from the top
        // colour at row 0 across rows 0 to 9.
        ZVFillGradient(x1, y1, x2, y2, static_cast<uint16_t>(f.top),
                       static_cast<uint16_t>(f.bottom), f.flags, f.alpha);
      }
      break;
    }
    default:
      break;  // an unknown kind is stepped over
  }
}
