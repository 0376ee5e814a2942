#include "game/app_face_cache.h"

#include <algorithm>
#include <cstring>

#include "framework/zvf_graphics.h"
#include "platform/zv_blend.h"
#include "platform/zv_graphics.h"
#include "platform/zv_plane.h"

namespace {

constexpr uint16_t kMirrors = kBlobFlipHorizontal | kBlobFlipVertical;

// A plane over memory of our own, to compose into; no mask unless given.
struct Scratch {
  ZVPlane plane;
  std::vector<uint16_t> image;
  std::vector<uint16_t> mask;

  Scratch(int width, int height, uint16_t fill, bool withMask)
      : image(static_cast<size_t>(width) * height, fill), mask(withMask ? image.size() : 0, 0xFFFF) {
    plane.active = 1;
    plane.width = static_cast<int16_t>(width);
    plane.height = static_cast<int16_t>(height);
    plane.stride = static_cast<uint16_t>(width);
    plane.imageBits = image.data();
    plane.maskBits = withMask ? mask.data() : nullptr;
  }
};

// Draws into scratch planes with the drawers' own code, and puts the draw
// plane and the blob clip back as they were.
class ComposeScope {
 public:
  ComposeScope() : m_plane(ZVGetDrawPlane()), m_clipMode(ZVGetBlobClip(&m_clip)) { ZVClipBlobsToPlane(); }
  ~ComposeScope() {
    if (m_plane) {
      ZVDrawToPlane(m_plane);
    } else if (m_last) {
      ZVForgetDrawPlane(m_last);
    }
    if (m_clipMode == 0) {
      ZVClearBlobClipping();
    } else if (m_clipMode == 2) {
      ZVClipBlobsToRectangle(m_clip);
    } else {
      ZVClipBlobsToPlane();
    }
  }
  ComposeScope(const ComposeScope&) = delete;
  ComposeScope& operator=(const ComposeScope&) = delete;

  // alpha: the platform's 1-256.
  void draw(Scratch* into, const ZVBlob* blob, int x, int y, uint16_t flags, int alpha) {
    m_last = &into->plane;
    ZVDrawToPlane(&into->plane);
    ZVDrawBlob(blob, x, y, flags, alpha);
  }

 private:
  ZVPlane* m_plane;
  ZVRect m_clip;
  int m_clipMode;
  const ZVPlane* m_last = nullptr;
};

// A background of every value, the same each time.
void fillNoise(Scratch* s) {
  uint32_t x = 0x2545F491u;
  for (uint16_t& p : s->image) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    p = static_cast<uint16_t>(x >> 8);
  }
}

// What one layer alone makes of a pixel it covers, as the target and weight
// of a weighted blob: the drawers' own arithmetic for its format and alpha
// (1-256), each channel as d + floor((t - d) x w / 32).
void layerWeight(uint8_t format, int alpha, uint16_t s, uint16_t* target, uint8_t* weight) {
  if (format == kBlobRgb565) {
    *target = s;
    *weight = static_cast<uint8_t>(alpha >= zv::kOpaque ? kBlobWeightFull : alpha >> 3);
    return;
  }
  // Format 19: red R << 1 blends, (R << 1) | (R >> 3) is written whole.
  const int r = s >> 12, g = (s >> 8) & 15, b = (s >> 4) & 15;
  const int g6 = (g << 2) | ((g >> 3) << 1), b5 = (b << 1) | (b >> 3);
  int a = s & 15;
  if (a == 15 && alpha >= 255) {
    *target = static_cast<uint16_t>((((r << 1) | (r >> 3)) << 11) | (g6 << 5) | b5);
    *weight = kBlobWeightFull;
    return;
  }
  if (alpha < zv::kOpaque) a = (a * alpha) >> 8;
  *target = static_cast<uint16_t>(((r << 1) << 11) | (g6 << 5) | b5);
  *weight = static_cast<uint8_t>(2 * a);
}

}  // namespace

