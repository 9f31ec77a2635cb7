#pragma once
// The simulator's campaign: one player from a fresh install, run after run through the whole
// mission catalogue, ending each run as a player who declines the ads would, and spending by
// a fixed rule between runs (see `spendBetweenRuns`).
#include <cstdint>
#include <optional>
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
/// and flies some runs for distance alone while a long flight is also wanted. While a smash
/// goal is open it aims at that goal's obstacles with the power-up the goal counts.
Plan planFor(const LevelGoal& level, int run, std::int32_t metres);

/// One thing bought: the next level of an upgrade or a vehicle.
struct Purchase {
  int run = 0;           // bought after this many runs of the campaign
  bool vehicle = false;
  int what = 0;          // the power-up kind, or the vehicle number
  int level = 0;         // the upgrade's new level
  std::int32_t cost = 0;
  bool aiCoins = false;  // paid in AI coins, not coins
  std::string describe() const;
  /// Coins and AI coins compared by what they buy: an AI coin is worth about 20 coins.
  std::int64_t worth() const { return static_cast<std::int64_t>(cost) * (aiCoins ? 20 : 1); }
};

/// The spending rule, applied on the store between runs (as the shop, upgrade and vehicle
/// screens would):
///   1. every shard goes to AI coins, 80 at a time (for 100) while it can, else 10 for 10;
///   2. what an open goal of the level waits on (the first level of the power-up it counts,
///      of the shield or the barrier it smashes with, the vehicle it names) is bought as soon
///      as it is affordable, and until then nothing else is (the player saves for it);
///   3. otherwise the cheapest affordable thing, again and again: the next level of an
///      upgrade (the doubler from the level its panel unlocks at), or a vehicle for sale (an
///      AI coin counted as 20 coins);
///   4. the vehicle a goal names is flown once owned, else the one bought last.
class Spender {
 public:
  /// Returns what it bought; `run` stamps the purchases.
  std::vector<Purchase> spend(engine::PrefStore& store, const LevelGoal* level, int run);

  /// Everything the shop still sells: the next level of each upgrade (the doubler from its
  /// unlock level on) and every vehicle for sale that is not owned.
  static std::vector<Purchase> forSale(engine::PrefStore& store, int run);

 private:
  static std::optional<Purchase> nextUpgrade(engine::PrefStore& store, std::size_t kind, int run);
  static std::optional<Purchase> vehicle(engine::PrefStore& store, int v, int run);
  int lastVehicle_ = 0;
};

struct LevelResult {
  int level = 0;
  int runs = 0;
  int coins = 0;          // banked in this level's runs
  double seconds = 0.0;   // game seconds flown in them
  bool stalled = false;   // not passed within the runs allowed
  std::string lastGoal;   // the goal met last, or what was left at a stall
  std::vector<Purchase> bought;
};

struct CampaignRun {
  int level = 0;
  int coins = 0, metres = 0;
  double seconds = 0.0;
};

/// A goal that waits on a purchase, and the run that met it.
struct PurchaseGoal {
  int level = 0;
  std::string title;
  int run = 0;
};

struct CampaignResult {
  bool booted = false;
  std::vector<LevelResult> levels;
  std::vector<int> levelAfterRun;  // the level the player is on after each run
  std::vector<CampaignRun> runs;
  std::vector<Purchase> purchases;
  std::vector<PurchaseGoal> purchaseGoals;
  int reachedLevel = 1;
  std::int32_t coinsLeft = 0, aiCoinsLeft = 0;
  std::vector<Purchase> leftForSale;  // what the shop still sells at the end
};

/// Plays the catalogue through in one world; a level not passed within
/// `config.maxRunsPerLevel` runs is a stall: its open goals are then marked met so the later
/// levels are measured too.
CampaignResult playCampaign(const Config& config, const std::function<void(int level, int levels)>& progress = {});

/// Campaigns of `config.pilot` for `seeds` seeds from `config.seed` on, over `config.jobs`
/// workers (0: every core); one world per campaign, so the figures do not depend on the jobs.
std::vector<CampaignResult> playCampaigns(const Config& config, int seeds);

/// The levels of the early game, whose figures the later ones are compared with.
inline constexpr int kEarlyLevels = 12;

/// One pilot's campaigns side by side: what each level asks of the typical and of the unluckiest
/// seed, and how often there is something to buy.
struct CampaignSpread {
  std::string pilot;
  std::uint64_t firstSeed = 0;
  int seeds = 0;
  std::vector<double> medianRuns;  // per level
  std::vector<int> worstRuns;
  double totalMedian = 0;
  int totalMin = 0, totalMax = 0;
  int stalls = 0, stalledSeeds = 0;  // levels not passed within the runs allowed, and on how many seeds
  double hoursMedian = 0;
  double secondsPerRun = 0;        // over every run of every seed
  // Runs played per thing bought, the median over seeds, in the early levels and after them.
  double runsPerPurchaseEarly = 0, runsPerPurchaseLate = 0, runsPerPurchaseLateWorst = 0;
  double earlyPast500 = 0;         // share of the early levels' runs that passed 500 m
  double forSaleMedian = 0;        // things the shop still sells at the end
  std::string cheapestLeft;        // the cheapest of them on the seed that saved least
};

CampaignSpread spreadOf(const Config& config, const std::vector<CampaignResult>& campaigns);
std::string spreadTable(const CampaignSpread& s);
std::string spreadJson(const CampaignSpread& s);

std::string campaignTable(const CampaignResult& r);
std::string campaignJson(const Config& config, const CampaignResult& r);

/// `aerostat sim campaign ...`.
int runCampaignCommand(const Config& config);

}  // namespace app::sim
