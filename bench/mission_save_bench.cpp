// What a goal's completion costs the frame it happens in, set against the run end's save.
// A completion banks the run's coins and journals the progress in one commit of the store
// (no fsync); the run end writes the file too (flushed to disk), then drops the journal.
// Both on a real store file in a temporary folder (pass --folder DIR to measure another disk).
//
//   mission_save_bench [--folder DIR] [benchmark flags]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "game/missions/current_goal_handler.h"
#include "game/missions/save_load_progress.h"
#include "platform/prefs/pref_store.h"
#include "platform/runtime/runtime.h"

namespace {

namespace fs = std::filesystem;

fs::path gFolder;

// The catalogue's shape: levels of three goals with titles.
Levels catalogue() {
  Levels levels;
  for (int l = 1; l <= 30; ++l) {
    LevelGoal level;
    level.lvl = l;
    level.rewardCoins = 250;
    for (int g = 0; g < 3; ++g) {
      Goal goal;
      goal.isActive = true;
      goal.type = Goal::Type::CollectXCoins;
      goal.timeFrame = Goal::TimeFrame::AllTime;
      goal.targetValue = 1000 * (g + 1);
      goal.progressValue = 300 * g;
      goal.title = "Collect " + std::to_string(goal.targetValue) + " coins in total";
      level.goals.push_back(goal);
    }
    levels.levels.push_back(level);
  }
  return levels;
}

struct Game {
  fs::path dir;
  std::unique_ptr<engine::Runtime> rt;
  game::SaveLoadProgress* saver = nullptr;

  Game() {
    dir = gFolder / ("mission-save-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto store = std::make_unique<engine::PrefStore>(dir / "prefs.sqlite3");
    store->setInt("PlayerLevel", 4);
    rt = std::make_unique<engine::Runtime>(std::move(store), nullptr, 1);
    rt->platformServices().persistentDataPath = (dir / "save").string();
    rt->world().build([&] {
      rt->world().createObject("Tracker").addComponent<game::CurrentGoalHandler>().levelGoal = catalogue();
      saver = &rt->world().createObject("Save").addComponent<game::SaveLoadProgress>();
    });
    rt->frame(1.f / 60.f);
  }
  ~Game() {
    rt.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// As GameOver::keepRunSoFar does when a goal completes mid-run.
void BM_GoalCompletedBanksAndJournals(benchmark::State& state) {
  Game g;
  engine::PrefStore& prefs = g.rt->prefs();
  int coins = 0;
  for (auto _ : state) {
    engine::PrefStore::Batch batch(prefs);
    prefs.setInt("TotalCoin", ++coins);
    g.saver->Journal();
  }
}
BENCHMARK(BM_GoalCompletedBanksAndJournals)->Unit(benchmark::kMicrosecond);

// The run end's save: the journal, the file flushed to disk, the journal dropped.
void BM_RunEndSave(benchmark::State& state) {
  Game g;
  for (auto _ : state) g.saver->Save();
}
BENCHMARK(BM_RunEndSave)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  gFolder = fs::temp_directory_path();
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--folder") == 0) {
      gFolder = argv[i + 1];
      for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
