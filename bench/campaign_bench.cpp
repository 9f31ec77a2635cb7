// A fresh player's campaign: one launch, run after run with the autopilot playing its level
// like a careful player (bench/careful_pilot.h), every run ended through the real run-end
// screens (no revive, no doubling: this player watches no ads), and between runs a stated
// spending rule on the upgrade tables of the game scene and the vehicle prices:
//   1. every shard goes to AI coins, 80 at a time while it can, else 10 at a time;
//   2. what a goal of the current level waits on (the power-up it counts, the shield or the
//      barrier it smashes with, the vehicle it names) is bought as soon as it is affordable,
//      and until then nothing else is bought (the player saves for it);
//   3. otherwise the cheapest affordable thing is bought, again and again: the next level of
//      an upgrade (the doubler from the level its panel unlocks at), or a vehicle for coins or for AI coins at the vehicle screen's prices (an AI
//      coin counted as 20 coins);
//   4. the vehicle a goal names is flown, else the one bought last.
// It prints coins per run by level range, the runs to the first upgrade, to a full magnet and
// to the first coin vehicle, and the run at which each goal that needs a purchase was met.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/game_app.h"
#include "bench/careful_pilot.h"
#include "content/missions/catalogue.h"
#include "content/scenes/scenes.h"
#include "content/templates/vehicle_prices.h"
#include "content/templates/vehicles.h"
#include "game/missions/current_goal_handler.h"
#include "game/powerups/upgrade_stats.h"
#include "game/run/game_over.h"
#include "game/run/game_state_manager.h"
#include "game/run/score_manager.h"
#include "game/run/stored_keys.h"
#include "game/world/coin_manager.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/runtime/runtime.h"

namespace {

using Type = Goal::Type;
using PU = Goal::PowerUp;
constexpr int kMaxRuns = 900;
constexpr int kMaxRunsPerLevel = 150;
constexpr double kMaxRunSeconds = 600.0;
constexpr int kCoins = 0;
constexpr int kAICoins = 1;
/// The power-ups screen sells the doubler from this player level on.
constexpr int kDoublerFromLevel = 10;

struct Price {
  std::int32_t amount;
  int currency;  // kCoins or kAICoins
};

const game::keys::IntKey* upgradeKey(PU kind) {
  switch (kind) {
    case PU::CoinMagnet: return &game::keys::CoinMagnetLvl;
    case PU::Shield: return &game::keys::PlayerShieldLvl;
    case PU::SlowDown: return &game::keys::SlowDownLvl;
    case PU::CoinDouble: return &game::keys::CoinDoubleLvl;
    case PU::Barrier: return &game::keys::PlayerBarrierLvl;
  }
  return nullptr;
}

const game::UpgradeStats* upgradeTable(engine::World& w, PU kind) {
  switch (kind) {
    case PU::CoinMagnet: return w.findObjectOfType<game::csCoinMagnetStats>();
    case PU::Shield: return w.findObjectOfType<game::csPlayerShieldStats>();
    case PU::SlowDown: return w.findObjectOfType<game::csSlowDownSpeedStats>();
    case PU::CoinDouble: return w.findObjectOfType<game::csCoinDoublerStats>();
    case PU::Barrier: return w.findObjectOfType<game::csPlayerBarrierStats>();
  }
  return nullptr;
}

constexpr PU kKinds[] = {PU::CoinMagnet, PU::Shield, PU::SlowDown, PU::CoinDouble, PU::Barrier};
const char* kKindNames[] = {"magnet", "shield", "slow-down", "doubler", "barrier"};

/// Something to buy: the next level of an upgrade, or a vehicle.
struct Item {
  bool isVehicle = false;
  PU kind = PU::CoinMagnet;
  int vehicle = 0;
  Price price{};
};

class Shopper {
 public:
  Shopper(engine::World& w, engine::PrefStore& store) : w_(w), store_(store) {}

