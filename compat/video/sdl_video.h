// The SDL side of windows: one SDL window with a streaming RGB565 texture per
// window. SDL chooses the driver itself (SDL_VIDEODRIVER=dummy runs headless).
#pragma once

#include <cstdint>
#include <string>

#include "compat/win32_types.h"

struct SDL_Window;

namespace compat::sdl {

struct VideoWindow;

// Initialises SDL's video and events once; false when SDL cannot start.
bool initVideo();
// Called once when the display is lost (see compat::setDisplayLostHandler);
// from then on no window is drawn, shown or destroyed through SDL.
void setDisplayLostHandler(void (*handler)());
bool displayLost();
bool isHeadless();

VideoWindow* createVideoWindow(const std::string& title, int width, int height);
void destroyVideoWindow(VideoWindow* w);
void raiseVideoWindow(VideoWindow* w);
void showVideoWindow(VideoWindow* w, bool show);
uint32_t videoWindowId(VideoWindow* w);
// The SDL window behind a video window (message boxes take it as parent).
::SDL_Window* sdlWindowOf(VideoWindow* w);

// Uploads the rectangles of an RGB565 image of the window's size and presents.
void presentVideoWindow(VideoWindow* w, const uint16_t* pixels, int width, int height,
                        const RECT* rects, int count);

}  // namespace compat::sdl