std::unique_ptr<CAppFaceCache::Piece> CAppFaceCache::makeWeightedPiece(std::vector<uint16_t> targets,
                                                                       std::vector<uint8_t> weights, int w, int h,
                                                                       int x, int y) {
  auto piece = std::make_unique<Piece>();
  piece->pixels = std::move(targets);
  piece->mask = std::move(weights);
  piece->pixels.resize(static_cast<size_t>(w) * h + 4 * static_cast<size_t>(h));
  ZVMakeWeightedBlob(&piece->blob, piece->pixels.data(), piece->mask.data(), w, h);
  piece->x = x;
  piece->y = y;
  return piece;
}

CAppFaceCache::CAppFaceCache() = default;

CAppFaceCache::~CAppFaceCache() = default;

bool CAppFaceCache::Key::operator==(const Key& o) const {
  if (count != o.count) return false;
  for (int i = 0; i < count; ++i) {
    const Entry& a = entries[i];
    const Entry& b = o.entries[i];
    if (a.blob != b.blob || a.pixels != b.pixels || a.x != b.x || a.y != b.y || a.flags != b.flags ||
        a.width != b.width || a.height != b.height || a.alpha != b.alpha) {
      return false;
    }
  }
  return true;
}

size_t CAppFaceCache::KeyHash::operator()(const Key& k) const {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(static_cast<uint64_t>(k.count));
  for (int i = 0; i < k.count; ++i) {
    const Key::Entry& e = k.entries[i];
    mix(reinterpret_cast<uintptr_t>(e.blob));
    mix(reinterpret_cast<uintptr_t>(e.pixels));
    mix((static_cast<uint64_t>(e.alpha) << 48) | (static_cast<uint64_t>(static_cast<uint16_t>(e.x)) << 32) |
        (static_cast<uint64_t>(static_cast<uint16_t>(e.y)) << 16) | e.flags);
  }
  return static_cast<size_t>(h);
}

bool CAppFaceCache::makeKey(CZVFGraphics* g, const AppFaceLayer* layers, int count, Key* key) const {
  if (!g || !layers || count < 1 || count > kMaxLayers) return false;
  key->count = 0;
  for (int i = 0; i < count; ++i) {
    const AppFaceLayer& l = layers[i];
    // A layer of opacity 0 is never queued: it adds nothing to the picture.
    if (l.alpha == 0) continue;
    const ZVBlob* b = g->getBlob(l.id);
    if (!b || !b->hasMask || !b->mask || !b->pixels || (l.flags & ~kMirrors) != 0) return false;
    if (b->format != kBlobRgb565 && b->format != kBlobAlpha4) return false;
    if (b->width <= 0 || b->height <= 0 || b->width > kMaxSize || b->height > kMaxSize) return false;
    const int alpha = l.alpha >= 255 ? zv::kOpaque : l.alpha;
    key->entries[key->count++] = Key::Entry{b, b->pixels, l.x, l.y, l.flags, b->width, b->height, alpha};
  }
  return key->count > 0;
}