  std::int32_t balance(int currency) const {
    return game::keys::read(store_, currency == kCoins ? game::keys::TotalCoin : game::keys::TotalAICoin);
  }
  int level(PU kind) const { return game::keys::read(store_, *upgradeKey(kind)); }
  bool owned(int vehicle) const { return vehicle == 0 || store_.getInt(game::keys::vehicleKey(vehicle), 0) == 1; }

  std::optional<Item> nextUpgrade(PU kind) const {
    if (kind == PU::CoinDouble && game::keys::readClamped(store_, game::keys::PlayerLevel) < kDoublerFromLevel)
      return std::nullopt;
    const game::UpgradeStats* table = upgradeTable(w_, kind);
    const std::int32_t cost = table ? table->nextCost(level(kind)) : -1;
    if (cost < 0) return std::nullopt;
    return Item{false, kind, 0, {cost, kCoins}};
  }
  std::optional<Item> vehicle(int n) const {
    const auto& prices = content::vehiclePrices();
    if (n <= 0 || static_cast<std::size_t>(n) >= prices.size() || owned(n)) return std::nullopt;
    const content::VehiclePrice& p = prices[static_cast<std::size_t>(n)];
    if (p.rewarded) return std::nullopt;
    return Item{true, PU::CoinMagnet, n, {p.cost, p.currency == 1 ? kAICoins : kCoins}};
  }

  /// What an unmet goal waits on, if it is not bought yet.
  std::optional<Item> neededBy(const Goal& g) const {
    auto firstLevel = [&](PU kind) { return level(kind) == 0 ? nextUpgrade(kind) : std::nullopt; };
    switch (g.type) {
      case Type::CollectXPowerUp: return firstLevel(g.powerup);
      case Type::DestroyWithShield: return firstLevel(PU::Shield);
      case Type::DestroyWithBarrier: return firstLevel(PU::Barrier);
      case Type::PurchaseBalloon: return vehicle(g.purchaseIndex);
      default: return std::nullopt;
    }
  }

  void buy(const Item& item) {
    const auto& key = item.price.currency == kCoins ? game::keys::TotalCoin : game::keys::TotalAICoin;
    store_.setInt(key.name, balance(item.price.currency) - item.price.amount);
    if (item.isVehicle) {
      store_.setInt(game::keys::vehicleKey(item.vehicle), 1);
      lastVehicle_ = item.vehicle;
    } else {
      store_.setInt(upgradeKey(item.kind)->name, level(item.kind) + 1);
    }
  }

  /// The spending rule; true when anything changed that the game scene reads at its load.
  bool shop(const LevelGoal* level, std::vector<std::string>& bought) {
    exchangeShards();
    bool changed = false;
    bool saving = false;
    int wanted = -1;
    if (level)
      for (const Goal& g : level->goals) {
        if (g.isAchieved) continue;
        if (g.type == Type::PurchaseBalloon) wanted = g.purchaseIndex;
        if (auto item = neededBy(g)) {
          if (balance(item->price.currency) >= item->price.amount) {
            buy(*item);
            bought.push_back(describe(*item));
            changed = true;
          } else {
            saving = true;
          }
        }
      }
    while (!saving) {
      std::optional<Item> cheapest;
      auto consider = [&](std::optional<Item> item) {
        if (!item || balance(item->price.currency) < item->price.amount) return;
        // Coins and AI coins are compared by what they buy: an AI coin is worth about 20 coins.
        auto worth = [](const Item& i) { return i.price.amount * (i.price.currency == kAICoins ? 20 : 1); };
        if (!cheapest || worth(*item) < worth(*cheapest)) cheapest = item;
      };
      for (PU kind : kKinds) consider(nextUpgrade(kind));
      for (int n = 1; n < static_cast<int>(content::vehicleTemplates().size()); ++n) consider(vehicle(n));
      if (!cheapest) break;
      buy(*cheapest);
      bought.push_back(describe(*cheapest));
      changed = true;
    }
    const int fly = wanted >= 0 && owned(wanted) ? wanted : lastVehicle_;
    if (fly != game::keys::read(store_, game::keys::ActiveVehicle)) {
      store_.setInt(game::keys::ActiveVehicle.name, fly);
      changed = true;
    }
    return changed;
  }

