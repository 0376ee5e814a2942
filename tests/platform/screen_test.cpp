// The screen: choosing the mode, the layout table, presentation under
// scaling (dirty presents equal a full one), borders, full screen and
// orientation.
#include "platform/zv_screen.h"

#include <gtest/gtest.h>

#include <random>

#include "graphics_fixture.h"
#include "platform/zv_draw.h"
#include "platform/zv_graphics_set.h"

namespace {

using qmtest::GraphicsTest;
using qmtest::TestWindow;

// Fields not named here stay zero. The device code limits who may use a row: 0 is open to all,
// while in the table below 7 needs that device id and -1 needs deviceKind.
ScreenModeInfo row(int16_t code, uint16_t width, uint16_t height, uint16_t depth = 16,
                   int32_t device = 0) {
  ScreenModeInfo r{};
  r.code = code;
  r.depth = depth;
  r.width = width;
  r.height = height;
  r.deviceCode = device;
  return r;
}

// The game's table of modes.
const std::vector<ScreenModeInfo> kGameModes = {
    row(67, 240, 240), row(68, 240, 320), row(69, 320, 240), row(70, 320, 320),
    row(74, 480, 640), row(75, 640, 480), row(90, 480, 800), row(91, 800, 480),
    row(92, 240, 400), row(93, 400, 240)};

struct SelectCase {
  const char* name;
  int width, height;
  std::vector<ScreenModeInfo> rows;
  std::vector<uint16_t> modes;  // with graphics in the content
  int result;
  // What the call must leave in its four outputs, given as row numbers except for the mode code;
  // 99 stands in an output for which no row was found.
  int code, index, firstSupported, firstAvailable;
  // The two device fields have defaults, so the cases that do not depend on the device can leave
  // them out.
  int32_t deviceId = 0;
  bool deviceKind = false;
};

// Checks the choice without a window or loaded content, since the environment struct supplies the
// screen size, the device and the question whether a mode has graphics.
TEST(GraphicsSet, SelectionTable) {
  const std::vector<uint16_t> all = {67, 68, 69, 70, 74, 75, 90, 91, 92, 93};
  // The table is walked from its last row to its first, so with ten usable rows the first
  // supported one is 9. With graphics for 67 and 70 only, the first available one is 3, the row of
  // 70. If no row has graphics the result is -17 and the supported index is still 9; if graphics
  // exist but none is close enough in scale, the result is -10 and both first indexes are set.
  const std::vector<SelectCase> cases = {
      {"480 x 640 exact", 480, 640, kGameModes, all, 0, 74, 4, 9, 9},
      {"240 x 320 exact", 240, 320, kGameModes, all, 0, 68, 1, 9, 9},
      {"800 x 480 exact", 800, 480, kGameModes, all, 0, 91, 7, 9, 9},
      {"only 240 x 320 graphics: scaled up", 480, 640, kGameModes, {68}, 0, 68, 1, 9, 1},
      {"nearest scale wins without a match", 1024, 768, kGameModes, all, 0, 90, 6, 9, 9},
      {"square side on a screen side", 240, 320, kGameModes, {67, 70}, 0, 67, 0, 9, 3},
      {"two exact rows: the one nearer the front", 240, 320,
       {row(10, 240, 320), row(20, 240, 320)}, {10, 20}, 0, 10, 0, 1, 1},
      {"exact replaces a nearer-scaled row", 240, 320,
       {row(10, 240, 320), row(20, 250, 330)}, {10, 20}, 0, 10, 0, 1, 1},
      {"ties of distance go to the later row", 480, 480,
       {row(10, 240, 320), row(20, 320, 240)}, {10, 20}, 0, 20, 1, 1, 1},
      {"a quarter-turned match without rotation is no match", 320, 240,
       {row(10, 240, 320)}, {10}, 0, 10, 0, 0, 0},
      {"no graphics", 480, 640, kGameModes, {}, -17, 99, 99, 9, 99},
      {"graphics too far off to take", 200, 200, {row(10, 1, 1)}, {10}, -10, 99, 99, 0, 0},
      {"other depths are not supported", 480, 640,
       {row(10, 480, 640, 8), row(20, 240, 320)}, {10, 20}, 0, 20, 1, 1, 1},
      {"codes must fall along the walk", 240, 320,
       {row(70, 240, 320), row(68, 480, 640)}, {68, 70}, 0, 68, 1, 1, 1},
      {"a row for another device", 480, 640,
       {row(10, 240, 320), row(20, 480, 640, 16, 7)}, {10, 20}, 0, 10, 0, 0, 0},
      {"a row for this device", 480, 640,
       {row(10, 240, 320), row(20, 480, 640, 16, 7)}, {10, 20}, 0, 20, 1, 1, 1, 7},
      {"a row for the audio kind", 480, 640,
       {row(10, 240, 320), row(20, 480, 640, 16, -1)}, {10, 20}, 0, 20, 1, 1, 1, 0, true},
  };
  for (const SelectCase& c : cases) {
    ZVGraphicsSetEnvironment env;
    env.screenWidth = c.width;
    env.screenHeight = c.height;
    env.deviceId = c.deviceId;
    env.deviceKind = c.deviceKind;
    env.hasMode = [&](uint16_t mode) {
      return std::find(c.modes.begin(), c.modes.end(), mode) != c.modes.end();
    };
    // The outputs start at 0, so a 99 found afterwards was written by the call.
    uint16_t code = 0;
    int index = 0, supported = 0, available = 0;
    EXPECT_EQ(ZVSelectGraphicsSetIn(env, static_cast<int>(c.rows.size()), c.rows.data(), &code,
                                    &index, &supported, &available),
              c.result)
        << c.name;
    // Compared as one list, so that a failure prints all four outputs together.
    EXPECT_EQ((std::vector<int>{code, index, supported, available}),
              (std::vector<int>{c.code, c.index, c.firstSupported, c.firstAvailable}))
        << c.name;
  }
}

TEST_F(GraphicsTest, SelectionUsesTheWindowAndTheContent) {
  content.addMode(74);
  content.addMode(68);
  uint16_t code = 0;
  int index = 0;
  // The last two outputs may be null when the caller does not want them.
  EXPECT_EQ(ZVSelectGraphicsSet(10, kGameModes.data(), &code, &index, nullptr, nullptr), 0);
  EXPECT_EQ(code, 74);
  // Selecting only reports a mode. The current one stays at 0xFFFF, none, until ZVSetGraphicsMode
  // is called, which also passes it on to the content.
  EXPECT_EQ(ZVGetGraphicsMode(), 0xFFFF);
  ZVSetGraphicsMode(code);
  EXPECT_EQ(ZVGetGraphicsMode(), 74);
  EXPECT_EQ(content.mode(), 74);
  // The answer here turns on the depth: 1 x 1 at 16 bits is accepted, a common screen size at 32
  // bits is not.
  EXPECT_TRUE(ZVScreenSupportsMode(16, 1, 1));
  EXPECT_FALSE(ZVScreenSupportsMode(32, 480, 640));
}

// A window size and a logical size with the layout that must follow from them.
struct LayoutCase {
  const char* name;
  int windowWidth, windowHeight;
  bool fullScreen;
  int logicalWidth, logicalHeight;
  int scaled;
  // Fixed point with 2048 as one, so 4096 doubles the picture and 1536 shows it at three quarters.
  uint32_t scale;
  // present is the size of the shown picture. display holds the window in the picture's
  // coordinates, so its negative x and y are the distance of the picture from the window's corner.
  ZVRect present, display;
  ZVRect borders[4];  // left, right, top, bottom
};

// Turns a rectangle into a vector, which the test library can compare and print.
std::vector<int> values(const ZVRect& r) { return {r.x, r.y, r.width, r.height}; }

// The lower edge of the no-scale band: a scale of 2040/2048 still shows the
// screen unscaled, one pixel less scales it.
TEST_F(GraphicsTest, TheLowerEdgeOfTheNoScaleBand) {
  // The height fits exactly, so the width decides: 255 * 2048 / 256 is 2040 and is treated as
  // unscaled, with the scale set back to 2048. 254 gives 2032, which is kept.
  const struct {
    int windowWidth;
    int scaled;
    uint32_t scale;
  } cases[] = {{255, 0, 2048}, {254, 1, 2032}, {256, 0, 2048}};
  for (const auto& c : cases) {
    // The window size and the full screen state have to be set first, because ZVInitScreen
    // computes the layout from them.
    TestWindow::resize(c.windowWidth, 256);
    ZVSetFullScreen(true);
    ASSERT_EQ(ZVInitScreen(16, 256, 256), 0);
    const ZVScreenState& s = ZVGetScreenState();
    EXPECT_EQ(s.scaled, c.scaled) << c.windowWidth;
    EXPECT_EQ(s.scale, c.scale) << c.windowWidth;
  }
}

TEST_F(GraphicsTest, LayoutTable) {
  // In the first case the height limits the scale: 268 * 2048 / 320 is 1715, rounded down. The
  // picture is then 240 * 1715 / 2048 = 200 wide and 267 high, and (240 - 200) / 2 leaves 20
  // columns on the left. Borders reach one pixel further than needed: the left one is 21 wide and
  // the right one starts at 219, under the picture's last column. In the last case the side
  // borders begin at 52 although the picture itself starts at 0.
  const LayoutCase cases[] = {
      {"240 x 320 on 240 x 268", 240, 268, true, 240, 320, 1, 1715, {0, 0, 200, 267},
       {-20, 0, 240, 268}, {{0, 0, 21, 269}, {219, 0, 22, 269}, {0, 0, 240, 2}, {0, 267, 240, 2}}},
      {"equal sizes", 240, 268, true, 240, 268, 0, 2048, {0, 0, 240, 268}, {0, 0, 240, 268}, {}},
      {"inside the no-scale band", 242, 320, true, 240, 320, 0, 2048, {0, 0, 240, 320},
       {-1, 0, 242, 320}, {{0, 0, 2, 321}, {240, 0, 3, 321}, {}, {}}},
      {"scaled up twice", 480, 640, true, 240, 320, 1, 4096, {0, 0, 480, 640},
       {0, 0, 480, 640}, {}},
      {"letterbox above and below", 480, 800, true, 240, 320, 1, 4096, {0, 0, 480, 640},
       {0, -80, 480, 800}, {{}, {}, {0, 0, 480, 82}, {0, 720, 480, 82}}},
      {"portrait on a landscape window", 640, 480, true, 480, 640, 1, 1536, {0, 0, 360, 480},
       {-140, 0, 640, 480}, {{0, 0, 141, 481}, {499, 0, 142, 481}, {}, {}}},
      {"band both ways", 482, 642, true, 480, 640, 0, 2048, {0, 0, 480, 640},
       {-1, -1, 482, 642}, {{0, 0, 2, 643}, {480, 0, 3, 643}, {0, 0, 482, 3}, {0, 641, 482, 3}}},
      {"640 high, not full screen: 52-pixel bars", 480, 640, false, 400, 640, 0, 2048,
       {0, 0, 400, 640}, {-40, 0, 480, 640}, {{0, 52, 41, 641}, {439, 52, 42, 641}, {}, {}}},
  };
  for (const LayoutCase& c : cases) {
    TestWindow::resize(c.windowWidth, c.windowHeight);
    ZVSetFullScreen(c.fullScreen);
    ASSERT_EQ(ZVInitScreen(16, c.logicalWidth, c.logicalHeight), 0);
    const ZVScreenState& s = ZVGetScreenState();
    EXPECT_EQ(s.scaled, c.scaled) << c.name;
    EXPECT_EQ(s.scale, c.scale) << c.name;
    EXPECT_EQ(values(s.present), values(c.present)) << c.name;
    EXPECT_EQ(values(s.display), values(c.display)) << c.name;
    for (int b = 0; b < 4; ++b) EXPECT_EQ(values(s.borders[b]), values(c.borders[b])) << c.name << " border " << b;
    // The intermediate plane exists only while the picture is scaled.
    EXPECT_EQ(s.scaledPlane.active, c.scaled) << c.name;
    if (c.scaled) {
      // The plane's width is rounded up to a multiple of four: 200 stays 200, and 333 would become
      // 336.
      EXPECT_EQ(s.scaledPlane.width, (c.present.width + 3) & ~3) << c.name;
    }
  }
  // A depth of 32 is refused before the window size could matter.
  EXPECT_EQ(ZVInitScreen(32, 240, 320), -17);
}

// Counts GDI objects to show that repeated layouts neither leak a bitmap nor make a new one
// without need.
TEST_F(GraphicsTest, ScaledPlaneIsReusedNotRemade) {
  TestWindow::resize(480, 640);
  ZVSetFullScreen(true);
  ASSERT_EQ(ZVInitScreen(16, 240, 320), 0);
  const HBITMAP first = ZVGetScreenState().scaledPlane.image;
  const int objects = compat::gdiObjectCount();
  // Nothing about the window has changed, so the same bitmap handle has to survive all five calls.
  for (int i = 0; i < 5; ++i) ZVComputeScreenLayout(false);
  EXPECT_EQ(ZVGetScreenState().scaledPlane.image, first);
  EXPECT_EQ(compat::gdiObjectCount(), objects);
  // A scale of 1.5 instead of 2 needs a plane of another size. An unchanged count means that one
  // bitmap was made and one freed.
  TestWindow::resize(360, 480);
  ZVComputeScreenLayout(false);
  EXPECT_EQ(compat::gdiObjectCount(), objects);  // the old one was freed
  // The window now equals the logical size, so the plane is given up and the count falls by one.
  TestWindow::resize(240, 320);
  ZVComputeScreenLayout(false);
  EXPECT_FALSE(ZVGetScreenState().scaledPlane.active);  // unscaled: none kept
  EXPECT_EQ(compat::gdiObjectCount(), objects - 1);
}

// Fills the back buffer with distinct non-zero pixels.
void fillBackBuffer(unsigned seed) {
  ZVPlane* back = ZVGetScreenPlane();
  // A fixed seed gives the same pixels in each run, so a failure can be repeated.
  std::mt19937 random(seed);
  for (int i = 0; i < back->width * back->height; ++i) {
    // Gives 1 to 65534. Zero is left out because the tests clear the window to zero and take a
    // zero as "not presented"; 65535 is left out as well, which is the white of the border test.
    back->imageBits[i] = static_cast<uint16_t>(1 + random() % 0xFFFE);
  }
}

// A back buffer smaller (or narrower) than the logical screen: presenting,
// scaled or not, reads only the buffer's own pixels (ASan watches).
TEST_F(GraphicsTest, ABackBufferSmallerThanTheScreenIsReadWithinItself) {
  struct Case {
    int windowWidth, windowHeight, planeWidth, planeHeight;
  };
  // The buffers are too small both ways, too short, too narrow, too small on an unscaled window,
  // and one pixel short each way at a fractional scale.
  const Case cases[] = {{480, 640, 120, 160}, {480, 640, 240, 100}, {480, 640, 100, 320},
                        {240, 320, 120, 160}, {333, 444, 239, 319}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight << " plane "
                                    << c.planeWidth << "x" << c.planeHeight);
    TestWindow::resize(c.windowWidth, c.windowHeight);
    ZVSetFullScreen(true);
    ASSERT_EQ(ZVInitScreen(16, 240, 320), 0);
    // Comes after ZVInitScreen and gives the back buffer a size of its own, apart from the 240 x
    // 320 logical screen.
    ASSERT_EQ(ZVCreateScreenPlane(c.planeWidth, c.planeHeight), 0);
    fillBackBuffer(7);
    ZVUpdateScreen(nullptr);
    const ZVRect r{0, 0, 240, 320};
    ZVUpdateScreen(&r);
    // Lies wholly outside the buffer in all cases but the last, where a 239 x 319 buffer still
    // covers part of it.
    const ZVRect corner{200, 300, 40, 20};
    ZVUpdateScreen(&corner);
    // The buffer's first pixel still reaches the window's top-left.
    const ZVScreenState& s = ZVGetScreenState();
    // Where bars surround the picture, its first pixel lies at the negated display offset; without
    // bars that is 0.
    EXPECT_EQ(TestWindow::at(std::max(0, -s.display.x), std::max(0, -s.display.y)),
              ZVGetScreenPlane()->imageBits[0]);
  }
}

