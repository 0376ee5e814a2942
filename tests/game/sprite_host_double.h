// A sprite host for the game's object tests: a fixed frame time, blob sizes
// from a table, a layout table, every dirty area taken as dirty, scripted
// random values, and a log of what was invalidated, drawn and played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/app_sprite_host.h"

namespace gametest {

// One record shape serves every logged call, so some fields change meaning with the kind: a
// "frame" keeps its line thickness in flags, a "text" its alignment there and 0 as its height.
// "clip", "unclip" and "inval" entries use it too.
struct Draw {
  std::string what;  // "blob", "fill", "frame" or "text"
  int id;            // blob id, colour or font
  int x, y, w, h;
  int flags, alpha;
  std::u16string text;
  // Equality covers all fields, text included, while the printed form below leaves the text out:
  // two entries that differ only in their text print alike.
  bool operator==(const Draw&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Draw& d) {
  return os << d.what << " " << d.id << " (" << d.x << "," << d.y << " " << d.w << "x" << d.h << ") f"
            << d.flags << " a" << d.alpha;
}

// The inputs and the logs are public members that a test sets and reads directly. No method here
// empties a log, so entries pile up until the test clears them.
class HostDouble : public CAppSpriteHost {
 public:
  HostDouble() {
    // Tile 24 x 24, glows 32 and 30, markers 8 x 6, moth 40 x 30.
    for (int id = 529; id <= 554; ++id) sizes[id] = {24, 24};
    sizes[601] = {32, 32};
    sizes[602] = {30, 30};
    for (int id = 595; id <= 600; ++id) sizes[id] = {8, 6};
    // These ids lie inside the 529 to 554 range set above, so this loop must run after that one to
    // replace 24 x 24 with 6 x 6.
    for (int id = 539; id <= 541; ++id) sizes[id] = {6, 6};
    sizes[77 + 16] = {10, 16};  // Q
    sizes[148] = {8, 16};       // u
    for (int id = 565; id <= 591; ++id) sizes[id] = {40, 30};
    sizes[384] = {60, 20};
    sizes[385] = {50, 10};
    sizes[386] = {50, 10};
  }

  int32_t frameTicks() override { return dt; }
  int16_t layout(int index) override {
    // Looks up with find, so asking for an unlisted index gives 0 without adding an entry to the
    // table.
    auto it = layouts.find(index);
    return it == layouts.end() ? 0 : it->second;
  }
  void resetIdleFrames() override { ++idleResets; }
  int blobWidth(uint16_t id) override { return size(id).first; }
  int blobHeight(uint16_t id) override { return size(id).second; }
  bool pointInBlob(uint16_t id, int bx, int by, int px, int py) override {
    // The right and bottom edges are outside: a 24 wide blob at x 10 is hit from 10 to 33. An id
    // without a size is 0 x 0 and is never hit.
    return px >= bx && py >= by && px < bx + blobWidth(id) && py < by + blobHeight(id);
  }
  void invalidate(int x, int y, int w, int h) override { invalidated.push_back({"inval", 0, x, y, w, h, 0, 0, {}}); }
  bool isDirty(int, int, int, int) override { return dirty; }
  void drawBlob(uint16_t id, int x, int y, uint16_t flags, int alpha) override {
    draws.push_back({"blob", id, x, y, blobWidth(id), blobHeight(id), flags, alpha, {}});
  }
  void fillRect(int x, int y, int w, int h, uint16_t flags, int alpha, uint16_t colour) override {
    draws.push_back({"fill", colour, x, y, w, h, flags, alpha, {}});
  }
  void drawFrame(int x, int y, int w, int h, int thickness, int alpha, uint16_t colour) override {
    draws.push_back({"frame", colour, x, y, w, h, thickness, alpha, {}});
  }
  void pushClip(int x, int y, int w, int h) override { draws.push_back({"clip", 0, x, y, w, h, 0, 0, {}}); }
  void popClip() override { draws.push_back({"unclip", 0, 0, 0, 0, 0, 0, 0, {}}); }
  // Every character is 6 pixels wide; fonts are 12 high.
  int textWidth(const char16_t* text, uint16_t, int maxChars) override {
    // Null text measures 0 and a negative maxChars means no limit. "10:42 pm" is 8 characters, so
    // 48 pixels, or 30 with maxChars 5.
    int n = 0;
    while (text && text[n] && (maxChars < 0 || n < maxChars)) ++n;
    return 6 * n;
  }
  int fontHeight(uint16_t) override { return 12; }
  void drawText(const char16_t* text, int x, int y, int w, int align, uint16_t font, int alpha) override {
    // The entry holds its own copy of the text, so the caller may reuse its buffer; text must not
    // be null here.
    draws.push_back({"text", font, x, y, w, 0, align, alpha, text});
  }
  void playSample(uint16_t id, uint16_t priority) override { sounds.emplace_back(id, priority); }
  uint32_t random(uint32_t n) override {
    uint32_t v = 0;
    // Each call uses up one scripted value, even when n is 0; with none left the result is 0. A
    // queued 7 with n 5 gives 2.
    if (!randoms.empty()) {
      v = randoms.front();
      randoms.pop_front();
    }
    return n ? v % n : 0;
  }
  int batteryPercent() override { return battery; }
  void currentTime(char16_t* buffer, int size) override {
    int i = 0;
    // One place is kept for the closing zero, so size must be at least 1: size 5 yields "10:4".
    for (; i < size - 1 && time[i]; ++i) buffer[i] = time[i];
    buffer[i] = 0;
  }

  std::pair<int, int> size(uint16_t id) const {
    auto it = sizes.find(id);
    return it == sizes.end() ? std::pair<int, int>{0, 0} : it->second;
  }
  // Keeps the drawing order and drops the fills, frames, texts and clip entries between the blobs.
  std::vector<Draw> blobsDrawn() const {
    std::vector<Draw> out;
    for (const Draw& d : draws) if (d.what == "blob") out.push_back(d);
    return out;
  }

  int32_t dt = 1;
  // One answer for every area; invalidate does not change it.
  bool dirty = true;
  int battery = 50;
  std::u16string time = u"10:42 pm";
  std::map<int, std::pair<int, int>> sizes;
  std::map<int, int16_t> layouts;
  std::deque<uint32_t> randoms;
  std::vector<Draw> invalidated;
  std::vector<Draw> draws;
  std::vector<std::pair<int, int>> sounds;
  int idleResets = 0;
};

}  // namespace gametest
