// Balancing: an autopilot flies many seeded runs and reports how far they get. It plays like
// an attentive player who looks a few metres ahead, aims for the middle of the widest gap and
// never misses a beat; a run that is unfair for it is unfair for a person.
// AUTOPILOT_TRACE=1 prints how each run ended and what was closest when it did.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/game_app.h"
#include "content/scenes/scenes.h"
#include "game/run/game_state_manager.h"
#include "game/run/score_manager.h"
#include "game/world/obstacle.h"
#include "platform/core/log.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"

namespace {

using app::Span;

/// Flies one run to its end (or `maxSeconds`) and returns the score.
int flyOnce(std::uint64_t seed, double maxSeconds) {
  engine::Runtime rt(nullptr, nullptr, seed);
  if (!app::bootToGameScene(rt)) return 0;
  engine::World& w = rt.world();
  auto* state = w.findObjectOfType<game::GameStateManager>();
  auto* score = w.findObjectOfType<game::ScoreManager>();
  engine::GameObject* balloon = w.find("Player");
  if (!state || !score || !balloon) return 0;
  state->StartGame();
  bool holding = false;
  const engine::Vec2 finger{900.f, 600.f};
  for (long f = 0; f < static_cast<long>(maxSeconds * 60); ++f) {
    if (state->CurrentState != game::ProcessState::Running) break;
    engine::Vec2 p = balloon->transform.position();
    holding = app::autopilotFly(w, finger, holding);
    const char* closest = "";
    if (std::getenv("AUTOPILOT_TRACE")) {
      float best = 3.f;
      auto look = [&](auto* list, const char* name) {
        for (auto* o : *list) {
          engine::Vec2 q = o->gameObject().transform.position();
          float d = std::hypot(q.x - p.x, q.y - p.y);
          if (d < best) best = d, closest = name;
        }
      };
      auto m = w.findObjectsOfType<game::MeteorObstacle>();
      auto s2 = w.findObjectsOfType<game::ShurikenObstacle>();
      auto wi = w.findObjectsOfType<game::WitchObstacle>();
      auto mo = w.findObjectsOfType<game::Obstacle>();
      look(&m, "meteor");
      look(&s2, "shuriken");
      look(&wi, "witch");
      look(&mo, "mountain piece");
    }
    rt.frame(app::kHeadlessFrame);
    if (state->CurrentState != game::ProcessState::Running && *closest) fprintf(stderr, "  killed near a %s\n", closest);
  }
  if (std::getenv("AUTOPILOT_TRACE")) {
    engine::Vec2 p = balloon->transform.position();
    std::vector<Span> near;
    app::collectSpans<game::Obstacle>(w, near, p.x - 3, p.x + 3);
    std::size_t mountains = near.size();
    app::collectSpans<game::MeteorObstacle>(w, near, p.x - 3, p.x + 3);
    std::size_t meteors = near.size() - mountains;
    app::collectSpans<game::ShurikenObstacle>(w, near, p.x - 3, p.x + 3);
    app::collectSpans<game::WitchObstacle>(w, near, p.x - 3, p.x + 3);
    fprintf(stderr, "seed %llu died at %d m, y=%.2f; near: %zu mountain, %zu meteor, %zu other\n",
            static_cast<unsigned long long>(seed), score->scoreInRun(), p.y, mountains, meteors, near.size() - mountains - meteors);
    for (const Span& b : near) fprintf(stderr, "   x %.1f..%.1f y %.1f..%.1f\n", b.x0 - p.x, b.x1 - p.x, b.y0, b.y1);
  }
  return score->scoreInRun();
}

void BM_AutopilotRuns(benchmark::State& state) {
  engine::log::setQuiet(true);
  const int runs = static_cast<int>(state.range(0));
  std::vector<int> scores;
  for (auto _ : state) {
    scores.clear();
    for (int i = 0; i < runs; ++i) scores.push_back(flyOnce(1000 + static_cast<std::uint64_t>(i), 240.0));
  }
  std::sort(scores.begin(), scores.end());
  auto share = [&](int metres) {
    return static_cast<double>(std::count_if(scores.begin(), scores.end(), [&](int s) { return s >= metres; })) / runs;
  };
  state.counters["median_m"] = scores[scores.size() / 2];
  state.counters["worst_m"] = scores.front();
  state.counters["best_m"] = scores.back();
  state.counters["share_500m"] = share(500);
  state.counters["share_1500m"] = share(1500);
}
// 48 seeds are the reference figures; 240 give a steadier median when content changes.
BENCHMARK(BM_AutopilotRuns)->Arg(48)->Arg(240)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
