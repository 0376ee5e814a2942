/*
 * Collects the rectangles that drawing changes in each window's image and hands them to a
 * replaceable backend in one call per window. gdiWindowTouched clips and merges a rectangle into
 * the window's pending list; GdiFlush clips the lists again, presents them and empties them. Both
 * ask the backend for the current image size through windowImageSize, and installing a backend
 * discards whatever is still pending.
 */
#include "compat/gdi_window.h"

#include <algorithm>
#include <map>
#include <vector>

#include "compat/gdi.h"
#include "compat/window_surface.h"

namespace compat {
namespace {

// A window's list of touched rectangles stays short: past this many they
// fold into their bounding box, which costs one larger upload at most.
constexpr size_t kMaxPendingRects = 32;

// Stands in for a missing pixels callback: with no image, windowImageSize returns false and
// touched rectangles are dropped.
uint16_t* noPixels(HWND, int* width, int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  return nullptr;
}
void noPresent(HWND, const RECT*, int) {}

// The window layer's client-area images and presentation.
const GdiWindowBackend kDefaultBackend{windowPixels, presentWindow};
GdiWindowBackend gBackend = kDefaultBackend;

std::map<HWND, std::vector<RECT>>& pending() {
  static std::map<HWND, std::vector<RECT>> lists;
  return lists;
}

bool contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

// The struct is copied, so the caller need not keep it. Empty callbacks are filled in here, which
// lets the other functions call them unchecked.
void setGdiWindowBackend(const GdiWindowBackend* backend) {
  gBackend = backend ? *backend : kDefaultBackend;
  if (!gBackend.pixels) gBackend.pixels = noPixels;
  if (!gBackend.present) gBackend.present = noPresent;
  pending().clear();
}

const GdiWindowBackend& gdiWindowBackend() { return gBackend; }

bool windowImageSize(HWND window, int* width, int* height) {
  int w = 0;
  int h = 0;
  const bool has = gBackend.pixels(window, &w, &h) != nullptr && w > 0 && h > 0;
  if (width) *width = has ? w : 0;
  if (height) *height = has ? h : 0;
  return has;
}

void gdiWindowTouched(HWND window, const RECT& rect) {
  int width = 0;
  int height = 0;
  if (!windowImageSize(window, &width, &height)) return;
  const RECT r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
               std::min<LONG>(rect.right, width), std::min<LONG>(rect.bottom, height)};
  if (r.right <= r.left || r.bottom <= r.top) return;
  std::vector<RECT>& list = pending()[window];
  for (const RECT& have : list) {
    if (contains(have, r)) return;
  }
  // The new rectangle replaces those it covers, so no list entry lies wholly inside another.
  std::erase_if(list, [&](const RECT& have) { return contains(r, have); });
  list.push_back(r);
  // The 33rd rectangle triggers the fold, leaving one box that covers them all.
  if (list.size() > kMaxPendingRects) {
    RECT all = list.front();
    for (const RECT& have : list) {
      all.left = std::min(all.left, have.left);
      all.top = std::min(all.top, have.top);
      all.right = std::max(all.right, have.right);
      all.bottom = std::max(all.bottom, have.bottom);
    }
    list.assign(1, all);
  }
}

}  // namespace compat

BOOL GdiFlush() {
  auto& lists = compat::pending();
  for (auto& [window, rects] : lists) {
    // The window may have shrunk since the rectangles were recorded.
    int width = 0;
    int height = 0;
    // A window without an image now is skipped, and its rectangles are lost when the lists are
    // cleared below.
    if (!compat::windowImageSize(window, &width, &height)) continue;
    for (RECT& r : rects) {
      r.right = std::min<LONG>(r.right, width);
      r.bottom = std::min<LONG>(r.bottom, height);
    }
    std::erase_if(rects, [](const RECT& r) { return r.right <= r.left || r.bottom <= r.top; });
    if (!rects.empty()) {
      compat::gdiWindowBackend().present(window, rects.data(), static_cast<int>(rects.size()));
    }
  }
  lists.clear();
  return TRUE;
}
