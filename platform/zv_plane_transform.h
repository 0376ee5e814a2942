// Transformed drawing of planes (scaled, rotated) and the glow effect.
// These draw at 16 bits only, clipped to the draw plane and, when it is on,
// the sprite clip rectangle; they sample only inside the source plane.
#pragma once

#include <cstdint>

#include "platform/zv_graphics_fwd.h"

// Flag of a rotated draw: ignore the source mask.
constexpr uint16_t kPlaneIgnoreMask = 0x8000;

// The angle table: 256 steps of a full turn, sine and cosine in 1/256.
int16_t ZVAngleSine(int angle);
int16_t ZVAngleCosine(int angle);
// The table's third value, trunc(32 x sine / -cosine) (0 where the cosine is 0).
int16_t ZVAngleSlope(int angle);

// The plane centred on (x, y) at scale/2048 of its size, point-sampled; an
// id with 0x4000 ignores the mask: 0, or -3 when the id names no plane or
// there is no draw plane.
int ZVDrawPlaneScaled(uint16_t id, int x, int y, uint32_t scale);
// The plane rotated about its centre placed at (x, y); the blend follows
// alpha and flag 0x4000, flag 0x8000 (or a plane without mask) ignores the
// mask: 0, or -3.
int ZVDrawPlaneRotated(const ZVPlane* plane, int x, int y, int angle, int sine, int cosine,
                       int alpha, uint16_t flags);
// Looks the angle (0-255) up; an id with 0x4000 ignores the mask.
int ZVDrawPlaneRotatedById(uint16_t id, int x, int y, int angle, int alpha, bool additive);
// Rotated and scaled (scale in 1/2048): needs a draw plane with pixels (-1).
int ZVDrawPlaneRotatedScaled(uint16_t id, int x, int y, int angle, uint32_t scale);

struct ZVRotatedPlane {
  uint16_t id;
  int16_t x;
  int16_t y;
  uint8_t angle;
};
int ZVDrawPlanesRotated(int count, const ZVRotatedPlane* list);

// A new plane of (w + 2r) x (h + 2r) with a mask whose opaque pixels form a
// soft halo around the opaque pixels of the source rectangle. The colour has
// red in bits 8-15, green 16-23, blue 24-31. The caller owns the plane (free
// it with ZVFreePlane and delete it); null when it cannot be made.
ZVPlane* ZVCreateGlowPlane(const ZVPlane* source, int sx, int sy, int w, int h, int radius,
                           uint32_t colour, int innerPercent, int outerPercent);
