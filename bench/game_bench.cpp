// The game's own costs: a fixed step of the main scene in flight, and how much faster than
// real time a headless run goes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "app/game_app.h"
#include "bench/allocation_counter.h"
#include "bench/flying_game.h"
#include "content/scenes/scenes.h"
#include "game/run/camera_movement.h"
#include "game/run/game_state_manager.h"
#include "game/run/score_manager.h"
#include "game/world/master_spawn_manager_2.h"
#include "platform/core/log.h"


namespace {

using bench::flyingGame;

// One frame of exactly one fixed step (0.02 s) of a run in flight.
void BM_MainSceneFixedStep(benchmark::State& state) {
  auto rt = flyingGame();
  for (auto _ : state) rt->frame(engine::Time::fixedDeltaTime);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainSceneFixedStep);

// A fixed step of a late run: difficulty 3, the camera at full speed, the world spawning.
// Also counts the heap allocations of the steps that make or remove nothing (goal: none).
void BM_MainSceneFixedStepDifficulty3(benchmark::State& state) {
  auto rt = flyingGame();
  engine::World& w = rt->world();
  if (auto* camera = w.findObjectOfType<game::CameraMovement>()) camera->initXPos -= 1400.f;
  if (auto* score = w.findObjectOfType<game::ScoreManager>()) score->initXPos -= 1400.f;
  for (int i = 0; i < 600; ++i) rt->frame(engine::Time::fixedDeltaTime);  // fill the view
  long steps = 0, quietSteps = 0, quietAllocations = 0;
  for (auto _ : state) {
    std::size_t before = w.objectCount();
    std::uint64_t made = w.creations();
    long a0 = bench::allocations.load();
    rt->frame(engine::Time::fixedDeltaTime);
    long allocated = bench::allocations.load() - a0;
    ++steps;
    if (w.objectCount() == before && w.creations() == made) {  // nothing made or removed this step
      ++quietSteps;
      quietAllocations += allocated;
    }
  }
  auto* spawner = w.findObjectOfType<game::MasterSpawnManager_2>();
  state.counters["difficulty"] = spawner ? spawner->difficultyState() : 0;
  state.counters["objects"] = static_cast<double>(w.objectCount());
  state.counters["allocs_per_quiet_step"] = quietSteps ? static_cast<double>(quietAllocations) / quietSteps : 0.0;
  state.counters["quiet_share"] = steps ? static_cast<double>(quietSteps) / steps : 0.0;
}
BENCHMARK(BM_MainSceneFixedStepDifficulty3);

// Game seconds per wall second of a headless run: boot, start, fly with touches, for 60 s.
// The art and sounds a process makes once (about 0.2 s) are made before the clock starts.
void BM_HeadlessRunSpeed(benchmark::State& state) {
  {
    engine::Runtime warm(nullptr, nullptr, 3);
    content::registerContent(warm.world());
    warm.world().loadSceneNow(content::kBootScene);
  }
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    auto rt = std::make_unique<engine::Runtime>(nullptr, nullptr, 3);
    content::registerContent(rt->world());
    rt->world().loadSceneNow(content::kBootScene);
    auto script = engine::parseTouchScript("1.7 press AgreeButton\n2.5 press StartButton\n3 down 900 600\n6 up 900 600\n8 down 900 600\n9 up 900 600\n");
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
