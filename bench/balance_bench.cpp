// Balancing figures from the simulator (`aerostat sim`): seeded autopilot runs, how far they
// get, and how many game seconds the workers fly per wall second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/sim.h"
#include "platform/core/log.h"

namespace {

/// Arguments: runs, workers, pilot (0 steady, 1 careful, 2 casual).
void BM_Sim(benchmark::State& state) {
  engine::log::setQuiet(true);
  app::sim::Config config;
  config.runs = static_cast<int>(state.range(0));
  config.jobs = static_cast<int>(state.range(1));
  config.pilot = *app::sim::findPilot(state.range(2) == 0 ? "steady" : state.range(2) == 1 ? "careful" : "casual");
  config.seed = 1000;
  app::sim::Summary s;
  double wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    s = app::sim::summarise(app::sim::flyRuns(config));
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["median_m"] = s.percentiles[2];
  state.counters["p10_m"] = s.percentiles[0];
  state.counters["p90_m"] = s.percentiles[4];
  state.counters["share_500m"] = s.share500;
  state.counters["share_1500m"] = s.share1500;
  state.counters["game_s_per_wall_s"] = s.secondsPerRun * s.runs / wall;
}
// 240 steady runs are the reference figures; one worker against eight is the throughput.
BENCHMARK(BM_Sim)->Args({240, 8, 0})->Args({240, 8, 1})->Args({240, 8, 2})->Args({48, 1, 0})->Args({1000, 8, 1})
    ->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
