// The mission catalogue played through by the autopilot: one launch, run after run, the real
// mission tracker counting, each run ended as the run-end screens end it (level-up check,
// coins once more, the fold). It prints how many runs each level took. The pilot plays the
// level it is on like a careful player: it keeps clear of coins while a goal wants none taken
// (until that goal's distance is flown), goes for coins and diamonds while a goal counts them,
// and otherwise just flies. Goals that wait on the upgrades or vehicles screens are marked met
// when their level begins and named in the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "bench/careful_pilot.h"
#include "app/game_app.h"
#include "content/missions/catalogue.h"
#include "content/scenes/scenes.h"
#include "game/missions/current_goal_handler.h"
#include "game/run/game_state_manager.h"
#include "game/run/score_manager.h"
#include "game/world/coin_manager.h"
#include "platform/core/log.h"
#include "platform/runtime/runtime.h"

namespace {

using Type = Goal::Type;
constexpr int kMaxRunsPerLevel = 200;
constexpr double kMaxRunSeconds = 600.0;

struct LevelResult {
  int runs = 0;
  bool passed = false;
  std::vector<std::string> pending;
  std::string last;  // the goal met last
};

/// Ends a run as the run-end screens do, then loads the game scene again.
void endRun(engine::World& w, game::CurrentGoalHandler& tracker) {
  auto* coins = w.findObjectOfType<game::CoinManager>();
  // The level-up screen, when the level is complete, then Restart.
  const bool levelledUp = tracker.levelComplete();
  if (levelledUp) {
    tracker.levelUp();
    tracker.resetSingleRunProgressAddCumulative();
  }
  if (!levelledUp && coins) tracker.increaseCollectedCoins(coins->coinCollectedInRun);
  if (tracker.levelComplete()) tracker.levelUp();
  tracker.resetSingleRunProgressAddCumulative();
  w.loadSceneNow(content::kMainGameScene);
}

std::vector<LevelResult> playThrough(std::uint64_t seed) {
  engine::Runtime rt(nullptr, nullptr, seed);
  engine::World& w = rt.world();
  game::CurrentGoalHandler* tracker = app::bootToGameScene(rt) ? game::CurrentGoalHandler::Instance.get() : nullptr;
  if (!tracker) {
    std::fprintf(stderr, "the game scene never started (scene %s)\n", w.activeSceneName().c_str());
    return {};
  }
  const std::size_t levels = tracker->levelGoal.levels.size();
  std::vector<LevelResult> results(levels);
  int prepared = 0;
  while (tracker->currentLevel <= static_cast<std::int32_t>(levels)) {
    const std::size_t index = static_cast<std::size_t>(tracker->currentLevel - 1);
    LevelGoal& level = tracker->levelGoal.levels[index];
    LevelResult& result = results[index];
    if (prepared != tracker->currentLevel) {
      prepared = tracker->currentLevel;
      for (Goal& g : level.goals)
        if (const char* screen = content::laterScreenFor(g)) {
          g.isAchieved = true;
          result.pending.push_back(g.title + " (" + screen + ")");
        }
    }
    if (result.runs >= kMaxRunsPerLevel) {
      // Not passable for this pilot: note it and go on, so the later levels are measured too.
      result.last = "NOT MET:";
      for (Goal& g : level.goals)
        if (!g.isAchieved) result.last += " " + g.title + ";", g.isAchieved = true;
      tracker->levelUp();
      continue;
    }
    rt.frame(app::kHeadlessFrame);
    auto* state = w.findObjectOfType<game::GameStateManager>();
    auto* score = w.findObjectOfType<game::ScoreManager>();
    if (!state || !score) return results;
    state->StartGame();
    ++result.runs;
    bool holding = false;
    std::vector<bool> met;
    for (const Goal& g : level.goals) met.push_back(g.isAchieved);
    const engine::Vec2 finger{900.f, 600.f};
    for (long f = 0; f < static_cast<long>(kMaxRunSeconds * 60); ++f) {
      if (state->CurrentState != game::ProcessState::Running) break;
      holding = app::autopilotFly(w, finger, holding, bench::planFor(level, result.runs, score->scoreInRun()));
      rt.frame(app::kHeadlessFrame);
    }
    if (holding) rt.input().release(0, finger);
    rt.frame(app::kHeadlessFrame);
    endRun(w, *tracker);
    for (std::size_t i = 0; i < level.goals.size(); ++i)
      if (level.goals[i].isAchieved && !met[i]) result.last = level.goals[i].title;
    if (tracker->currentLevel > prepared) result.passed = result.last.rfind("NOT MET", 0) != 0;
  }
  return results;
}

void BM_CataloguePlayThrough(benchmark::State& state) {
  engine::log::setQuiet(true);
  std::vector<LevelResult> results;
  for (auto _ : state) results = playThrough(static_cast<std::uint64_t>(state.range(0)));
  int total = 0, most = 0, passed = 0;
  std::printf("level  runs  met last / pending on a later screen\n");
  for (std::size_t i = 0; i < results.size(); ++i) {
    const LevelResult& r = results[i];
    total += r.runs;
    most = std::max(most, r.runs);
    passed += r.passed ? 1 : 0;
    std::string pending;
    for (const std::string& p : r.pending) pending += (pending.empty() ? "" : "; ") + p;
    std::printf("%5zu  %4d  %s%s%s\n", i + 1, r.runs, r.last.c_str(), pending.empty() ? "" : "  | pending: ",
                pending.c_str());
  }
  state.counters["levels"] = static_cast<double>(results.size());
  state.counters["passed"] = passed;
  state.counters["total_runs"] = total;
  state.counters["most_runs"] = most;
}
BENCHMARK(BM_CataloguePlayThrough)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
