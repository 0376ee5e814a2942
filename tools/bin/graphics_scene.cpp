// Draws a fixed test scene through the graphics layer into a window and
// runs the message loop: a checkered background plane, a masked blob flipped
// both ways and a half-transparent red band, on a 240 x 320 logical screen
// shown twice the size in the default 480 x 640 window. Run it headless with
// QUILLMOTH_SCRIPT holding "5 shot FILE.bmp" and "6 close" to capture it.
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "compat/message_queue.h"
#include "compat/window.h"
#include "platform/zv_blob_set.h"
#include "platform/zv_graphics.h"
#include "platform/zv_graphics_content.h"
#include "platform/zv_graphics_pipe.h"
#include "platform/zv_screen.h"
#include "tools/lib/bst_writer.h"
#include "tools/lib/pln_writer.h"

namespace {

class SceneContent : public ZVGraphicsContent {
 public:
  std::map<std::pair<uint32_t, uint16_t>, std::vector<uint8_t>> resources;
  int useResource(uint32_t type, uint16_t id, bool, const Use& use) override {
    auto it = resources.find({type, id});
    return it == resources.end() ? -5 : use(it->second.data(), it->second.size());
  }
  bool hasMode(uint16_t) override { return true; }
  void setMode(uint16_t) override {}
};

LRESULT sceneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      ZVSetPaintDC(dc);
      ZVDrawScreenBorders();
      ZVUpdateScreen(nullptr);
      ZVSetPaintDC(nullptr);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void addResources(SceneContent* content) {
  // Plane 0: 40-pixel checks of blue and green.
  std::vector<uint8_t> indices(240 * 320);
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 240; ++x) indices[y * 240 + x] = static_cast<uint8_t>((x / 40 + y / 40) & 1);
  }
  content->resources[{kResourcePln, 0}] = qmtools::writePlnPacked(240, 320, {0x001F, 0x07E0}, indices, -1);
  // Blob 1: 4 x 3, masked: R Y Y W / R . . W / M M . W.
  qmtools::BstBlob blob{1, 4, 3,
                        {0xF800, 0xFFE0, 0xFFE0, 0xFFFF, 0xF800, 0, 0, 0xFFFF, 0xF81F, 0xF81F, 0, 0xFFFF},
                        {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1}};
  qmtools::BstOptions options;
  options.compression = 1;
  content->resources[{kResourceBst, 1}] = qmtools::writeBst({blob}, options);
}

}  // namespace

int main() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = sceneProc;
  wc.lpszClassName = u"QuillmothGraphicsScene";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, u"Graphics scene", WS_VISIBLE, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                nullptr, nullptr);
  if (!window) {
    std::fprintf(stderr, "graphics_scene: no window\n");
    return 1;
  }
  SceneContent content;
  addResources(&content);
  ZVSetGraphicsContent(&content);
  ZVGraphicsConfig config;
  config.window = window;
  if (ZVStartGraphics(config) < 0 || (ZVSetFullScreen(true), ZVInitScreen(16, 240, 320)) < 0 ||
      ZVCreateScreenPlane(240, 320) < 0 || ZVLoadPlane(2000) < 0 || ZVLoadBlobSet(1, 0, false) < 0) {
    std::fprintf(stderr, "graphics_scene: graphics did not start\n");
    return 1;
  }
  ZVGraphicsPipe pipe(8192);
  ZVDrawToScreen();
  pipe.drawPlane(uint16_t{2000}, 0, 0, 0, 0, 240, 320, 0);
  pipe.drawBlob(uint16_t{1}, 100, 100, 0x1800, 256);
  pipe.fillRectangle(0xF800, 0, 200, 240, 40, 0, 128);
  pipe.flush();
  InvalidateRect(window, nullptr, FALSE);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ZVStopGraphics();
  ZVSetGraphicsContent(nullptr);
  return 0;
}
