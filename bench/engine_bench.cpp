// The engine's own costs: a frame with many small components, and finds.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

struct Drifter : engine::Component {
  engine::Vec2 velocity{0.5f, 0.1f};
  float spin = 0.f;
  void fixedUpdate() override { gameObject().transform.localPosition += velocity * engine::Time::fixedDeltaTime; }
  void update() override { spin += time().deltaTime; }
  void lateUpdate() override {
    if (gameObject().transform.localPosition.x > 100.f) gameObject().transform.localPosition.x = -100.f;
  }
};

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
  for (auto _ : state) benchmark::DoNotOptimize(w.find("obj7"));
}
BENCHMARK(BM_FindByName)->Arg(50)->Arg(5000);

void BM_FindObjectOfType(benchmark::State& state) {
  engine::World w;
  fill(w, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(w.findObjectOfType<Drifter>());
}
BENCHMARK(BM_FindObjectOfType)->Arg(50)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