// Presents a picture once as a whole and once in pieces and expects the same window. Rounding that
// differs between the two would leave gaps or shifted pixels at the edges of the cells.
TEST_F(GraphicsTest, DirtyPresentsEqualAFullScaledPresent) {
  struct Size {
    int width, height;
  };
  // Covers reduction, exact doubling and fractional scales such as 333 / 240, where source and
  // window pixels do not line up.
  const Size windows[] = {{200, 267}, {480, 640}, {333, 444}, {360, 480}, {180, 240}, {241, 400}};
  for (const auto& w : windows) {
    SCOPED_TRACE(testing::Message() << w.width << "x" << w.height);
    TestWindow::resize(w.width, w.height);
    ZVSetFullScreen(true);
    ASSERT_EQ(ZVInitScreen(16, 240, 320), 0);
    ASSERT_EQ(ZVCreateScreenPlane(240, 320), 0);
    fillBackBuffer(w.width);
    ZVUpdateScreen(nullptr);
    // A copy, because the window's own pixels are cleared before the second pass.
    const std::vector<uint16_t> full = TestWindow::pixels();

    // Rectangles as the dirty grid makes them: cells of 12 x 16 and one
    // pixel more each way, so neighbours overlap.
    std::fill(TestWindow::pixels().begin(), TestWindow::pixels().end(), 0);
    for (int y = 0; y < 320; y += 16) {
      for (int x = 0; x < 240; x += 12) {
        // The last column and row reach to 241 and 321, one pixel past the 240 x 320 screen, so
        // the call has to cut them off.
        const ZVRect r{static_cast<int16_t>(x), static_cast<int16_t>(y), 13, 17};
        ZVUpdateScreen(&r);
      }
    }
    EXPECT_EQ(TestWindow::pixels(), full);

    // One rectangle presents exactly the window pixels whose source lies in it.
    const ZVRect r{37, 51, 23, 9};
    std::fill(TestWindow::pixels().begin(), TestWindow::pixels().end(), 0);
    ZVUpdateScreen(&r);
    const ZVScreenState& s = ZVGetScreenState();
    int mismatches = 0;
    for (int Y = 0; Y < s.present.height; ++Y) {
      for (int X = 0; X < s.present.width; ++X) {
        // Maps a picture pixel back to its source, rounding down. At scale 4096 the columns 74 to
        // 119 come from source columns 37 to 59, exactly the width of r.
        const int sx = X * 2048 / static_cast<int>(s.scale), sy = Y * 2048 / static_cast<int>(s.scale);
        const bool inside = sx >= r.x && sx < r.x + r.width && sy >= r.y && sy < r.y + r.height;
        const int wx = X - s.display.x, wy = Y - s.display.y;
        // Skips picture pixels that would fall outside the window.
        if (wx < 0 || wy < 0 || wx >= w.width || wy >= w.height) continue;
        const uint16_t got = TestWindow::at(wx, wy);
        // Inside the rectangle the pixel must match the full present; outside it must still be
        // zero. As the back buffer holds no zeros, any pixel drawn too far counts as a mismatch.
        mismatches += inside ? got != full[wy * w.width + wx] : got != 0;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST_F(GraphicsTest, PresentsOncePerFlushAndUnscaledAtTheOffset) {
  // Two columns more than the picture needs: it stays unscaled and moves one column to the right.
  TestWindow::resize(242, 320);
  ZVSetFullScreen(true);
  ASSERT_EQ(ZVInitScreen(16, 240, 320), 0);
  ASSERT_EQ(ZVCreateScreenPlane(240, 320), 0);
  fillBackBuffer(1);
  // Delivers whatever the setup has left pending, so the count below starts from a settled state.
  GdiFlush();
  const int before = TestWindow::presents();
  const ZVRect a{0, 0, 10, 10}, b{100, 100, 20, 5};
  ZVUpdateScreen(&a);
  ZVUpdateScreen(&b);
  EXPECT_EQ(TestWindow::presents(), before);  // nothing reaches the screen until the flush
  GdiFlush();
  EXPECT_EQ(TestWindow::presents(), before + 1);
  ASSERT_EQ(TestWindow::lastRects().size(), 2u);
  // Both updates travel in one present but keep their own rectangles. The second starts at 101,
  // which is its x of 100 plus the one-column offset.
  EXPECT_EQ(TestWindow::lastRects()[1].left, 101);
  const ZVPlane* back = ZVGetScreenPlane();
  // The buffer has no padding between rows, so pixel (100, 100) is found at 100 * 240 + 100.
  EXPECT_EQ(TestWindow::at(1 + 100, 100), back->imageBits[100 * 240 + 100]);
  EXPECT_EQ(TestWindow::at(0, 0), 0);  // the border column is not part of the image
  GdiFlush();
  EXPECT_EQ(TestWindow::presents(), before + 1);  // nothing new: no present
}

TEST_F(GraphicsTest, BordersAndBorderPictures) {
  // The fixture has already started graphics, and the border colour is given at the start, so it
  // has to be stopped and started again.
  ZVStopGraphics();
  ZVGraphicsConfig config;
  config.window = TestWindow::handle();
  config.borderColour = 0;  // white
  ASSERT_EQ(ZVStartGraphics(config), 0);
  // The first case of the layout table: the picture is 200 wide and begins at column 20.
  TestWindow::resize(240, 268);
  ZVSetFullScreen(true);
  ASSERT_EQ(ZVInitScreen(16, 240, 320), 0);
  ASSERT_EQ(ZVCreateScreenPlane(240, 320), 0);
  ZVPlane* picture = ZVGetPlane(1, true);
  ASSERT_EQ(ZVCreatePlane(picture, 3, 2, false), 0);
  std::fill_n(picture->imageBits, 6, 0xF800);
  ZVPlane* second = ZVGetPlane(2, true);
  ASSERT_EQ(ZVCreatePlane(second, 2, 2, false), 0);
  std::fill_n(second->imageBits, 4, 0x07E0);
  // The pictures are named by their plane numbers plus 2000, so 2001 is plane 1 and 2002 is plane
  // 2.
  ZVSetScreenBorderPlanes(2001, 2002);
  EXPECT_EQ(TestWindow::at(0, 0), 0xF800);   // the first picture at the top-left corner
  // The last pixel of the 3 x 2 picture; column 3 is the first beyond it.
  EXPECT_EQ(TestWindow::at(2, 1), 0xF800);
  EXPECT_EQ(TestWindow::at(3, 0), 0xFFFF);   // the border colour
  EXPECT_EQ(TestWindow::at(219, 0), 0x07E0);  // the second at the right border's corner
  EXPECT_EQ(TestWindow::at(239, 267), 0xFFFF);
  fillBackBuffer(2);
  ZVUpdateScreen(nullptr);
  // Window column 20 shows source column 0, and window row 100 shows source row 100 * 2048 / 1715
  // = 119, so the expected pixel is the first one of row 119.
  EXPECT_EQ(TestWindow::at(20, 100), ZVGetScreenPlane()->imageBits[static_cast<int>(100 * 2048 / 1715) * 240]);
  // The last column beside the picture keeps the border colour after a full present.
  EXPECT_EQ(TestWindow::at(19, 100), 0xFFFF);
}

// ZVSetFullScreen returns the state before the call, so switching on gives false the first time
// and true the second.
TEST_F(GraphicsTest, FullScreenState) {
  EXPECT_FALSE(ZVSetFullScreen(false));  // before any switch on: nothing
  EXPECT_FALSE(ZVIsFullScreen());
  EXPECT_FALSE(ZVSetFullScreen(true));
  EXPECT_TRUE(ZVIsFullScreen());
  EXPECT_TRUE(ZVSetFullScreen(true));
  EXPECT_TRUE(ZVSetFullScreen(false));
  EXPECT_FALSE(ZVIsFullScreen());
  EXPECT_FALSE(ZVSetFullScreen(false));
}

TEST_F(GraphicsTest, TheDisplayDoesNotTurn) {
  EXPECT_EQ(ZVGetDisplayOrientation(), 1);
  EXPECT_FALSE(ZVCanRotateDisplay());
  EXPECT_EQ(ZVSetDisplayOrientation(1, false), 0);
  EXPECT_EQ(ZVSetDisplayOrientation(5, false), 2);
  EXPECT_EQ(ZVSetDisplayOrientation(2, true), -1);
  EXPECT_EQ(ZVRestoreDisplayOrientation(), 2);  // nothing saved
  EXPECT_TRUE(ZVIsRequestedOrientation());
  // The module keeps this pointer and reads the variable through it, so later changes to
  // preference take effect without another call.
  int32_t preference = 0;
  ZVSetLandscapePreference(&preference);
  EXPECT_EQ(ZVRotateDisplayForMode(320, 240), 2);  // no landscape orientation remembered
  preference = 2;
  EXPECT_EQ(ZVRotateDisplayForMode(320, 240), 1);  // refused: the kind becomes the target
  EXPECT_FALSE(ZVIsRequestedOrientation());
  // A square mode has no landscape or portrait side to turn to.
  EXPECT_EQ(ZVRotateDisplayForMode(240, 240), 2);
  ZVRememberLandscapeOrientation();
  // The display stands in orientation 1, not in a landscape one, so the remembered value is left
  // alone.
  EXPECT_EQ(preference, 2);
  // The same call gave 2 above when nothing was saved; by now there is an orientation to go back
  // to.
  EXPECT_EQ(ZVRestoreDisplayOrientation(), 0);
  // The pointer refers to a local variable and must be withdrawn before the test returns.
  ZVSetLandscapePreference(nullptr);
}

TEST(ScaleBlit, PointSamplesAndSkipsOutside) {
  const uint16_t source[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  uint16_t dest[5 * 4] = {};
  // A destination pixel takes source position x * 2048 / 3072, rounded down, so columns 0 to 4
  // read source columns 0, 0, 1, 2 and 2.
  ZVScaleBlit(source, 3, 2, dest, 5, 4, 3072, ZVRect{0, 0, 5, 4});  // 1.5 times
  const uint16_t expected[20] = {1, 1, 2, 3, 3, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6, 0, 0, 0, 0, 0};
  // Row 3 samples source row 2, which does not exist; column 4 samples column 2.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(dest[i], expected[i]) << i;
  // Pixels without a source are skipped, not filled, so the last row keeps its zeros.
  for (int i = 15; i < 20; ++i) EXPECT_EQ(dest[i], 0) << i;
  uint16_t small[4] = {};
  // At scale 2048 pixels are copied one to one. The source rows are 3 long, so the second
  // destination row starts at the value 4.
  ZVScaleBlit(source, 3, 2, small, 2, 2, 2048, ZVRect{-1, -1, 10, 10});  // cut to the destination
  EXPECT_EQ((std::vector<uint16_t>(small, small + 4)), (std::vector<uint16_t>{1, 2, 4, 5}));
}

}  // namespace
