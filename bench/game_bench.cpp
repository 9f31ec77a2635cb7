// The game's own costs: a fixed step of the main scene in flight, and how much faster than
// real time a headless run goes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/game_app.h"
#include "content/scenes/scenes.h"
#include "game/run/game_state_manager.h"
#include "platform/core/log.h"

namespace {

std::unique_ptr<engine::Runtime> flyingGame() {
  engine::log::setQuiet(true);
  auto rt = std::make_unique<engine::Runtime>(nullptr, nullptr, 7);
  content::registerContent(rt->world());
  rt->world().loadSceneNow(content::kBootScene);
  for (int i = 0; i < 200 && rt->world().activeSceneName() != content::kMainGameScene; ++i) rt->frame(app::kHeadlessFrame);
  rt->frame(app::kHeadlessFrame);
  if (auto* state = rt->world().findObjectOfType<game::GameStateManager>()) state->StartGame();
  rt->input().pressDown(0, {900.f, 600.f});  // the burner on: thrust every step
  for (int i = 0; i < 120; ++i) rt->frame(app::kHeadlessFrame);
  return rt;
}

// One frame of exactly one fixed step (0.02 s) of a run in flight.
void BM_MainSceneFixedStep(benchmark::State& state) {
  auto rt = flyingGame();
  for (auto _ : state) rt->frame(engine::Time::fixedDeltaTime);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainSceneFixedStep);

// Game seconds per wall second of a headless run: boot, start, fly with touches, for 60 s.
void BM_HeadlessRunSpeed(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    auto rt = std::make_unique<engine::Runtime>(nullptr, nullptr, 3);
    content::registerContent(rt->world());
    rt->world().loadSceneNow(content::kBootScene);
    auto script = engine::parseTouchScript("2.5 press StartButton\n3 down 900 600\n6 up 900 600\n8 down 900 600\n9 up 900 600\n");
    auto t0 = std::chrono::steady_clock::now();
    app::runHeadless(*rt, 60.0, script);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    gameSeconds += 60.0;
  }
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_HeadlessRunSpeed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
