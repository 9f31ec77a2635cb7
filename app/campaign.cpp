/*
 * Plays the mission levels headless, run after run in one runtime, and measures how many runs a
 * level takes and what gets bought on the way. A turn of the main loop plans from the open goals,
 * flies, walks through the game-over calls, restarts the scene, spends the wallet and waits for
 * the next run to begin. The goal tracker and the pref store carry the progress from run to run:
 * the game and the spender both work on the same stored balances, upgrade levels and vehicles. For
 * several seeds, worker threads play separate campaigns, which are then folded into medians and
 * worst cases. The rest turns the results into console tables, JSON and SVG charts.
 */
#include "app/campaign.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app/game_app.h"
#include "app/json.h"
#include "app/sim_report.h"
#include "app/svg_chart.h"
#include "content/missions/catalogue.h"
#include "content/screens/screens.h"
#include "content/templates/vehicle_prices.h"
#include "game/missions/current_goal_handler.h"
#include "game/powerups/upgrade_stats.h"
#include "game/run/game_over.h"
#include "game/run/game_state_manager.h"
#include "game/run/player.h"
#include "game/run/stored_keys.h"
#include "platform/prefs/pref_store.h"
#include "platform/runtime/runtime.h"

namespace app::sim {

namespace {

using Type = Goal::Type;

// Decides which open goals make the pilot seek pickups. A coins-from-a-group goal counts from
// `purchaseIndex` 3 up; with 2 or less, pickupsFor() treats it as a goal for groups left
// untouched, so the two thresholds must stay in step.
bool countsPickups(const Goal& g) {
  switch (g.type) {
    case Type::CollectXCoins:
    case Type::CollectXDiamond:
    case Type::CollectXGroupOfCoins:
    case Type::CollectXAttachedCoins:
    case Type::CollectXAttachedDiamond: return true;
    case Type::CollectXCoinfromYGroup: return g.purchaseIndex > 2;
    default: return false;
  }
}

/// The upgrade tables as the game has them: the key each level is stored under and its costs.
struct UpgradeTable {
  // Borrowed, so the key must outlive the table, which lasts until the program ends.
  const game::keys::IntKey* key;
  std::vector<std::int32_t> costs;
};
// The order is a contract: Spender indexes this array with Goal::PowerUp values, and
// Purchase::what carries the same index into `kPowerUpNames`. Moving a row would charge for one
// upgrade and raise another.
const std::array<UpgradeTable, 5>& upgradeTables() {
  // A function static is initialised once even when campaigns on several threads get here
  // together, and it is read without a lock from then on.
  static const std::array<UpgradeTable, 5> tables = [] {
    return std::array<UpgradeTable, 5>{{
        {&game::keys::CoinMagnetLvl, game::csCoinMagnetStats().costList},
        {&game::keys::PlayerShieldLvl, game::csPlayerShieldStats().costList},
        {&game::keys::SlowDownLvl, game::csSlowDownSpeedStats().costList},
        {&game::keys::CoinDoubleLvl, game::csCoinDoublerStats().costList},
        {&game::keys::PlayerBarrierLvl, game::csPlayerBarrierStats().costList},
    }};
  }();
  return tables;
}

// Levels count from 1 and the vector from 0, so level 1 is element 0. Once the last level is
// passed the result is null, which Spender::spend() takes as having no goals to buy for.
const LevelGoal* levelOf(const game::CurrentGoalHandler& t) {
  if (t.currentLevel < 1 || static_cast<std::size_t>(t.currentLevel) > t.levelGoal.levels.size()) return nullptr;
  return &t.levelGoal.levels[static_cast<std::size_t>(t.currentLevel - 1)];
}

/// Frames until `done` holds, at most `limit`; whether it held.
template <class F>
bool frameUntil(engine::Runtime& rt, F done, int limit) {
  // The condition is tested before a frame is run and once more at the end, so a limit of 0 just
  // tests it, and success on the last frame still counts. `done` is called again after it has
  // held, so it must bear repeating.
  for (int i = 0; i < limit && !done(); ++i) rt.frame(kHeadlessFrame);
  return done();
}

/// The first open smash goal's obstacles and power-up.
Smash smashFor(const LevelGoal& level) {
  // The order of the goals decides: a second smash goal waits until the first is achieved. The
  // obstacle kind is passed as a plain int because the autopilot compares it with an obstacle's
  // own type as an int.
  for (const Goal& g : level.goals) {
    if (g.isAchieved) continue;
    if (g.type == Type::DestroyWithShield) return {static_cast<int>(g.destroyObject), true, false};
    if (g.type == Type::DestroyWithBarrier) return {static_cast<int>(g.destroyObject), false, true};
  }
  // The default has obstacle -1, with which the autopilot skips both smashing and the search for
  // smash power-ups.
  return {};
}

// Gathers what the open goals ask for, then settles conflicts by the order of the returns below.
// Goals that pull in different directions take turns by run number, which starts at 1 on a level,
// so that none of them blocks the level. `metres` grows during a flight, so the answer can change
// within one run.
Pickups pickupsFor(const LevelGoal& level, int run, std::int32_t metres) {
  bool seek = false, untouchedGroups = false, longFlight = false, exactCount = false;
  std::int32_t coinFree = 0;
  for (const Goal& g : level.goals) {
    if (g.isAchieved) continue;
    seek = seek || countsPickups(g);
    // The longest distance wins, since a flight without coins that satisfies it covers the shorter
    // ones too.
    if (g.type == Type::CoverXDistanceWithoutCoin) coinFree = std::max(coinFree, g.targetValue);
    // Keeping clear of coins passes groups untouched, and a graze takes one or two.
    if (g.type == Type::CollectXCoinfromYGroup && g.purchaseIndex <= 2) untouchedGroups = true;
    if (g.type == Type::CoverXDistance && g.timeFrame == Goal::TimeFrame::Run) longFlight = true;
    if (g.type == Type::CollectXCoinfromYGroup && g.purchaseIndex > 2) exactCount = true;
  }
  // A few coins from a group: chasing them all takes too many, so some runs only fly through.
  if (exactCount && run % 2 == 1) return Pickups::Ignore;
  // The fallback once no special case applies: chase pickups if some open goal counts them, else
  // take them as they come.
  const Pickups otherwise = seek ? Pickups::Seek : Pickups::Ignore;
  // With a coin-free target of 300, the pilot avoids pickups up to and including 300 m and from
  // 301 m on may collect for the other goals in the same run.
  if (coinFree > 0) return metres <= coinFree ? Pickups::Avoid : otherwise;
  // Odd runs go for distance without detours; even runs fall through, so the pickup goals get
  // their turn.
  if (longFlight && run % 2 == 1) return Pickups::Ignore;
  // If nothing needs pickups, keep clear on these runs. Otherwise runs 1, 4, 5 and 8 avoid and 2,
  // 3, 6 and 7 seek. The cycle is four long so that it still alternates when a long-flight goal
  // has already taken the odd runs: then 2 and 6 seek, 4 and 8 avoid.
  if (untouchedGroups && (!seek || run % 4 < 2)) return Pickups::Avoid;
  return otherwise;
}

}  // namespace

// The two halves are independent. Where both apply, the autopilot tries the smash first and turns
// to the pickups when no smash is within reach.
Plan planFor(const LevelGoal& level, int run, std::int32_t metres) {
  return {pickupsFor(level, run, metres), smashFor(level)};
}

// For an upgrade, `level` is the level reached by buying it; for a vehicle it is unused. The text
// goes into both the tables and the JSON, so a change here shows up in the written reports.
std::string Purchase::describe() const {
  const std::string price = " (" + std::to_string(cost) + (aiCoins ? " AI coins)" : " coins)");
  if (vehicle) return "vehicle " + std::to_string(what) + price;
  return std::string(kPowerUpNames[static_cast<std::size_t>(what)]) + " " + std::to_string(level) + price;
}

namespace {

std::int32_t balanceOf(engine::PrefStore& store, bool ai) {
  return game::keys::read(store, ai ? game::keys::TotalAICoin : game::keys::TotalCoin);
}

// Vehicle 0 is owned from the start and has no stored flag to check; the others count as owned
// when their flag is exactly 1.
bool owns(engine::PrefStore& store, int v) { return v == 0 || store.getInt(game::keys::vehicleKey(v), 0) == 1; }

}  // namespace

// Offers one step at a time and doesn't look at the balance. `kind` must be a valid index into the
// upgrade tables.
std::optional<Purchase> Spender::nextUpgrade(engine::PrefStore& store, std::size_t kind, int run) {
  using namespace game::keys;
  const auto& tables = upgradeTables();
  // The power-ups screen sells the doubler only from its unlock level on.
  if (kind == static_cast<std::size_t>(Goal::PowerUp::CoinDouble) && readClamped(store, PlayerLevel) < content::kDoublerUnlockLevel)
    return std::nullopt;
  // The stored level is also the index of the next price. With costs {100, 250}, level 1 offers
  // level 2 for 250, and level 2 offers nothing because the list is used up.
  const int lvl = read(store, *tables[kind].key);
  if (lvl < 0 || static_cast<std::size_t>(lvl) >= tables[kind].costs.size()) return std::nullopt;
  return Purchase{run, false, static_cast<int>(kind), lvl + 1, tables[kind].costs[static_cast<std::size_t>(lvl)], false};
}

// Yields nothing for the starting vehicle, an index beyond the price list, a vehicle already owned
// or one marked as rewarded. Currency 1 means the price is in AI coins.
std::optional<Purchase> Spender::vehicle(engine::PrefStore& store, int v, int run) {
  const auto& prices = content::vehiclePrices();
  if (v <= 0 || static_cast<std::size_t>(v) >= prices.size() || owns(store, v)) return std::nullopt;
  const content::VehiclePrice& p = prices[static_cast<std::size_t>(v)];
  if (p.rewarded) return std::nullopt;
  return Purchase{run, true, v, 0, p.cost, p.currency == 1};
}

// Lists things whether or not they can be paid for, which is also what the final report of
// leftovers needs. An upgrade appears with its next step alone, so the list is out of date after
// any purchase.
std::vector<Purchase> Spender::forSale(engine::PrefStore& store, int run) {
  std::vector<Purchase> all;
  for (std::size_t k = 0; k < upgradeTables().size(); ++k)
    if (auto p = nextUpgrade(store, k, run)) all.push_back(*p);
  for (int v = 1; v < static_cast<int>(content::vehiclePrices().size()); ++v)
    if (auto p = vehicle(store, v, run)) all.push_back(*p);
  return all;
}

// Works in a fixed order: exchange shards, buy what open goals need, spend the rest on the
// cheapest things, then choose the vehicle to fly. The exchange comes first so that its AI coins
// can pay for the purchases after it.
std::vector<Purchase> Spender::spend(engine::PrefStore& store, const LevelGoal* level, int run) {
  using namespace game::keys;
  const auto& tables = upgradeTables();
  auto balance = [&](bool ai) { return balanceOf(store, ai); };
  auto neededBy = [&](const Goal& g) -> std::optional<Purchase> {
    // A power-up goal needs just the first level, so a power-up already at level 1 or more asks
    // for nothing. This also stops two goals from buying the same power-up twice, as the level is
    // read afresh for the second one. Kinds outside the tables have nothing to buy.
    auto first = [&](Goal::PowerUp kind) {
      const auto k = static_cast<std::size_t>(kind);
      return k < tables.size() && read(store, *tables[k].key) == 0 ? nextUpgrade(store, k, run) : std::nullopt;
    };
    switch (g.type) {
      case Type::CollectXPowerUp: return first(g.powerup);
      case Type::DestroyWithShield: return first(Goal::PowerUp::Shield);
      case Type::DestroyWithBarrier: return first(Goal::PowerUp::Barrier);
      // In this goal type `purchaseIndex` is a vehicle number, not the group measure it is in the
      // coin goals.
      case Type::PurchaseBalloon: return vehicle(store, g.purchaseIndex, run);
      default: return std::nullopt;
    }
  };
  std::vector<Purchase> bought;
  // Doesn't check the balance; callers must have done so, or the wallet would go negative.
  auto buy = [&](const Purchase& p) {
    const IntKey& wallet = p.aiCoins ? TotalAICoin : TotalCoin;
    engine::PrefStore::Batch purchase(store);  // as the game buys: the price with the goods
    store.setInt(wallet.name, balance(p.aiCoins) - p.cost);
    if (p.vehicle) store.setInt(vehicleKey(p.what), 1), lastVehicle_ = p.what;
    else store.setInt(tables[static_cast<std::size_t>(p.what)].key->name, p.level);
    bought.push_back(p);
  };

  // The larger exchange goes first because it pays better: 80 shards give 100 AI coins, 10 give
  // 10. From 175 shards, two large exchanges and one small one add 210 AI coins and leave 5
  // shards.
  std::int32_t shards = read(store, TotalShards), ai = balance(true);
  for (; shards >= 80; shards -= 80) ai += 100;
  for (; shards >= 10; shards -= 10) ai += 10;
  {
    // The batch keeps the shards taken and the coins given together, and its scope closes before
    // any purchase opens a batch of its own.
    engine::PrefStore::Batch exchange(store);
    store.setInt(TotalShards.name, shards);
    store.setInt(TotalAICoin.name, ai);
  }

  bool saving = false;
  int wanted = -1;
  if (level)
    for (const Goal& g : level->goals) {
      if (g.isAchieved) continue;
      if (g.type == Type::PurchaseBalloon) wanted = g.purchaseIndex;
      if (auto p = neededBy(g)) {
        // One needed thing that can't be paid for yet stops all free spending below, in both
        // currencies. With 3000 coins and a goal vehicle at 5000, nothing cheaper is bought. Later
        // goals in this loop can still buy what they need.
        if (balance(p->aiCoins) >= p->cost) buy(*p);
        else saving = true;
      }
    }
  // The list and the balances are read again after each purchase, since both have changed. The
  // loop ends because a purchase uses up an upgrade step or a vehicle, or leaves too little money.
  // Things are ranked by worth(), as their costs can be in different currencies.
  while (!saving) {
    std::optional<Purchase> cheapest;
    for (const Purchase& p : forSale(store, run))
      if (balance(p.aiCoins) >= p.cost && (!cheapest || p.worth() < cheapest->worth())) cheapest = p;
    if (!cheapest) break;
    buy(*cheapest);
  }
  // A vehicle named by an open goal is flown as soon as it is owned; otherwise the one bought
  // last. `lastVehicle_` outlives the call, so one Spender has to serve the whole campaign.
  store.setInt(ActiveVehicle.name, wanted >= 0 && owns(store, wanted) ? wanted : lastVehicle_);
  return bought;
}

// Failures end the campaign early with what has been gathered so far. `booted` tells a game that
// didn't start from one that broke off later, where the closing fields set after the loop keep
// their defaults.
CampaignResult playCampaign(const Config& config, const std::function<void(int level, int levels)>& progress) {
  CampaignResult result;
  engine::Runtime rt(nullptr, nullptr, config.seed);
  engine::World& w = rt.world();
  if (!bootToGameScene(rt)) return result;
  // This pointer is used across all the scene reloads below, whereas the state manager is looked
  // up again for each run.
  game::CurrentGoalHandler* tracker = game::CurrentGoalHandler::Instance.get();
  if (!tracker) return result;
  result.booted = true;
  const std::size_t levels = tracker->levelGoal.levels.size();
  result.levels.resize(levels);
  for (std::size_t i = 0; i < levels; ++i) result.levels[i].level = static_cast<int>(i + 1);
  int runIndex = 0;
  Spender spender;
  // The tracker moves the level on; this loop just watches it. It ends when the level passes the
  // last one, so a finished campaign of 30 levels reports having reached level 31.
  while (tracker->currentLevel >= 1 && static_cast<std::size_t>(tracker->currentLevel) <= levels) {
    const auto index = static_cast<std::size_t>(tracker->currentLevel - 1);
    LevelGoal& level = tracker->levelGoal.levels[index];
    LevelResult& lr = result.levels[index];
    if (progress) progress(tracker->currentLevel, static_cast<int>(levels));
    if (lr.runs >= config.maxRunsPerLevel) {
      // A stall: say what was left, then go on so the later levels are measured too.
      lr.stalled = true;
      // For a stalled level this field changes its meaning: it lists the titles of the goals still
      // open, joined by semicolons. Those goals are then marked achieved before levelUp(), and no
      // run is flown or counted in this turn.
      lr.lastGoal.clear();
      for (Goal& g : level.goals)
        if (!g.isAchieved) lr.lastGoal += (lr.lastGoal.empty() ? "" : "; ") + g.title, g.isAchieved = true;
      tracker->levelUp();
      continue;
    }
    auto* state = w.findObjectOfType<game::GameStateManager>();
    if (!state) return result;
    // Goals already achieved before the flight. The comparisons after it use this to credit the
    // run with the new ones alone.
    std::vector<bool> met;
    for (const Goal& g : level.goals) met.push_back(g.isAchieved);
    ++lr.runs;
    const int run = lr.runs;
    // The run index goes on across levels, so a retry gets a different seed input from the try
    // before it. After the increment it equals the number of runs flown, and purchases and goals
    // below are recorded under that number. The plan is asked for by distance, which lets a
    // coin-free stretch end in mid-flight.
    RunResult r = flyIn(rt, config.pilot, runSeed(config.seed, runIndex++), config.maxSeconds,
                        [&](int metres) { return planFor(level, run, metres); });
    if (!r.booted) return result;
    // A run still flying at the time limit ends as a crash would.
    if (state->CurrentState == game::ProcessState::Running)
      if (auto* player = w.findObjectOfType<game::Player>()) player->killPlayer();
    // The run's end as a player who declines the revive and the doubling ads.
    auto* over = w.findObjectOfType<game::GameOver>();
    // The game-over calls below expect the run to have ended, so wait up to 120 frames for the
    // revive prompt; without it the campaign stops here.
    if (!over || !frameUntil(rt, [&] { return state->CurrentState == game::ProcessState::WaitRevive; }, 120)) return result;
    over->StopReviveCountdown();
    over->LoadLevelUpScreen();
    if (over->didLevelUp) over->LoadNewLevelScreen();
    over->LoadGameOverScreen();
    lr.coins += r.coins;
    lr.seconds += r.seconds;
    // If the run met several goals, the last in the level's order is kept, and a later run that
    // meets another replaces it.
    for (std::size_t i = 0; i < level.goals.size(); ++i)
      if (level.goals[i].isAchieved && !met[i]) lr.lastGoal = level.goals[i].title;
    result.runs.push_back({lr.level, r.coins, r.metres, r.seconds});
    over->Restart();  // folds the run into the tracker; the scene reloads at the frame's end
    // `level` still refers to the level just flown, even if the tracker has moved on. Goals for
    // which the catalogue names a later screen are recorded with the run that met them.
    for (std::size_t i = 0; i < level.goals.size(); ++i)
      if (level.goals[i].isAchieved && !met[i] && content::laterScreenFor(level.goals[i]))
        result.purchaseGoals.push_back({lr.level, level.goals[i].title, runIndex});
    // Bought before the reload, so the new scene's upgrades and vehicle are the new ones.
    for (const Purchase& p : spender.spend(rt.prefs(), levelOf(*tracker), runIndex)) {
      // Booked under the level just flown, although the spender was given the goals of the level
      // now current. A purchase made for the next level's goal therefore appears in the row before
      // it.
      lr.bought.push_back(p);
      result.purchases.push_back(p);
    }
    result.levelAfterRun.push_back(tracker->currentLevel);
    // The restarted scene begins its run by itself.
    if (!frameUntil(rt, [&] {
          // Looked up again on each check because the reload replaces the manager; a pointer kept
          // from before would dangle.
          auto* s = w.findObjectOfType<game::GameStateManager>();
          return s && s->CurrentState == game::ProcessState::Running;
        }, 600))
      return result;
  }
  result.reachedLevel = tracker->currentLevel;
  result.coinsLeft = game::keys::read(rt.prefs(), game::keys::TotalCoin);
  result.aiCoinsLeft = game::keys::read(rt.prefs(), game::keys::TotalAICoin);
  result.leftForSale = Spender::forSale(rt.prefs(), runIndex);
  return result;
}

// Results are in seed order whichever thread finishes first: campaign i uses the first seed plus i
// and fills slot i. The vector has its full size before the threads start and each index is handed
// out once, so the slots need no lock.
std::vector<CampaignResult> playCampaigns(const Config& config, int seeds) {
  seeds = std::max(0, seeds);
  std::vector<CampaignResult> results(static_cast<std::size_t>(seeds));
  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // More threads than seeds would have nothing to do: 16 cores and 5 seeds give 5 jobs. The upper
  // bound stays at least 1 so that clamp() has a valid range with no seeds.
  const int jobs = std::clamp(config.jobs > 0 ? config.jobs : cores, 1, std::max(1, seeds));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < seeds;) {
      Config one = config;
      one.seed = config.seed + static_cast<std::uint64_t>(i);
      results[static_cast<std::size_t>(i)] = playCampaign(one);
    }
  };
  // The workers use locals of this function by reference, so they must be joined before it
  // returns.
  for (std::thread& t : startWorkers(jobs, work)) t.join();
  return results;
}

