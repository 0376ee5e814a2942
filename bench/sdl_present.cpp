// One frame as the game presents it: a streaming RGB565 texture of the
// window's size updated whole, copied and presented, with SDL's software
// renderer on the window's own surface and with its OpenGL renderer, at a
// 480 x 640 window and at a 2x window (960 x 1280). Needs a display (run it
// under Xvfb); without one every case is skipped.
//   DISPLAY=:99 bench_sdl_present
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_ratios.h"

namespace {

void presentFrames(benchmark::State& state, const char* driver, int width, int height) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, width, height, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height)
               : nullptr;
  SDL_RendererInfo info{};
  if (renderer) SDL_GetRendererInfo(renderer, &info);
  if (!texture || std::string(info.name ? info.name : "") != driver) {
    state.SkipWithError("renderer not available");
  } else {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
    uint16_t shade = 0;
    for (auto _ : state) {
      for (uint16_t& p : pixels) p = shade;
      ++shade;
      SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 2);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_Software480x640(benchmark::State& state) { presentFrames(state, "software", 480, 640); }
void BM_OpenGl480x640(benchmark::State& state) { presentFrames(state, "opengl", 480, 640); }
void BM_Software960x1280(benchmark::State& state) { presentFrames(state, "software", 960, 1280); }
void BM_OpenGl960x1280(benchmark::State& state) { presentFrames(state, "opengl", 960, 1280); }

BENCHMARK(BM_Software480x640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenGl480x640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Software960x1280)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenGl960x1280)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratios::runWithRatios(argc, argv,
                                    {{"BM_Software480x640", "BM_OpenGl480x640"},
                                     {"BM_Software960x1280", "BM_OpenGl960x1280"}});
}
