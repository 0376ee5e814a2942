/*
 * Draws the progress picture shown while the game starts up or shuts down. acquireResources loads
 * the plane and images and, only when all of them are in, sets m_pGraphics; draw and
 * releaseResources take that pointer as the sign that the images are held. Drawing before a
 * successful acquire, or after a release, therefore does nothing.
 */
#include "game/app_load_screen.h"

#include "compat/gdi.h"
#include "framework/zvf_application.h"
#include "framework/zvf_graphics.h"
#include "game/app_layouts.h"
#include "platform/zv_graphics.h"

namespace {
constexpr const char* kSource = "app_load_screen";
}  // namespace

CAppLoadScreen::~CAppLoadScreen() {
  if (m_pGraphics) releaseResources();
}

int32_t CAppLoadScreen::acquireResources() {
  CZVFApplication* app = application();
  CZVFGraphics* graphics = app ? app->graphics() : nullptr;
  if (!graphics) {
    reportError(kSource, __LINE__, kZVMissing);
    return kZVMissing;
  }
  int32_t status = graphics->loadPlane(kBackground);
  if (status < 0) return status;
  // If set 5 fails, the inner loop unloads set 4, stops at 5, and the plane goes last.
  for (uint16_t set : kBlobSets) {
    status = graphics->loadBlobSet(set);
    if (status < 0) {
      // What was loaded is let go again, so that a failed screen holds nothing.
      for (uint16_t loaded : kBlobSets) {
        if (loaded == set) break;
        graphics->unloadBlobSet(loaded);
      }
      graphics->unloadPlane(kBackground);
      return status;
    }
  }
  m_pGraphics = graphics;
  return kZVOk;
}

// Clearing the pointer makes a second call harmless, so an explicit release followed by the
// destructor unloads once.
int32_t CAppLoadScreen::releaseResources() {
  if (m_pGraphics) {
    m_pGraphics->unloadPlane(kBackground);
    for (uint16_t set : kBlobSets) m_pGraphics->unloadBlobSet(set);
  }
  m_pGraphics = nullptr;
  return kZVOk;
}

// The flag is ignored: each call paints the whole picture. The layout is tested because the
// positions below are read from it.
void CAppLoadScreen::draw(bool) {
  CZVFGraphics* g = m_pGraphics;
  if (!g || g->getLayoutCode() == 0xFFFF || !ZVFCurrentLayout) return;
  const int16_t* layout = ZVFCurrentLayout;
  const int screenWidth = g->getScreenWidth();
  ZVDrawToScreen();
  g->drawPlane(kBackground);

  // The two title halves are centred as one image: widths 100 and 80 on a 320 screen put the left
  // at 70 and the right at 170.
  const int leftWidth = g->getBlobWidth(kTitleLeft);
  const int titleX = (screenWidth - leftWidth - g->getBlobWidth(kTitleRight)) / 2;
  g->drawBlob(kTitleLeft, titleX, layout[kLayoutTitleY], 0, 255);
  g->drawBlob(kTitleRight, titleX + leftWidth, layout[kLayoutTitleY], 0, 255);

  const int barWidth = g->getBlobWidth(kBarEmpty);
  const int barX = (screenWidth - barWidth) / 2;
  const int barY = layout[kLayoutLoadBarY];
  g->drawBlob(kBarEmpty, barX, barY, 0, 255);
  g->drawBlob(kTitleArt, (screenWidth - g->getBlobWidth(kTitleArt)) / 2, layout[kLayoutTitleArtY],
              0, 255);

  const int margin = layout[kLayoutLoadCornerMargin];
  const int bottom = layout[kLayoutLoadCornerBottom];
  g->drawBlob(kCornerLeft, margin, bottom - g->getBlobHeight(kCornerLeft), 0, 255);
  g->drawBlob(kCornerRight, screenWidth - g->getBlobWidth(kCornerRight) - margin,
              bottom - g->getBlobHeight(kCornerRight), 0, 255);
  g->flush();

  // The full bar is drawn whole over the empty one and clipped to the progress, so it is uncovered
  // rather than stretched: 45 percent of 310 is 139 pixels, rounded down. The flush before the
  // clip is set and the one before it is removed keep the clip to this bar alone.
  const int filled = getPercent() * barWidth / 100;
  if (filled > 0) {
    g->pushClipRect(barX, barY, filled, g->getBlobHeight(kBarEmpty));
    g->drawBlob(kBarFull, barX, barY, 0, 255);
    g->flush();
    g->popClipRect();
  }
  g->updateScreen(nullptr);
  // The start-up and the shutdown run outside the message loop, which would
  // otherwise present the batch: each picture is shown at once.
  GdiFlush();
}