std::unique_ptr<CAppFaceCache::Face> CAppFaceCache::compose(const Key& key) {
  auto face = std::make_unique<Face>();
  int left = key.entries[0].x, top = key.entries[0].y;
  int right = left + key.entries[0].width, bottom = top + key.entries[0].height;
  for (int i = 1; i < key.count; ++i) {
    const Key::Entry& e = key.entries[i];
    left = std::min(left, static_cast<int>(e.x));
    top = std::min(top, static_cast<int>(e.y));
    right = std::max(right, e.x + e.width);
    bottom = std::max(bottom, e.y + e.height);
  }
  const int w = right - left, h = bottom - top;
  if (w > kMaxSize || h > kMaxSize) return face;
  const size_t n = static_cast<size_t>(w) * h;

  // Each layer's pixels where it lands, by walking its runs as the drawers
  // do; the drawers' own marks on a masked plane check the walk.
  std::vector<std::vector<uint16_t>> source(key.count, std::vector<uint16_t>(n));
  std::vector<std::vector<uint8_t>> covered(key.count, std::vector<uint8_t>(n, 0));
  Scratch low(w, h, 0x0000, false), high(w, h, 0xFFFF, false), noise(w, h, 0, false);
  fillNoise(&noise);
  {
    ComposeScope scope;
    for (int i = 0; i < key.count; ++i) {
      const Key::Entry& e = key.entries[i];
      const ZVBlob& b = *e.blob;
      const int ox = e.x - left, oy = e.y - top;
      size_t pos = 0, pixel = 0;
      bool opaque = false;
      for (int v = 0; v < b.height; ++v) {
        int u = 0;
        while (u < b.width && pos < b.maskLength) {
          const int length = b.mask[pos++];
          if (opaque) {
            for (int c = u; c < std::min(u + length, static_cast<int>(b.width)); ++c) {
              const int X = ox + ((e.flags & kBlobFlipHorizontal) ? b.width - 1 - c : c);
              const int Y = oy + ((e.flags & kBlobFlipVertical) ? b.height - 1 - v : v);
              const size_t at = static_cast<size_t>(Y) * w + X;
              covered[i][at] = 1;
              source[i][at] = b.pixels[pixel + (c - u)];
            }
            pixel += length;
          }
          u += length;
          opaque = !opaque;
        }
      }
      Scratch marks(w, h, 0, true);
      scope.draw(&marks, &b, ox, oy, e.flags, e.alpha);
      for (size_t p = 0; p < n; ++p) {
        if ((marks.mask[p] == 0) != (covered[i][p] != 0)) return face;
      }
      scope.draw(&low, &b, ox, oy, e.flags, e.alpha);
      scope.draw(&high, &b, ox, oy, e.flags, e.alpha);
      scope.draw(&noise, &b, ox, oy, e.flags, e.alpha);
    }
  }

  // Every drawer changes each channel of a pixel monotonically with what was
  // there, so a pixel that ends the same over black and over white ends the
  // same over anything: it is solid, and goes into the first weighted piece
  // as its colour put whole. Any other covered pixel ends as each layer over
  // it makes it in turn: the first layer's colour and weight go into the
  // first piece, the second's into the second piece, and so on, so that the
  // pieces drawn in order work each pixel's layers in order.
  std::vector<std::vector<uint16_t>> targets(key.count);
  std::vector<std::vector<uint8_t>> weights(key.count);
  int stages = 0;
  for (size_t p = 0; p < n; ++p) {
    const bool solid = low.image[p] == high.image[p];
    int stage = 0;
    for (int i = 0; i < key.count; ++i) {
      if (!covered[i][p]) continue;
      if (targets[stage].empty()) {
        targets[stage].assign(n, 0);
        weights[stage].assign(n, kBlobWeightNone);
      }
      if (solid) {
        targets[0][p] = low.image[p];
        weights[0][p] = kBlobWeightFull;
        stage = 1;
        break;
      }
      const Key::Entry& e = key.entries[i];
      layerWeight(e.blob->format, e.alpha, source[i][p], &targets[stage][p], &weights[stage][p]);
      ++stage;
    }
    stages = std::max(stages, stage);
  }
  for (int k = 0; k < stages; ++k) {
    face->pieces.push_back(makeWeightedPiece(std::move(targets[k]), std::move(weights[k]), w, h, left, top));
  }

  // The pieces must leave every pixel as the layers did, over black, white
  // and a background of every value.
  Scratch checkLow(w, h, 0x0000, false), checkHigh(w, h, 0xFFFF, false), checkNoise(w, h, 0, false);
  fillNoise(&checkNoise);
  {
    ComposeScope scope;
    for (const auto& piece : face->pieces) {
      scope.draw(&checkLow, &piece->blob, 0, 0, 0, zv::kOpaque);
      scope.draw(&checkHigh, &piece->blob, 0, 0, 0, zv::kOpaque);
      scope.draw(&checkNoise, &piece->blob, 0, 0, 0, zv::kOpaque);
    }
  }
  if (checkLow.image != low.image || checkHigh.image != high.image || checkNoise.image != noise.image) {
    face->pieces.clear();
    return face;
  }
  face->usable = true;
  return face;
}

