// Save and load of a three-goal level through the game's progress file writer and reader,
// in memory and through a file. scripts/bench-progress sets these figures against the .NET
// runtime's BinaryFormatter doing the same (bench/mono/progress_timing.cs).
//
//   progress_bench [benchmark flags]
//   progress_bench --write-level FILE   writes the level these benchmarks use, for the Mono side
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/progress_command.h"
#include "game/missions/progress_stream.h"
#include "platform/files/files.h"

namespace {

// A level as the catalogue and a few runs leave it: three goals with progress, titles and
// an empty description or two.
LevelGoal threeGoalLevel() {
  LevelGoal l;
  l.lvl = 4;
  l.rewardCoins = 250;
  l.rewardType = 1;
  const struct {
    Goal::Type type;
    Goal::TimeFrame frame;
    std::int32_t target, progress, run;
    const char* title;
  } goals[] = {
      {Goal::Type::CoverXDistance, Goal::TimeFrame::AllTime, 2000, 1240, 310, "Fly 2000 m in total"},
      {Goal::Type::CollectXPowerUp, Goal::TimeFrame::Run, 3, 0, 1, "Pick up 3 shields in one run"},
      {Goal::Type::DestroyWithShield, Goal::TimeFrame::Streak, 5, 2, 0, "Destroy 5 meteors with the shield"},
  };
  for (const auto& s : goals) {
    Goal g;
    g.isActive = true;
    g.type = s.type;
    g.timeFrame = s.frame;
    g.targetValue = s.target;
    g.progressValue = s.progress;
    g.currentRunProgress = s.run;
    g.title = s.title;
    l.goals.push_back(g);
  }
  l.goals[1].powerup = Goal::PowerUp::Shield;
  l.goals[2].destroyObject = Goal::ObjectType::Meteor;
  l.goals[2].description = "Meteors only";
  return l;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::string scratchFile() {
  return (std::filesystem::temp_directory_path() / ("aerostat-progress-bench-" + std::to_string(::getpid())))
      .string();
}

void BM_SaveThreeGoalsInMemory(benchmark::State& state) {
  const LevelGoal level = threeGoalLevel();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = writeLevelGoal(level);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveThreeGoalsInMemory);

void BM_LoadThreeGoalsInMemory(benchmark::State& state) {
  const auto bytes = writeLevelGoal(threeGoalLevel());
  for (auto _ : state) {
    auto level = readLevelGoal(bytes);
    if (!level) state.SkipWithError("the level did not read back");
    benchmark::DoNotOptimize(level);
  }
}
BENCHMARK(BM_LoadThreeGoalsInMemory);

// Through the page cache: the game's own save adds an fsync, which measures the disk instead.
void BM_SaveThreeGoalsToFile(benchmark::State& state) {
  const LevelGoal level = threeGoalLevel();
  const std::string path = scratchFile();
  for (auto _ : state)
    if (!writeFile(path, writeLevelGoal(level))) state.SkipWithError("cannot write the scratch file");
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveThreeGoalsToFile);

void BM_LoadThreeGoalsFromFile(benchmark::State& state) {
  const std::string path = scratchFile();
  if (!writeFile(path, writeLevelGoal(threeGoalLevel()))) state.SkipWithError("cannot write the scratch file");
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    std::string why;
    if (engine::files::readRegularFile(path, kMaxProgressFileBytes, bytes, why) != engine::files::ReadResult::Read)
      state.SkipWithError("cannot read the scratch file");
    auto level = readLevelGoal(bytes);
    benchmark::DoNotOptimize(level);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadThreeGoalsFromFile);

// `progress write` on a goal of N members (all but the twenty unknown, so it is refused):
// the strict JSON reader's duplicate check must not grow with the square of N.
void BM_ProgressJsonWithManyMembers(benchmark::State& state) {
  std::string json = app::levelGoalToJson(threeGoalLevel());
  std::string extra;
  for (std::int64_t i = 0; i < state.range(0); ++i) extra += ",\"m" + std::to_string(i) + "\":0";
  json.insert(json.find("\"bufferbool2\""), extra.substr(1) + ",");
  for (auto _ : state) {
    auto level = app::levelGoalFromJson(json);
    if (level) state.SkipWithError("unknown members were accepted");
    benchmark::DoNotOptimize(level);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProgressJsonWithManyMembers)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-level") == 0)
    return writeFile(argv[2], writeLevelGoal(threeGoalLevel())) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
