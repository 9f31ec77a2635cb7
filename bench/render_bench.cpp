// The cost of a frame of a run in flight drawn at 1280 x 720, at resolution factors of 1,
// 0.75 and 0.5: the world shrinks with the factor, the UI stays at full size.
//   xvfb-run -a -s "-screen 0 1280x800x24" build/release/render_bench
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/flying_game.h"
#include "platform/desktop/sdl_renderer.h"

namespace {

void BM_RenderRunFrame(benchmark::State& state) {
  const float scale = static_cast<float>(state.range(0)) / 100.f;
  auto rt = bench::flyingGame();
  constexpr int kW = 1280, kH = 720;
  rt->display().width = kW;
  rt->display().height = kH;
  // A hidden window with the renderer the game's window would get (run under xvfb-run
  // for the figures of a machine without a GPU).
  SDL_Window* window = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN) : nullptr;
  SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
  if (!sdl) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    engine::SdlRenderer renderer(sdl, std::filesystem::path(AEROSTAT_SOURCE_DIR) / "assets");
    auto frame = [&] {
      renderer.render(rt->world(), kW, kH, scale);
      SDL_RenderPresent(sdl);  // runs the queued drawing, as a displayed frame does
    };
    renderer.setCompleteFrames(true);  // pictures rasterised, caches warm
    for (int i = 0; i < 10; ++i) frame();
    renderer.setCompleteFrames(false);  // then as the game's window draws
    for (auto _ : state) {
      rt->frame(app::kHeadlessFrame);
      frame();
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    state.SetLabel(info.name ? info.name : "");
    state.counters["world_pixels"] = renderer.stats().worldW * renderer.stats().worldH;
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_RenderRunFrame)->Arg(100)->Arg(75)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
