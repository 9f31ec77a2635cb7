// The engine's own costs: a frame with many small components, finds, colour ramps and particles.
#include <benchmark/benchmark.h>
#include <atomic>
#include <new>
#include <utility>
#include <vector>

#include "bench/allocation_counter.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/gradient.h"
#include "platform/render/particles.h"


namespace {

// Each object carrying this costs one call of each hook in a frame that runs one fixed step, and
// each hook does only a few float operations.
struct Drifter : engine::Component {
  engine::Vec2 velocity{0.5f, 0.1f};
  float spin = 0.f;
  void fixedUpdate() override { gameObject().transform.localPosition += velocity * engine::Time::fixedDeltaTime; }
  void update() override { spin += time().deltaTime; }
  // At velocity 0.5 a step of 0.02 s adds 0.01 to x, so an object starting at 0 wraps after about
  // 10000 steps. The wrap keeps x bounded however many iterations the benchmark runs.
  void lateUpdate() override {
    if (gameObject().transform.localPosition.x > 100.f) gameObject().transform.localPosition.x = -100.f;
  }
};

// Exactly one object, at index count / 2, gets the Player tag: obj25 of 50. Names run from obj0,
// so the obj7 that the name search asks for exists only when count is at least 8.
void fill(engine::World& w, int count) {
  w.build([&] {
    for (int i = 0; i < count; ++i) {
      auto& o = w.createObject("obj" + std::to_string(i));
      o.setTag(i == count / 2 ? "Player" : "Coin");
      o.addComponent<Drifter>();
    }
  });
}

// One frame of exactly one fixed step (0.02 s) with 500 live objects.
void BM_FrameWith500Objects(benchmark::State& state) {
  engine::World w;
  fill(w, 500);
  // This untimed frame takes any first-frame work out of the measured loop.
  w.frame(engine::Time::fixedDeltaTime);
  for (auto _ : state) w.frame(engine::Time::fixedDeltaTime);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWith500Objects);

// Finding the one tagged object should not depend on how many others there are.
void BM_FindWithTag(benchmark::State& state) {
  engine::World w;
  fill(w, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(w.findWithTag("Player"));
}
BENCHMARK(BM_FindWithTag)->Arg(50)->Arg(500)->Arg(5000);

void BM_FindByName(benchmark::State& state) {
  engine::World w;
  fill(w, static_cast<int>(state.range(0)));
  // obj7 is the eighth object created at both sizes, so only the number of objects after it
  // changes between the two runs.
  for (auto _ : state) benchmark::DoNotOptimize(w.find("obj7"));
}
BENCHMARK(BM_FindByName)->Arg(50)->Arg(5000);

void BM_FindObjectOfType(benchmark::State& state) {
  engine::World w;
  fill(w, static_cast<int>(state.range(0)));
  // Every object carries a Drifter, so the search has a match wherever it starts looking.
  for (auto _ : state) benchmark::DoNotOptimize(w.findObjectOfType<Drifter>());
}
BENCHMARK(BM_FindObjectOfType)->Arg(50)->Arg(5000);

// What the sky does each physics step: four ramps and two curves at the day fraction (goal: no allocation).
void BM_ColourRampsAndCurves(benchmark::State& state) {
  std::vector<std::pair<float, engine::Color>> keys;
  // Eight keys at i / 7 span exactly 0 to 1, the range that t is kept in below.
  for (int i = 0; i < 8; ++i) keys.push_back({static_cast<float>(i) / 7.f, engine::Color{static_cast<float>(i) / 7.f, 0.4f, 0.8f, 1.f}});
  engine::Gradient ramps[4] = {engine::Gradient(keys), engine::Gradient(keys), engine::Gradient(keys), engine::Gradient(keys)};
  engine::AnimationCurve moon = engine::AnimationCurve::smooth({{-0.5f, -12.f}, {-0.25f, 0.f}, {0.f, 4.f}, {0.25f, 0.f}, {0.5f, 12.f}});
  engine::AnimationCurve light = engine::AnimationCurve::linear({{0.f, 1.f}, {0.2f, 0.f}, {0.8f, 0.f}, {1.f, 1.f}});
  float t = 0.f;
  // Read after the ramps and curves are built, so their own allocations stay out of the figure.
  long a0 = bench::allocations.load();
  for (auto _ : state) {
    t += 0.00123f;
    // Wrapping keeps t within the keys; at 0.00123 a step one pass over the ramps takes about 813
    // iterations.
    if (t > 1.f) t -= 1.f;
    engine::Color sum{0, 0, 0, 0};
    for (const auto& g : ramps) sum = sum * g.evaluate(t);
    benchmark::DoNotOptimize(sum);
    // The moon curve is keyed from -0.5 to 0.5 and the light curve from 0 to 1, hence the shift
    // for the first only.
    benchmark::DoNotOptimize(moon.evaluate(t - 0.5f) + light.evaluate(t));
  }
  state.counters["allocs_per_step"] = static_cast<double>(bench::allocations.load() - a0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ColourRampsAndCurves);

// A snow emitter holding about 300 live particles, one frame at a time (goal: no allocation).
void BM_ParticleEmitter300(benchmark::State& state) {
  engine::World w({}, 11);
  auto& snow = w.build([&]() -> engine::ParticleSystem& {
    auto& p = w.createObject("Snow").addComponent<engine::ParticleSystem>();
    p.maxParticles = 300;
    p.emissionRate = 150.f;
    p.lifetime = {2.f, 2.5f};
    p.speed = {0.5f, 1.5f};
    p.direction = {0.f, -1.f};
    p.spreadDegrees = 30.f;
    p.sway = 0.4f;
    p.spinRange = {-40.f, 40.f};
    p.shapeExtents = {10.f, 0.5f};
    p.endColor = engine::Color::white().withAlpha(0.f);
    p.playOnAwake = true;
    return p;
  });
  // 150 particles a second living at least 2 s make 300, the pool's limit. These 200 frames last
  // 3.33 s, longer than the longest life of 2.5 s, so births and deaths are both under way when
  // counting starts.
  for (int i = 0; i < 200; ++i) w.frame(1.f / 60.f);  // fill the pool
  long a0 = bench::allocations.load();
  for (auto _ : state) w.frame(1.f / 60.f);
  state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations.load() - a0) / static_cast<double>(state.iterations());
  state.counters["particles"] = snow.particleCount();
}
BENCHMARK(BM_ParticleEmitter300);

}  // namespace

BENCHMARK_MAIN();