namespace {

// Takes a copy because it sorts. An even count averages the middle two, so {1, 2, 4, 9} gives 3;
// an empty list gives 0.
double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

// Most figures are medians over campaigns, so one unlucky seed can't shift them far. Seconds per
// run and the share of early runs past 500 m are pooled over all runs instead. A stalled level
// enters with the runs it used up.
CampaignSpread spreadOf(const Config& config, const std::vector<CampaignResult>& campaigns) {
  CampaignSpread s;
  s.pilot = config.pilot.name;
  s.firstSeed = config.seed;
  s.seeds = static_cast<int>(campaigns.size());
  std::size_t levels = 0;
  for (const CampaignResult& c : campaigns) levels = std::max(levels, c.levels.size());
  std::vector<std::vector<double>> perLevel(levels);
  std::vector<double> totals, hours, early, late, forSale;
  long long runs = 0, earlyRuns = 0, earlyPast = 0;
  double seconds = 0;
  // -1 stands for no campaign with leftovers yet.
  std::int64_t leastSaved = -1;
  s.totalMin = std::numeric_limits<int>::max();
  s.worstRuns.assign(levels, 0);
  for (const CampaignResult& c : campaigns) {
    int total = 0, stalls = 0, bought[2] = {0, 0}, played[2] = {0, 0};
    double flown = 0;
    for (const LevelResult& l : c.levels) {
      const auto i = static_cast<std::size_t>(l.level - 1);
      perLevel[i].push_back(l.runs);
      s.worstRuns[i] = std::max(s.worstRuns[i], l.runs);
      total += l.runs;
      flown += l.seconds;
      stalls += l.stalled;
      // Used as an index into the two-element arrays: 0 for the early levels, 1 for the later
      // ones.
      const int part = l.level > kEarlyLevels;
      played[part] += l.runs;
      bought[part] += static_cast<int>(l.bought.size());
    }
    for (const CampaignRun& r : c.runs)
      if (r.level <= kEarlyLevels) ++earlyRuns, earlyPast += r.metres > 500;
    runs += static_cast<long long>(c.runs.size());
    seconds += flown;
    totals.push_back(total);
    s.totalMin = std::min(s.totalMin, total);
    s.totalMax = std::max(s.totalMax, total);
    s.stalls += stalls;
    s.stalledSeeds += stalls > 0;
    hours.push_back(flown / 3600);
    // The divisor is at least 1, so 40 runs without a purchase count as 40 runs per purchase
    // rather than dividing by zero.
    early.push_back(static_cast<double>(played[0]) / std::max(1, bought[0]));
    late.push_back(static_cast<double>(played[1]) / std::max(1, bought[1]));
    forSale.push_back(static_cast<double>(c.leftForSale.size()));
    // An AI coin is valued at 20 coins, so 1000 coins and 50 AI coins make 2000. The 64-bit factor
    // widens the product before it can overflow.
    const std::int64_t saved = c.coinsLeft + std::int64_t{20} * c.aiCoinsLeft;
    // Picks the campaign that ended with the least savings among those with something left to buy,
    // and names its cheapest leftover. On a tie the earlier seed stays.
    if (!c.leftForSale.empty() && (leastSaved < 0 || saved < leastSaved)) {
      leastSaved = saved;
      s.cheapestLeft = std::min_element(c.leftForSale.begin(), c.leftForSale.end(), [](const Purchase& a, const Purchase& b) {
                         return a.worth() < b.worth();
                       })->describe();
    }
  }
  // Without campaigns the minimum would still hold the largest int it started from.
  if (campaigns.empty()) s.totalMin = 0;
  for (const auto& v : perLevel) s.medianRuns.push_back(medianOf(v));
  s.totalMedian = medianOf(totals);
  s.hoursMedian = medianOf(hours);
  s.secondsPerRun = runs ? seconds / static_cast<double>(runs) : 0;
  s.runsPerPurchaseEarly = medianOf(early);
  s.runsPerPurchaseLate = medianOf(late);
  s.runsPerPurchaseLateWorst = late.empty() ? 0 : *std::max_element(late.begin(), late.end());
  s.earlyPast500 = earlyRuns ? static_cast<double>(earlyPast) / static_cast<double>(earlyRuns) : 0;
  s.forSaleMedian = medianOf(forSale);
  return s;
}

std::string spreadTable(const CampaignSpread& s) {
  char b[512];
  std::snprintf(b, sizeof b, "pilot %s, %d seeds from %llu\nlevel  runs: median  worst\n", s.pilot.c_str(), s.seeds,
                static_cast<unsigned long long>(s.firstSeed));
  std::string t = b;
  for (std::size_t i = 0; i < s.medianRuns.size(); ++i) {
    std::snprintf(b, sizeof b, "%5zu  %12.1f  %5d\n", i + 1, s.medianRuns[i], s.worstRuns[i]);
    t += b;
  }
  std::snprintf(b, sizeof b,
                "total runs: median %.0f (%d-%d); stalls %d on %d seeds; %.1f hours at %.0f s a run\n"
                "runs per purchase: levels 1-%d %.1f, later %.1f (worst seed %.1f); early runs past 500 m %.1f %%\n"
                "left for sale at the end: %.0f things, the cheapest %s\n",
                s.totalMedian, s.totalMin, s.totalMax, s.stalls, s.stalledSeeds, s.hoursMedian, s.secondsPerRun, kEarlyLevels,
                s.runsPerPurchaseEarly, s.runsPerPurchaseLate, s.runsPerPurchaseLateWorst, 100 * s.earlyPast500,
                s.forSaleMedian, s.cheapestLeft.empty() ? "(nothing)" : s.cheapestLeft.c_str());
  return t + b;
}

// Holds the same figures as the table, except that the share of early runs past 500 m stays a
// fraction here and is a percentage there.
std::string spreadJson(const CampaignSpread& s) {
  std::string j = "{\"pilot\":";
  json::appendString(j, s.pilot);
  char b[512];
  std::snprintf(b, sizeof b,
                ",\"firstSeed\":%llu,\"seeds\":%d,\"totalMedian\":%.1f,\"totalMin\":%d,\"totalMax\":%d,\"stalls\":%d,"
                "\"stalledSeeds\":%d,\"hoursMedian\":%.2f,\"secondsPerRun\":%.1f,\"runsPerPurchaseEarly\":%.2f,"
                "\"runsPerPurchaseLate\":%.2f,\"runsPerPurchaseLateWorst\":%.2f,\"earlyPast500\":%.4f,\"forSaleMedian\":%.1f,"
                "\"cheapestLeft\":",
                static_cast<unsigned long long>(s.firstSeed), s.seeds, s.totalMedian, s.totalMin, s.totalMax, s.stalls,
                s.stalledSeeds, s.hoursMedian, s.secondsPerRun, s.runsPerPurchaseEarly, s.runsPerPurchaseLate,
                s.runsPerPurchaseLateWorst, s.earlyPast500, s.forSaleMedian);
  j += b;
  json::appendString(j, s.cheapestLeft);
  j += ",\"medianRuns\":[";
  for (std::size_t i = 0; i < s.medianRuns.size(); ++i) {
    // %g prints a whole median as 3 and a half one as 3.5.
    std::snprintf(b, sizeof b, "%s%g", i ? "," : "", s.medianRuns[i]);
    j += b;
  }
  j += "],\"worstRuns\":[";
  for (std::size_t i = 0; i < s.worstRuns.size(); ++i) j += (i ? "," : "") + std::to_string(s.worstRuns[i]);
  return j + "]}\n";
}

// The goal column reads the same field in two ways: the last goal met, or after the STALLED mark
// the goals left open.
std::string campaignTable(const CampaignResult& r) {
  std::string t = "level  runs  coins  minutes  last goal met (or STALLED: goals left) | bought\n";
  int runs = 0, stalls = 0;
  double seconds = 0;
  for (const LevelResult& l : r.levels) {
    runs += l.runs;
    seconds += l.seconds;
    stalls += l.stalled;
    char head[64];
    std::snprintf(head, sizeof head, "%5d  %4d  %5d  %7.1f  ", l.level, l.runs, l.coins, l.seconds / 60);
    std::string bought;
    for (const Purchase& b : l.bought) bought += (bought.empty() ? "" : ", ") + b.describe();
    t += head + std::string(l.stalled ? "STALLED: " : "") + l.lastGoal + (bought.empty() ? "" : " | " + bought) + "\n";
  }
  char tail[160];
  std::snprintf(tail, sizeof tail, "total: %d levels, %d runs, %.1f hours of flight, %d stalls\n",
                static_cast<int>(r.levels.size()), runs, seconds / 3600, stalls);
  return t + tail;
}

std::string campaignJson(const Config& config, const CampaignResult& r) {
  std::string j = "{\"seed\":" + std::to_string(config.seed) + ",\"pilot\":";
  json::appendString(j, config.pilot.name);
  j += ",\"maxRunsPerLevel\":" + std::to_string(config.maxRunsPerLevel) + ",\"levels\":[";
  for (std::size_t i = 0; i < r.levels.size(); ++i) {
    const LevelResult& l = r.levels[i];
    char b[160];
    std::snprintf(b, sizeof b, "%s{\"level\":%d,\"runs\":%d,\"coins\":%d,\"seconds\":%.1f,\"stalled\":%s,\"lastGoal\":",
                  i ? "," : "", l.level, l.runs, l.coins, l.seconds, l.stalled ? "true" : "false");
    j += b;
    json::appendString(j, l.lastGoal);
    j += ",\"bought\":[";
    for (std::size_t k = 0; k < l.bought.size(); ++k) {
      if (k) j += ",";
      json::appendString(j, l.bought[k].describe());
    }
    j += "]}";
  }
  j += "],\"levelAfterRun\":[";
  for (std::size_t i = 0; i < r.levelAfterRun.size(); ++i) j += (i ? "," : "") + std::to_string(r.levelAfterRun[i]);
  // Each run and each purchase, for figures across seeds (distances, gaps between purchases).
  j += "],\"runs\":[";
  for (std::size_t i = 0; i < r.runs.size(); ++i) {
    const CampaignRun& run = r.runs[i];
    char b[96];
    // A run is written as a bare array in the order level, metres, coins, seconds. Coins and
    // metres are swapped against the order in which CampaignRun is filled, so readers must go by
    // position here.
    std::snprintf(b, sizeof b, "%s[%d,%d,%d,%.1f]", i ? "," : "", run.level, run.metres, run.coins, run.seconds);
    j += b;
  }
  j += "],\"purchases\":[";
  for (std::size_t i = 0; i < r.purchases.size(); ++i) {
    // The number counts runs over the whole campaign from 1, not within a level.
    j += (i ? ",{\"run\":" : "{\"run\":") + std::to_string(r.purchases[i].run) + ",\"what\":";
    json::appendString(j, r.purchases[i].describe());
    j += "}";
  }
  return j + "],\"coinsLeft\":" + std::to_string(r.coinsLeft) + ",\"aiCoinsLeft\":" + std::to_string(r.aiCoinsLeft) + "}\n";
}

namespace {

// One campaign that didn't boot fails the whole command before anything is printed or written,
// since its empty result would distort the medians.
int runSpreadCommand(const Config& config) {
  const std::vector<CampaignResult> campaigns = playCampaigns(config, config.seeds);
  for (const CampaignResult& c : campaigns)
    if (!c.booted) {
      std::cerr << "aerostat sim campaign: the game scene never started\n";
      return 1;
    }
  const CampaignSpread s = spreadOf(config, campaigns);
  std::cout << spreadTable(s);
  if (config.out) {
    writeText(*config.out / "campaign_spread.json", spreadJson(s));
    std::vector<double> x, worst;
    for (std::size_t i = 0; i < s.medianRuns.size(); ++i) x.push_back(static_cast<double>(i + 1)), worst.push_back(s.worstRuns[i]);
    const std::filesystem::path chart = *config.out / "campaign_spread.svg";
    const std::string title = "Runs to pass each level, " + s.pilot + " pilot, " + std::to_string(s.seeds) + " seeds";
    writeText(chart, svg::render({title, "level", "runs", {{"worst seed", "#cc3333", x, worst, true}, {"median", "#3366cc", x, s.medianRuns, true}}}));
    std::printf("chart %s\n", chart.string().c_str());
  }
  return s.medianRuns.empty() ? 1 : 0;
}

}  // namespace

// Seed counts of 0 or 1 play a single campaign with a progress bar. The result is an exit code: 1
// if the game didn't start or there were no levels, else 0.
int runCampaignCommand(const Config& config) {
  if (config.seeds > 1) return runSpreadCommand(config);
  ProgressBar bar("levels", 1);
  CampaignResult r = playCampaign(config, [&](int level, int levels) {
    // The number of levels isn't known until the game has booted, so the bar made with 1 is
    // replaced when progress is reported. It shows the levels already passed, hence one less than
    // the current level.
    bar = ProgressBar("levels", levels);
    bar.show(level - 1);
  });
  if (!r.booted) {
    std::cerr << "aerostat sim campaign: the game scene never started\n";
    return 1;
  }
  std::cout << campaignTable(r);
  if (config.out) {
    writeText(*config.out / "campaign.json", campaignJson(config, r));
    std::vector<double> x, runs, after, level;
    for (const LevelResult& l : r.levels) x.push_back(l.level), runs.push_back(l.runs);
    // The x axis is the run number from 1, so a flat stretch in this chart is a level that took
    // many runs.
    for (std::size_t i = 0; i < r.levelAfterRun.size(); ++i) after.push_back(static_cast<double>(i + 1)), level.push_back(r.levelAfterRun[i]);
    const std::filesystem::path a = *config.out / "campaign_runs.svg", b = *config.out / "campaign_level.svg";
    writeText(a, svg::render({"Runs to pass each level", "level", "runs", {{"", "#3366cc", x, runs, true}}}));
    writeText(b, svg::render({"Level against runs played", "runs", "level", {{"", "#cc3333", after, level, false}}}));
    std::printf("chart %s\nchart %s\n", a.string().c_str(), b.string().c_str());
  }
  return r.levels.empty() ? 1 : 0;
}

}  // namespace app::sim