size_t CAppFaceCache::recentSlot(const AppFaceLayer* layers, int count) {
  uint32_t h = 2166136261u;
  for (int i = 0; i < count; ++i) {
    const AppFaceLayer& l = layers[i];
    h = (h ^ (static_cast<uint32_t>(l.id) | (static_cast<uint32_t>(l.alpha) << 16))) * 16777619u;
    const uint32_t place = static_cast<uint16_t>(l.x) | (static_cast<uint32_t>(static_cast<uint16_t>(l.y)) << 16);
    h = (h ^ place) * 16777619u;
    h = (h ^ l.flags) * 16777619u;
  }
  return (h ^ (h >> 16)) % kRecentSlots;
}

const CAppFaceCache::Recent* CAppFaceCache::findRecent(CZVFGraphics* g, const AppFaceLayer* layers, int count,
                                                       size_t slot) const {
  if (!m_recent) return nullptr;
  const Recent& r = m_recent[slot];
  if (r.count != count) return nullptr;
  for (int i = 0; i < count; ++i) {
    const AppFaceLayer& a = layers[i];
    const AppFaceLayer& b = r.layers[i];
    if (a.id != b.id || a.x != b.x || a.y != b.y || a.flags != b.flags || a.alpha != b.alpha) return nullptr;
    if (!r.blobs[i]) continue;
    const ZVBlob* blob = g->getBlob(a.id);
    if (blob != r.blobs[i] || blob->pixels != r.pixels[i]) return nullptr;
  }
  return &r;
}

bool CAppFaceCache::draw(CZVFGraphics* g, const AppFaceLayer* layers, int count, int x, int y) {
  if (!g || !layers || count < 1 || count > kMaxLayers) return false;
  const size_t slot = recentSlot(layers, count);
  const Recent* found = findRecent(g, layers, count, slot);
  if (!found) {
    Key key;
    if (!makeKey(g, layers, count, &key)) return false;
    auto it = m_faces.find(key);
    if (it == m_faces.end()) {
      std::unique_ptr<Face> made = compose(key);
      size_t bytes = 0;
      for (const auto& piece : made->pieces) bytes += piece->pixels.size() * 2 + piece->mask.size();
      if (m_faces.size() >= kMaxFaces || m_bytes + bytes > kMaxBytes) clear(g);
      m_bytes += bytes;
      it = m_faces.emplace(key, std::move(made)).first;
    }
    const Face& face = *it->second;
    if (!m_recent) m_recent = std::make_unique<Recent[]>(kRecentSlots);
    Recent& r = m_recent[slot];
    r.count = count;
    for (int i = 0; i < count; ++i) {
      r.layers[i] = layers[i];
      r.blobs[i] = layers[i].alpha ? g->getBlob(layers[i].id) : nullptr;
      r.pixels[i] = r.blobs[i] ? r.blobs[i]->pixels : nullptr;
    }
    r.usable = face.usable;
    r.pieces = static_cast<int>(face.pieces.size());
    for (int i = 0; i < r.pieces; ++i) {
      const Piece& piece = *face.pieces[i];
      r.drawn[i] = Recent::Drawn{&piece.blob, static_cast<int16_t>(piece.x), static_cast<int16_t>(piece.y)};
    }
    found = &r;
  }
  if (!found->usable) return false;
  // Weighted pieces draw opaque; the graphics wrapper takes 255 for that.
  for (int i = 0; i < found->pieces; ++i) {
    const Recent::Drawn& d = found->drawn[i];
    g->drawBlob(d.blob, x + d.x, y + d.y, 0, 255);
  }
  return true;
}

void CAppFaceCache::clear(CZVFGraphics* g) {
  if (g) g->flush();
  m_faces.clear();
  m_recent.reset();
  m_bytes = 0;
}
