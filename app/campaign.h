#pragma once
// The simulator's campaign: one player from a fresh install, run after run through the whole
// mission catalogue, ending each run as a player who declines the ads would, and spending by
// a fixed rule between runs (see `spendBetweenRuns`).
#include <cstdint>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/sim.h"

struct LevelGoal;

namespace engine {
class PrefStore;
}

namespace app::sim {

/// How the pilot treats pickups at `metres` into run number `run` (from 1) of `level`: it
/// keeps clear of coins while a goal wants none taken, goes for them while a goal counts them,
/// and flies some runs for distance alone while a long flight is also wanted.
Pickups planFor(const LevelGoal& level, int run, std::int32_t metres);

/// What the player buys after a run, on the store as the screens would: first the vehicle an
/// open goal of the level asks for (saving coins for it while it is dearer than the balance;
/// equipped once owned), then, while the balance allows, the cheapest next upgrade step
/// (kind order breaks ties; the barrier's 10,000 coins make it last). Shards are kept.
/// Returns what was bought, as words for the report.
std::vector<std::string> spendBetweenRuns(engine::PrefStore& store, const LevelGoal& level);

struct LevelResult {
  int level = 0;
  int runs = 0;
  int coins = 0;          // banked in this level's runs
  double seconds = 0.0;   // game seconds flown in them
  bool stalled = false;   // not passed within the runs allowed
  std::string lastGoal;   // the goal met last, or what was left at a stall
  std::vector<std::string> bought;
};

struct CampaignResult {
  bool booted = false;
  std::vector<LevelResult> levels;
  std::vector<int> levelAfterRun;  // the level the player is on after each run
};

/// Plays the catalogue through in one world; a level not passed within
/// `config.maxRunsPerLevel` runs is a stall: its open goals are then marked met so the later
/// levels are measured too.
CampaignResult playCampaign(const Config& config, const std::function<void(int level, int levels)>& progress = {});

std::string campaignTable(const CampaignResult& r);
std::string campaignJson(const Config& config, const CampaignResult& r);

/// `aerostat sim campaign ...`.
int runCampaignCommand(const Config& config);

}  // namespace app::sim
