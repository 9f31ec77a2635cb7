// The sky's cost: one step of the lighting cycle in the game scene, with the heap
// allocations per step counted (goal: none, except the log line of a season change).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/game_app.h"
#include "bench/allocation_counter.h"
#include "content/scenes/scenes.h"
#include "content/scenes/sky_layer.h"
#include "game/sky/lighting_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/runtime/runtime.h"


namespace {

// The game scene as the game opens it; a scene that still has the old static sky gets the
// cycle's sky added, so the step measured is the same either way.
std::unique_ptr<engine::Runtime> gameScene() {
  engine::log::setQuiet(true);
  auto rt = std::make_unique<engine::Runtime>(nullptr, nullptr, 7);
  engine::World& w = rt->world();
  content::registerContent(w);
  w.loadSceneNow(content::kBootScene);
  for (int i = 0; i < 400 && w.activeSceneName() != content::kMainGameScene; ++i) rt->frame(app::kHeadlessFrame);
  if (!w.findObjectOfType<game::LightingSystem>())
    if (engine::GameObject* camera = w.find("Main Camera")) w.build([&] { content::buildSkyLayer(w, *camera); });
  for (int i = 0; i < 10; ++i) rt->frame(app::kHeadlessFrame);
  rt->frame(engine::Time::fixedDeltaTime);  // leaves the clock's step at one fixed step
  return rt;
}

void BM_LightingSystemStep(benchmark::State& state) {
  auto rt = gameScene();
  auto* cycle = rt->world().findObjectOfType<game::LightingSystem>();
  if (!cycle) {
    state.SkipWithError("no lighting cycle in the scene");
    return;
  }
  long steps = 0, allocations = 0, allocatingSteps = 0;
  for (auto _ : state) {
    long a0 = bench::allocations.load();
    cycle->fixedUpdate();
    long a = bench::allocations.load() - a0;
    allocations += a;
    allocatingSteps += a > 0;
    ++steps;
  }
  state.SetItemsProcessed(steps);
  state.counters["allocs/step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
  // Only the season changes' log lines may allocate: one per 12000 steps at most.
  state.counters["allocatingSteps"] = static_cast<double>(allocatingSteps);
  state.counters["hour"] = cycle->timeOfDay;
}
BENCHMARK(BM_LightingSystemStep);

}  // namespace

BENCHMARK_MAIN();
