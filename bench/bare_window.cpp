// The floor under the window's memory: an SDL window and renderer made as the game makes
// them, showing one blended picture over the window for two seconds with nothing of the game
// in the process (a renderer's first textured draw builds its shaders, which costs memory of
// its own under a software GL). What bench/window-stats reports above this is the game's.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bare_window
#include <SDL.h>

#include <cstdio>

#include "platform/desktop/frame_pacing.h"
#include "platform/desktop/frame_stats.h"

int main() {
  engine::limitSoftwareRasteriserThreads();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
  if (picture) SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const double cpuBefore = engine::processCpuSeconds();
  const Uint64 start = SDL_GetTicks64();
  while (SDL_GetTicks64() - start < 2000) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 24, 38, 84, 255);
    SDL_RenderClear(renderer);
    if (picture) SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_Delay(16);
  }
  const double seconds = static_cast<double>(SDL_GetTicks64() - start) / 1000.0;
  std::printf("{\"renderer\":\"%s\",\"cpuPercent\":%.1f,\"peakRssMB\":%.1f}\n", info.name,
              100.0 * (engine::processCpuSeconds() - cpuBefore) / seconds, engine::peakRssMegabytes());
  if (picture) SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