  static std::string describe(const Item& item) {
    if (item.isVehicle)
      return "vehicle " + std::to_string(item.vehicle) + " (" + std::to_string(item.price.amount) +
             (item.price.currency == kCoins ? " coins)" : " AI coins)");
    return std::string(kKindNames[static_cast<int>(item.kind)]) + " (" + std::to_string(item.price.amount) + ")";
  }

 private:
  void exchangeShards() {
    std::int32_t shards = game::keys::read(store_, game::keys::TotalShards);
    std::int32_t ai = balance(kAICoins);
    for (; shards >= 80; shards -= 80) ai += 100;
    for (; shards >= 10; shards -= 10) ai += 10;
    store_.setInt(game::keys::TotalShards.name, shards);
    store_.setInt(game::keys::TotalAICoin.name, ai);
  }

  engine::World& w_;
  engine::PrefStore& store_;
  int lastVehicle_ = 0;
};

struct Campaign {
  int runs = 0;
  std::map<int, std::vector<std::int32_t>> coinsByRange;  // first level of the range -> run coins
  int firstUpgrade = 0, fullMagnet = 0, firstCoinVehicle = 0;
  std::vector<std::string> purchaseGoals;  // "level N: title: run R" for goals that need a purchase
  std::vector<std::string> purchases;      // "run R: what"
  int reachedLevel = 1;
  std::int32_t coinsLeft = 0, aiCoinsLeft = 0;
};

int rangeOf(int level) { return (level - 1) / 5 * 5 + 1; }

/// One run, ended as the run-end screens end it; returns the run's coin count.
std::int32_t playRun(engine::Runtime& rt, const LevelGoal& level, int runOfLevel) {
  engine::World& w = rt.world();
  rt.frame(app::kHeadlessFrame);
  auto* state = w.findObjectOfType<game::GameStateManager>();
  auto* score = w.findObjectOfType<game::ScoreManager>();
  if (!state || !score) return 0;
  state->StartGame();
  bool holding = false;
  const engine::Vec2 finger{900.f, 600.f};
  for (long f = 0; f < static_cast<long>(kMaxRunSeconds * 60); ++f) {
    if (state->CurrentState != game::ProcessState::Running) break;
    holding = app::autopilotFly(w, finger, holding, bench::planFor(level, runOfLevel, score->scoreInRun()));
    rt.frame(app::kHeadlessFrame);
  }
  if (holding) rt.input().release(0, finger);
  rt.frame(app::kHeadlessFrame);  // the run end takes the crash
  auto* coins = w.findObjectOfType<game::CoinManager>();
  const std::int32_t taken = coins ? coins->coinCollectedInRun : 0;
  if (auto* over = w.findObjectOfType<game::GameOver>()) {
    over->StopReviveCountdown();  // NO THANKS
    over->LoadLevelUpScreen();
    over->LoadGameOverScreen();
    over->Restart();
  }
  rt.frame(app::kHeadlessFrame);
  rt.frame(app::kHeadlessFrame);
  return taken;
}

Campaign playCampaign(std::uint64_t seed) {
  Campaign out;
  engine::Runtime rt(nullptr, nullptr, seed);
  engine::World& w = rt.world();
  game::CurrentGoalHandler* tracker = app::bootToGameScene(rt) ? game::CurrentGoalHandler::Instance.get() : nullptr;
  if (!tracker) return out;
  Shopper shopper(w, rt.prefs());
  const auto levels = static_cast<std::int32_t>(tracker->levelGoal.levels.size());
  int runsOnLevel = 0, levelOfRuns = 0;
  while (out.runs < kMaxRuns && tracker->currentLevel <= levels) {
    LevelGoal& level = tracker->levelGoal.levels[static_cast<std::size_t>(tracker->currentLevel - 1)];
    if (levelOfRuns != level.lvl) levelOfRuns = level.lvl, runsOnLevel = 0;
    if (runsOnLevel >= kMaxRunsPerLevel) {
      // Stuck: say so and go on, so the later levels are measured too.
      for (Goal& g : level.goals)
        if (!g.isAchieved) out.purchaseGoals.push_back("level " + std::to_string(level.lvl) + ": NOT MET: " + g.title);
      for (Goal& g : level.goals) g.isAchieved = true;
      tracker->levelUp();
      continue;
    }
    std::vector<std::string> bought;
    if (shopper.shop(&level, bought)) {
      w.loadSceneNow(content::kMainGameScene);  // as coming back from the shop's screens
      rt.frame(app::kHeadlessFrame);
    }
    for (const std::string& b : bought) out.purchases.push_back("run " + std::to_string(out.runs + 1) + ": " + b);
    if (!bought.empty() && out.firstUpgrade == 0)
      for (const std::string& b : bought)
        if (b.rfind("vehicle", 0) != 0) out.firstUpgrade = out.runs + 1;
    if (out.fullMagnet == 0 && shopper.level(PU::CoinMagnet) >= 7) out.fullMagnet = out.runs + 1;
    if (out.firstCoinVehicle == 0)
      for (const std::string& b : bought)
        if (b.rfind("vehicle", 0) == 0 && b.find(" AI coins)") == std::string::npos) out.firstCoinVehicle = out.runs + 1;

    ++out.runs;
    ++runsOnLevel;
    const int playedLevel = level.lvl;
    std::vector<bool> met;
    for (const Goal& g : level.goals) met.push_back(g.isAchieved);
    out.coinsByRange[rangeOf(playedLevel)].push_back(playRun(rt, level, runsOnLevel));
    for (std::size_t i = 0; i < level.goals.size(); ++i)
      if (level.goals[i].isAchieved && !met[i] && content::laterScreenFor(level.goals[i]))
        out.purchaseGoals.push_back("level " + std::to_string(playedLevel) + ": " + level.goals[i].title + ": run " +
                                    std::to_string(out.runs));
  }
  out.reachedLevel = tracker->currentLevel;
  out.coinsLeft = shopper.balance(kCoins);
  out.aiCoinsLeft = shopper.balance(kAICoins);
  return out;
}

std::int32_t median(std::vector<std::int32_t> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_Campaign(benchmark::State& state) {
  engine::log::setQuiet(true);
  Campaign c;
  for (auto _ : state) c = playCampaign(static_cast<std::uint64_t>(state.range(0)));
  std::printf("levels  runs  coins per run: median  mean\n");
  for (const auto& [first, coins] : c.coinsByRange) {
    double sum = 0;
    for (auto x : coins) sum += x;
    std::printf("%2d-%-2d  %5zu  %20d  %5.0f\n", first, first + 4, coins.size(), median(coins),
                coins.empty() ? 0.0 : sum / static_cast<double>(coins.size()));
  }
  std::printf("runs to the first upgrade %d, to a full magnet %d, to the first coin vehicle %d\n", c.firstUpgrade,
              c.fullMagnet, c.firstCoinVehicle);
  std::printf("goals that need a purchase:\n");
  for (const std::string& g : c.purchaseGoals) std::printf("  %s\n", g.c_str());
  if (std::getenv("CAMPAIGN_PURCHASES"))
    for (const std::string& p : c.purchases) std::printf("  %s\n", p.c_str());
  std::printf("level reached %d after %d runs; %d coins and %d AI coins unspent\n", c.reachedLevel, c.runs, c.coinsLeft,
              c.aiCoinsLeft);
  state.counters["runs"] = c.runs;
  state.counters["level"] = c.reachedLevel;
  state.counters["first_upgrade_run"] = c.firstUpgrade;
  state.counters["full_magnet_run"] = c.fullMagnet;
  state.counters["first_coin_vehicle_run"] = c.firstCoinVehicle;
  state.counters["purchases"] = static_cast<double>(c.purchases.size());
}
BENCHMARK(BM_Campaign)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
