// CAppFaceCache: pictures made of several blobs drawn one over another (a
// tile, its letter and its value mark), composed once and then drawn as a
// few blobs instead of all their layers.
//
// A composition keeps what the layers make of any background, in weighted
// blobs (see "Weighted blobs" in platform/zv_blob.h). A pixel that comes out
// the same whatever lies under it goes into the first as its colour put
// whole; any other as the colour and weight of each layer over it in turn,
// the first layer's in the first blob, the second's (a glow over a soft
// edge) in the second, and so on. A tile's soft edge thus blends in the same
// pass that puts its face, a row at a time in whole vectors, and every pixel
// ends exactly as the layers drawn one by one would leave it, under any
// clip. Only masked blobs of formats 17 and 19 are composed;
// other layer lists are refused and the caller draws the layers itself. A
// layer's opacity belongs to what is composed: a glow at each of its
// strengths is a composition of its own.
//
// The compositions point into the blob sets they were made from: forget
// them (clear) before those sets go. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/zv_blob.h"

class CZVFGraphics;

// One layer: blob id drawn with its top-left corner at (x, y) from the
// picture's origin, with the drawing flags (mirror) and the opacity (0-255,
// 255 opaque; a layer of opacity 0 draws nothing).
struct AppFaceLayer {
  uint16_t id = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint16_t flags = 0;
  uint8_t alpha = 255;
};

class CAppFaceCache {
 public:
  static constexpr int kMaxLayers = 6;
  // Compositions kept before the cache starts again from nothing: at most
  // this many, holding at most kMaxBytes of pixels and weights.
  static constexpr size_t kMaxFaces = 1024;
  static constexpr size_t kMaxBytes = size_t{16} << 20;
  // The largest picture composed, in pixels each way.
  static constexpr int kMaxSize = 128;

  CAppFaceCache();
  ~CAppFaceCache();
  CAppFaceCache(const CAppFaceCache&) = delete;
  CAppFaceCache& operator=(const CAppFaceCache&) = delete;

  // Queues the picture of the layers with its origin at (x, y) on g's pipe,
  // composing it first when it is new. False (nothing queued) when the
  // layers cannot be composed: more than kMaxLayers, a blob that is missing,
  // unmasked or of another format, a flag other than the mirrors, a picture
  // larger than kMaxSize, or no layer of any opacity.
  bool draw(CZVFGraphics* g, const AppFaceLayer* layers, int count, int x, int y);
  // Flushes g's pipe (queued records may point into the compositions) and
  // forgets every composition.
  void clear(CZVFGraphics* g);

  size_t size() const { return m_faces.size(); }
  // The bytes of pixels and weights the compositions hold.
  size_t bytes() const { return m_bytes; }

 private:
  struct Key {
    int count = 0;
    struct Entry {
      const ZVBlob* blob;
      const uint16_t* pixels;
      int16_t x, y;
      uint16_t flags;
      int16_t width, height;
      int alpha;  // the platform's 1-256
    } entries[kMaxLayers] = {};
    bool operator==(const Key& o) const;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  // A composed blob and the memory it points into: the weighted piece's
  // weights are its mask, its row values follow its pixels.
  struct Piece {
    ZVBlob blob;
    std::vector<uint8_t> mask;
    std::vector<uint16_t> pixels;
    int x = 0, y = 0;  // from the picture's origin
  };
  struct Face {
    bool usable = false;  // false: the layers are drawn one by one
    std::vector<std::unique_ptr<Piece>> pieces;
  };

  // A weighted piece over the targets and weights, at (x, y).
  static std::unique_ptr<Piece> makeWeightedPiece(std::vector<uint16_t> targets, std::vector<uint8_t> weights, int w,
                                                  int h, int x, int y);
  // Null when a layer cannot be composed.
  bool makeKey(CZVFGraphics* g, const AppFaceLayer* layers, int count, Key* key) const;
  static std::unique_ptr<Face> compose(const Key& key);

  // What a list of layers found last, in a slot chosen by the list: a list
  // drawn again (a tile in the next frame) finds its pieces there when its
  // layers name the same blobs, without making its key or reading its face.
  struct Recent {
    AppFaceLayer layers[kMaxLayers];
    int count = 0;  // 0: nothing found here yet
    const ZVBlob* blobs[kMaxLayers] = {};  // null for a layer of opacity 0
    const uint16_t* pixels[kMaxLayers] = {};
    bool usable = false;
    int pieces = 0;  // a face has a piece at most for each layer
    struct Drawn {
      const ZVBlob* blob;
      int16_t x, y;
    } drawn[kMaxLayers] = {};
  };
  static constexpr size_t kRecentSlots = 256;
  static size_t recentSlot(const AppFaceLayer* layers, int count);
  const Recent* findRecent(CZVFGraphics* g, const AppFaceLayer* layers, int count, size_t slot) const;

  std::unordered_map<Key, std::unique_ptr<Face>, KeyHash> m_faces;
  std::unique_ptr<Recent[]> m_recent;
  size_t m_bytes = 0;
};
