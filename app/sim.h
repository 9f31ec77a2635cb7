#pragma once
// The balancing simulator: many seeded headless runs of the autopilot, each in a world of its
// own, spread over worker threads. A run's result depends only on its seed and the settings,
// never on the number of workers, so figures can be compared across machines.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/autopilot.h"

namespace engine {
class Runtime;
}

namespace app::sim {

/// How a simulated player flies: it acts on what it saw `reactionSeconds` ago and aims off
/// the middle of the free band by up to `aimNoise` world units, drawn anew every 0.4 s.
struct Pilot {
  std::string name;
  float reactionSeconds = 0.f;
  float aimNoise = 0.f;
};
/// "steady" (the autopilot as it is), "careful", "casual"; null for any other name.
const Pilot* findPilot(std::string_view name);
std::string pilotNames();

/// Power-up upgrade levels, in power-up kind order: magnet, shield, slow-down, doubler, barrier.
using Upgrades = std::array<int, 5>;
inline constexpr std::array<const char*, 5> kPowerUpNames{"magnet", "shield", "slowdown", "doubler", "barrier"};
inline constexpr std::array<const char*, 4> kObstacleNames{"mountain", "witch", "meteor", "shuriken"};

struct Config {
  int runs = 100;
  std::uint64_t seed = 1;
  Pilot pilot = *findPilot("careful");
  int level = 1;          // the mission level the player is on
  Upgrades upgrades{};    // 0: such power-ups are never placed
  double startAt = 0.0;   // metres each run starts at
  int jobs = 0;           // 0: one worker per core
  double maxSeconds = 600.0;  // a run still flying then is cut short
  std::optional<std::filesystem::path> out;
  bool campaign = false;      // `aerostat sim campaign`: one player through the catalogue
  int maxRunsPerLevel = 150;  // campaign: a level not passed by then is counted as a stall
  int seeds = 1;              // campaign: more than one plays that many seeds and compares them
};

struct RunResult {
  std::uint64_t seed = 0;
  bool booted = false;
  int metres = 0;
  int startMetres = 0;  // where the run began (`--start-at`)
  int coins = 0;      // banked at the run's end
  int aiCoins = 0;    // straight into the balance during the run
  double seconds = 0.0;  // game seconds flown
  int killedBy = -1;     // obstacle kind; -1 when the run was cut short
  std::array<int, 5> powerUps{};
  int goalsAchieved = 0;
  // Per 100 m of the run: obstacles passed or hit, coins passed or taken.
  std::vector<int> obstaclesPer100m, coinsPer100m;
  bool operator==(const RunResult&) const = default;
};

/// The seed of run `index` of a simulation seeded with `seed`.
std::uint64_t runSeed(std::uint64_t seed, int index);

/// Flies one run in a fresh world: boot, start, the pilot flying until the balloon dies.
RunResult flyRun(const Config& config, std::uint64_t seed);

/// Starts and flies one run in a world already on the game scene (the campaign's); `plan`, when
/// set, says what to do about pickups and smashes at a distance. `pilotSeed` seeds the pilot's aim noise.
RunResult flyIn(engine::Runtime& rt, const Pilot& pilot, std::uint64_t pilotSeed, double maxSeconds,
                const std::function<Plan(int metres)>& plan = {});

/// Starts `jobs` threads that each run `work` (which takes its share from a common counter);
/// where the process may not start them all, the ones started do it, or this thread when none.
std::vector<std::thread> startWorkers(int jobs, const std::function<void()>& work);

/// Flies `config.runs` runs over `config.jobs` workers; `progress(done)` is called now and then
/// from the calling thread.
std::vector<RunResult> flyRuns(const Config& config, const std::function<void(int done)>& progress = {});

struct Summary {
  int runs = 0;
  std::array<int, 5> percentiles{};  // distance at 10, 25, 50, 75, 90 %
  double share500 = 0, share1500 = 0;
  double coinsPerRun = 0, aiCoinsPerRun = 0, goalsPerRun = 0, secondsPerRun = 0;
  std::array<int, 5> deaths{};  // by obstacle kind, then runs cut short
  std::array<double, 5> powerUpsPerRun{};
  // Per 100 m bucket: the mean over the runs that flew the whole bucket; NaN when none did.
  std::vector<double> obstaclesPer100m, coinsPer100m;
};
Summary summarise(const std::vector<RunResult>& runs);
std::string summaryTable(const Config& config, const Summary& s);
std::string summaryJson(const Config& config, const Summary& s, const std::vector<RunResult>& runs);

/// `aerostat sim ...`: parses its options, runs, prints; returns the exit status.
int runSimCommand(const std::vector<std::string>& args);
/// Parses the sim command's words; throws app::UsageError.
Config parseSimOptions(const std::vector<std::string>& args);

}  // namespace app::sim
